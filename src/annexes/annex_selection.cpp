#include "annexes/annex_selection.h"

namespace mirax::annexes {

QStringList monthBoxItems()
{
    static const char *const names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    QStringList items;
    for (int m = 0; m < 12; ++m)
        items << QStringLiteral("%1 - %2")
                     .arg(m + 1, 2, 10, QLatin1Char('0'))
                     .arg(QString::fromUtf8(names[m]));
    return items;
}

QString monthBoxItem(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return monthBoxItems().at(month - 1);
}

int AnnexSelection::month() const
{
    bool ok = false;
    const int m = monthText.left(2).toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

Period AnnexSelection::period() const
{
    return month() ? periodFor(month(), year) : Period {};
}

report::AnnexFrame standardFrame(const AnnexSelection &s, const ClientRecord &client,
    const QString &title, const QString &monthText)
{
    report::AnnexFrame f;
    f.resolution = s.tituloAnexos;
    f.municipality = client.clnt1;
    f.title = title;
    f.fundLink = report::fundLinkLine(s.group, s.code);
    f.entity = report::entityLine(s.codEmp, s.entityText);
    f.reference = report::referenceLine(monthText, client.mexer);
    f.manager = client.autorizn.toUpper();
    f.managerRole = client.autorizc.toUpper();
    f.accountant = client.conn.toUpper();
    f.accountantRole = client.con.toUpper();
    return f;
}

QString entityBoxText(int empresa, const QString &nome)
{
    if (empresa == 0)
        return QStringLiteral("00 - CONSOLIDADO");
    return QStringLiteral("%1 - %2").arg(empresa, 2, 10, QLatin1Char('0')).arg(nome);
}

} // namespace mirax::annexes

namespace mirax::annexes {

QString resolucaoCaption(const QString &mexer)
{
    // The exercise may come from a CHAR column or a settings file with blanks around it.
    return mexer.trimmed() == QLatin1String("2009") ? QStringLiteral("Resolução nº 1.804/2008")
                                                    : QStringLiteral("Resolução nº 1.605/2007");
}

QString tituloAnexos(const QString &mexer)
{
    return QStringLiteral("Anexos - ") + resolucaoCaption(mexer);
}

} // namespace mirax::annexes

#include "annexes/annex_selection.h"

namespace mirax::annexes {

Period AnnexSelection::period() const
{
    return month() ? periodFor(month(), year) : Period {};
}

Period AnnexSelection::wholeMonth() const
{
    Period p = period();
    if (p.DtIni.isValid())
        p.DtIni = QDate(p.year, p.month, 1);
    return p;
}

AnnexFrame standardFrame(
    const AnnexSelection &s, const ClientRecord &client, const QString &title, int month)
{
    AnnexFrame f;
    f.resolution = s.tituloAnexos;
    f.municipality = client.clnt1;
    f.title = title;
    f.fundLink = fundLinkLine(s.group, s.code);
    f.entity = entityLine(s.codEmp, s.entityText);
    f.reference = referenceLine(month, client.mexer);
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

/*
 * Builds the annex selection from a month and an exercise, and from it the frame and own header
 * each annex prints. resolucaoCaption and tituloAnexos supply the resolution text that
 * annexSelection stores and standardFrame copies into the frame.
 */
#include "annexes/annex_selection.h"

namespace mirax::annexes {

QDate movementStart(const Period &period)
{
    const QDate first = period.first();
    // Example: month 1 of 2008 starts the movement on 2 January, and month 3 starts it on 1 March.
    // Entries of 1 January are left out so that they stay with the balance brought forward.
    return period.month == 1 ? first.addDays(1) : first;
}

AnnexFrame standardFrame(
    const AnnexSelection &s, const ClientRecord &client, const QString &title, int month)
{
    AnnexFrame f;
    f.resolution = s.tituloAnexos;
    f.municipality = client.clnt1;
    f.title = title;
    f.fundLink = fundLinkLine(s.group, s.code);
    f.entity = entityLine(s.entity);
    f.reference = referenceLine(month, client.mexer);
    // The signatures are upper-cased here, so the client record may hold them in any case.
    f.manager = client.autorizn.toUpper();
    f.managerRole = client.autorizc.toUpper();
    f.accountant = client.conn.toUpper();
    f.accountantRole = client.con.toUpper();
    return f;
}

OwnHeader ownHeader(
    const AnnexFrame &frame, const ClientRecord &client, const QImage &logo, const Period &period)
{
    OwnHeader h;
    h.logo = logo;
    h.name = client.clnt1;
    h.address = client.endere;
    h.taxNumber = client.cgc;
    h.year = client.mexer;
    h.resolution = frame.resolution;
    // standardFrame never sets annexNumber, so this copies whatever the frame holds by the time
    // ownHeader is called.
    h.annexNumber = frame.annexNumber;
    h.title = frame.title;
    h.entity = frame.entity;
    h.periodStart = period.first();
    h.periodEnd = period.last();
    return h;
}

AnnexSelection annexSelection(int month, const QString &mexer, const Entity &entity,
    const QString &group, const QString &code)
{
    AnnexSelection s;
    s.period = periodFor(month, mexer);
    s.entity = entity;
    s.group = group;
    s.code = code;
    s.tituloAnexos = tituloAnexos(mexer);
    return s;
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

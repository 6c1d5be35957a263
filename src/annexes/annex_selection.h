#pragma once
// What an annex is printed for: the month box's text, the exercise, the entity box, the fund
// link and the resolution caption, as the annex page holds them when the user clicks. The
// window and the command-line program fill it the same way; the annexes read nothing else.

#include "annexes/annex_frame.h"
#include "base/client_record.h"
#include "base/db/database.h"
#include "base/period.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mirax::annexes {

// The month boxes' items: app/period.h.
using mirax::monthBoxItem;

struct AnnexSelection
{
    int monthNumber = 0; // CBMES: the month chosen, 1..12; 0 when none is
    QString year; // the exercise (CADCLI.MEXER)
    QString codEmp = QStringLiteral("00"); // CodEmp; "00" is consolidated
    QString entityText = QStringLiteral("00 - CONSOLIDADO"); // cboEnt's text
    QString group; // VGRUPO
    QString code; // VCODIGO
    QString tituloAnexos; // TituloAnexos

    // The month chosen; 0 when there is none.
    int month() const { return monthNumber >= 1 && monthNumber <= 12 ? monthNumber : 0; }
    // The month as its box shows it, "03 - Março"; empty when there is none.
    QString monthText() const { return monthBoxItem(month()); }
    bool consolidated() const { return codEmp == QLatin1String("00"); }
    // The period of the month box's month, worked out now: an annex prints the month it names.
    Period period() const;
    // The same month from its 1st day, January too: the period of the annexes that list dated
    // events (decrees, contracts, payments), as the SAGRES submission counts them, so that an
    // event of 1 January shows in January.
    Period wholeMonth() const;
    QString trimmedGroup() const { return group.trimmed(); }
    QString trimmedCode() const { return code.trimmed(); }
};

// The standard frame of an annex: title, resolution, municipality, entity line, reference line
// (`month`, 1..12, and the year of the client record), fund-link line and signatures
// (upper-cased).
AnnexFrame standardFrame(
    const AnnexSelection &selection, const ClientRecord &client, const QString &title, int month);

// The entity box's item for an entity: "01 - NAME" ("00 - CONSOLIDADO" for 0).
QString entityBoxText(int empresa, const QString &nome);

} // namespace mirax::annexes

namespace mirax::annexes {
// The resolution of the exercise, for the main window's header label: "Resolução nº
// 1.804/2008" for 2009, "Resolução nº 1.605/2007" for every other exercise. Blanks around
// the exercise do not count.
QString resolucaoCaption(const QString &mexer);
// The title line of every annex (TituloAnexos): "Anexos - " + the resolution of the exercise.
QString tituloAnexos(const QString &mexer);
} // namespace mirax::annexes

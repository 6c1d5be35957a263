#pragma once
// What an annex is printed for: the month, the exercise, the entity, the fund link and the
// resolution caption, as the annex page holds them when the user clicks. The window, the
// command-line program and the pack build it with annexSelection; the annexes read nothing
// else.

#include "annexes/annex_frame.h"
#include "base/client_record.h"
#include "base/db/database.h"
#include "base/entities.h"
#include "base/period.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mirax::annexes {

// The month boxes' items: base/period.h.
using mirax::monthBoxItem;

struct AnnexSelection
{
    // CBMES's month (0 when none is chosen) in the exercise (CADCLI.MEXER) as a number, 0 when
    // the exercise is not a year: an annex prints the month it names.
    Period period;
    Entity entity; // cboEnt's item
    QString group; // VGRUPO
    QString code; // VCODIGO
    QString tituloAnexos; // TituloAnexos

    // The month chosen; 0 when there is none.
    int month() const { return period.month; }
    // The exercise as the annexes print it: "2008"; empty when it is not a year.
    QString year() const { return period.year != 0 ? QString::number(period.year) : QString(); }
    // The month as its box shows it, "03 - Março"; empty when there is none.
    QString monthText() const { return monthBoxItem(month()); }
    bool consolidated() const { return entity.consolidated(); }
    QString trimmedGroup() const { return group.trimmed(); }
    QString trimmedCode() const { return code.trimmed(); }
};

// The first day whose entries count as the month's movement in the balance annexes (III, IV,
// V and VII): the 1st, but the 2nd in January, so that the entries of 1 January count with
// the balance brought forward. Every other annex counts the whole month, first() to last().
QDate movementStart(const Period &period);

// The standard frame of an annex: title, resolution, municipality, entity line, reference line
// (`month`, 1..12, and the year of the client record), fund-link line and signatures
// (upper-cased).
AnnexFrame standardFrame(
    const AnnexSelection &selection, const ClientRecord &client, const QString &title, int month);

// The own header of Anexos X and XI: the frame's texts (resolution, number, title, entity),
// the client record's name, address, tax number and exercise, the logo and the period.
OwnHeader ownHeader(
    const AnnexFrame &frame, const ClientRecord &client, const QImage &logo, const Period &period);

// The selection of `month` (1..12; 0 when none is chosen) of the exercise `mexer` for an
// entity and a fund link (group, code), with the exercise's resolution caption.
AnnexSelection annexSelection(int month, const QString &mexer, const Entity &entity = {},
    const QString &group = {}, const QString &code = {});

} // namespace mirax::annexes

namespace mirax::annexes {
// The resolution of the exercise, for the main window's header label: "Resolução nº
// 1.804/2008" for 2009, "Resolução nº 1.605/2007" for every other exercise. Blanks around
// the exercise do not count.
QString resolucaoCaption(const QString &mexer);
// The title line of every annex (TituloAnexos): "Anexos - " + the resolution of the exercise.
QString tituloAnexos(const QString &mexer);
} // namespace mirax::annexes

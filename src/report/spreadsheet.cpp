#include "report/spreadsheet.h"

#include "report/formats.h"

#include "base/checked_file.h"

#include <QFileInfo>

#include <functional>

namespace mirax::report {

namespace {

// A spreadsheet program takes a cell that starts with one of these for a formula (or, for TAB
// and CR, hides the character that would give it away); the apostrophe makes it plain text
// and is not shown.
QString plainText(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

QString quoted(const QString &raw)
{
    const QString text = plainText(raw);
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString t = text;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString cell(const QVariant &v, int decimals)
{
    if (!v.isValid() || v.isNull())
        return QString();
    const QString mask = decimals < 0
        ? QStringLiteral("0.00##")
        : (decimals == 0 ? QStringLiteral("0")
                         : QStringLiteral("0.") + QString(decimals, QLatin1Char('0')));
    ExactValue exact;
    if (exactValue(v, &exact))
        return formatExact(mask, exact.scaled, exact.places);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(mask, v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::QDate:
        return formatDate(QStringLiteral("dd/mm/yyyy"), v.toDate());
    case QMetaType::QDateTime:
        return formatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDateTime());
    case QMetaType::QByteArray:
        return QString(); // pictures and other binary values have no place in a sheet
    default:
        return quoted(v.toString());
    }
}

} // namespace

namespace {

// The file in pieces of about 64 KiB, each cut at the end of a line; false when `put` fails.
bool writeCsv(
    const std::vector<SheetBlock> &blocks, const std::function<bool(const QByteArray &)> &put)
{
    QString out;
    const auto flush = [&] {
        const bool ok = put(out.toUtf8());
        out.clear();
        return ok;
    };
    const auto lineDone = [&] { return out.size() < 32 * 1024 || flush(); };
    if (!put(QByteArray("\xEF\xBB\xBF")))
        return false;
    const QString eol = QStringLiteral("\r\n");
    bool first = true;
    for (const SheetBlock &b : blocks) {
        if (!first)
            out += eol;
        first = false;
        std::vector<SheetColumn> cols = b.columns;
        if (cols.empty() && b.data) {
            for (const QString &c : b.data->columns())
                cols.push_back({c, c, -1});
        }
        if (!b.title.isEmpty())
            out += quoted(b.title) + eol;
        QStringList head;
        for (const SheetColumn &c : cols)
            head << quoted(c.title);
        out += head.join(QLatin1Char(';')) + eol;
        if (!b.data)
            continue;
        std::vector<int> index;
        for (const SheetColumn &c : cols)
            index.push_back(b.data->columnIndex(c.column));
        for (int r = 0; r < b.data->rowCount(); ++r) {
            for (size_t i = 0; i < cols.size(); ++i) {
                if (i > 0)
                    out += QLatin1Char(';');
                out += cell(b.data->value(r, index[i]), cols[i].decimals);
            }
            out += eol;
            if (!lineDone())
                return false;
        }
    }
    return flush();
}

} // namespace

QByteArray spreadsheetCsv(const std::vector<SheetBlock> &blocks)
{
    QByteArray bytes;
    writeCsv(blocks, [&bytes](const QByteArray &piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

bool writeSpreadsheet(const QString &path, const std::vector<SheetBlock> &blocks, QString *error)
{
    // Written as it is made: the rows of a long report never stand in memory as one file.
    CheckedFileWriter file(QFileInfo(path).absoluteFilePath());
    const bool ok = file.open()
        && writeCsv(blocks, [&file](const QByteArray &piece) { return file.append(piece); })
        && file.commit();
    if (!ok && error)
        *error = file.result().message();
    return ok;
}

} // namespace mirax::report

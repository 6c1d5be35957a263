#include "report/spreadsheet.h"

#include "report/formats.h"

#include "base/checked_file.h"

#include <QFileInfo>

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

QByteArray spreadsheetCsv(const std::vector<SheetBlock> &blocks)
{
    QString out;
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
            QStringList line;
            for (size_t i = 0; i < cols.size(); ++i)
                line << cell(b.data->value(r, index[i]), cols[i].decimals);
            out += line.join(QLatin1Char(';')) + eol;
        }
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool writeSpreadsheet(const QString &path, const std::vector<SheetBlock> &blocks, QString *error)
{
    const FileWriteResult written
        = writeFileChecked(QFileInfo(path).absoluteFilePath(), spreadsheetCsv(blocks));
    if (!written && error)
        *error = written.message();
    return written.ok();
}

} // namespace mirax::report

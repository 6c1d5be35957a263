// Values as the engine gives them, to the types the program reads: exact numbers, dates and
// text in the connection's character set; and the texts and numbers a statement is given.
#include "base/db/engine_private.h"

#include "platform/code_page.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mirax::db {

// Powers of ten from 10^0 to 10^18, the largest that fits in qint64. Every index into this table
// is kept within 0..18 by the callers below, through a clamp, a min or an explicit test.
const qint64 kPow10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
    100000000LL, 1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
    100000000000000LL, 1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
    1000000000000000000LL};

// raw / 10^digits rounded half away from zero.
qint64 divRound(qint64 raw, int digits)
{
    // With no digits to remove, the value is already at the wanted scale and is returned
    // unchanged.
    if (digits <= 0)
        return raw;
    // A divisor above 10^18 has no entry in kPow10, so the result is taken as 0.
    if (digits > 18)
        return 0;
    const qint64 d = kPow10[digits];
    // C++ division truncates toward zero and the remainder takes the sign of raw, so each sign is
    // handled by its own test. For raw -1235 and 1 digit, q is -123 and r is -5; r*2 is -10, which
    // is <= -10, so q becomes -124. For raw 1234, r*2 is 8, which is below 10, so q stays 123. |r|
    // is below d ≤ 10^18, so r*2 cannot overflow.
    qint64 q = raw / d;
    const qint64 r = raw % d;
    if (r * 2 >= d)
        ++q;
    else if (r * 2 <= -d)
        --q;
    return q;
}

// A decimal number written as text ("-1234.56", "1234,56", " 12 "), to raw * 10^-decimals
// rounded half away from zero. False when the text is not a number.
bool parseDecimal(const QString &text, int decimals, qint64 *out)
{
    // Surrounding blanks are dropped first, so " 12 " parses and a text of only blanks fails like
    // an empty one.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    bool negative = false;
    // A single sign is accepted, and only in front. The sign is applied at the very end, so
    // rounding works on the magnitude.
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    int fraction = -1; // digits seen after the separator, -1 before it
    bool roundUp = false;
    bool sawDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Either '.' or ',' counts as the decimal separator. A second separator rejects the text,
        // so grouped forms such as "1.234,56" are not numbers here.
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (fraction >= 0)
                return false;
            fraction = 0;
            continue;
        }
        // isDigit also accepts digits from other scripts, all coded above '9'. The second test
        // limits input to ASCII '0'..'9', which the subtraction below relies on.
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        sawDigit = true;
        const int d = c.unicode() - '0';
        if (fraction >= 0) {
            // With "1.235" and 2 decimals, value is 123 after '2' and '3'. The '5' sits at
            // fraction 2 and sets roundUp, and the result is 124. With "1.2349" the '4' decides,
            // so the result stays 123.
            if (fraction >= decimals) {
                // Beyond the kept decimals only the first digit decides the rounding.
                if (fraction == decimals)
                    roundUp = d >= 5;
                ++fraction;
                continue;
            }
            ++fraction;
        }
        // The test keeps value*10+d within qint64; an integer part that is too long makes the text
        // invalid rather than wrap around.
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return false;
        value = value * 10 + d;
    }
    // Texts made only of a sign and/or a separator, such as "-" or ".", are rejected here.
    if (!sawDigit)
        return false;
    // have counts the fraction digits already in value; the loop pads zeros up to the wanted
    // decimals. "12.5" with 2 decimals gives 125 with have 1, then 1250. "12" gives 1200.
    int have = fraction < 0 ? 0 : std::min(fraction, decimals);
    for (; have < decimals; ++have) {
        if (value > std::numeric_limits<qint64>::max() / 10)
            return false;
        value *= 10;
    }
    // The rounding step is added to the magnitude before the sign, so "-1.235" gives -124: half
    // away from zero, the same as divRound.
    if (roundUp)
        ++value;
    *out = negative ? -value : value;
    return true;
}

bool parseDouble(const QString &text, double *out)
{
    QString t = text.trimmed();
    if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        *out = v;
    return ok;
}

// Formats are tried in order and the first valid reading wins, so day-first forms take precedence
// over the ISO form. Text that fits none of them gives an invalid QDate.
QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy", "dd/MM/yyyy", "yyyy-MM-dd", "d.M.yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

// Tries forms with seconds, then forms with minutes only, and finally a plain date, which is read
// as midnight. Text that fits none of them gives an invalid QDateTime.
QDateTime parseTimestamp(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd/MM/yyyy hh:mm:ss", "yyyy-MM-dd hh:mm:ss",
             "yyyy-MM-ddThh:mm:ss", "dd.MM.yyyy hh:mm", "dd/MM/yyyy hh:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// A negative scale means raw × 10^scale is printed with -scale decimals. A non-negative scale
// prints raw as it is.
QString exactText(qint64 raw, int scale)
{
    if (scale >= 0)
        return QString::number(raw);
    const int digits = -scale;
    const bool negative = raw < 0;
    // Work on the magnitude as unsigned to survive the smallest value.
    quint64 mag = negative ? quint64(0) - quint64(raw) : quint64(raw);
    QString s = QString::number(mag);
    // Left zeros make sure at least one digit stays in front of the point. For raw -5 and scale
    // -2: the magnitude is "5", padded to "005", the point goes in to give "0.05", and the result
    // is "-0.05". For raw 12345 it is "123.45".
    if (s.size() <= digits)
        s = QString(digits - s.size() + 1, QLatin1Char('0')) + s;
    s.insert(s.size() - digits, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + s : s;
}

// Every failed cell conversion throws DbError with the fixed code -413. [[noreturn]] lets the
// switches below end in a default branch without a return.
[[noreturn]] void conversionError(const QString &what)
{
    throw DbError(what, -413);
}

// ---------------------------------------------------------------------------------------------
// Reading cells

QString cellText(const Cell &c)
{
    // Each cell kind gets a fixed text form. Dates use dd/MM/yyyy and timestamps dd/MM/yyyy
    // hh:mm:ss, both of which parseDate and parseTimestamp read back. Floats keep 15 significant
    // digits.
    switch (c.kind) {
    case Cell::Null:
        return QString();
    case Cell::Text:
        return c.value.toString();
    case Cell::Integer:
        return QString::number(c.raw);
    case Cell::Exact:
        return exactText(c.raw, c.scale);
    case Cell::Float:
        return QString::number(c.value.toDouble(), 'g', 15);
    case Cell::Date:
        return c.value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Cell::Time:
        return c.value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case Cell::Timestamp:
        return c.value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Cell::Bytes:
        return platform::decodeWin1252(c.value.toByteArray());
    case Cell::Boolean:
        return c.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    // Reached only for a kind value outside the enumerators listed above.
    return QString();
}

// Exact values are rounded to whole units by divRound: raw 12345 at scale -2 gives 123, and raw
// 12350 gives 124. Floats go through llround, which also rounds half away from zero.
qint64 cellInteger(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return 0;
    case Cell::Integer:
        return c.raw;
    case Cell::Exact:
        return divRound(c.raw, -c.scale);
    case Cell::Float:
        return std::llround(c.value.toDouble());
    case Cell::Boolean:
        return c.value.toBool() ? 1 : 0;
    // Text is parsed with no decimals, so "12.5" gives 13 and "abc" throws. Blank text reads as 0,
    // the same as Null.
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return 0;
        qint64 v = 0;
        if (!parseDecimal(t, 0, &v))
            conversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(t));
        return v;
    }
    // Date, Time and Timestamp cells cannot be read as integers and throw.
    default:
        conversionError(QStringLiteral("a coluna não é numérica"));
    }
}

// Returns the value × 10^places as an integer. places is clamped to 0..9, so kPow10[places] and
// kPow10[places + scale] stay in range.
qint64 cellScaled(const Cell &c, int places)
{
    places = std::clamp(places, 0, 9);
    switch (c.kind) {
    case Cell::Null:
        return 0;
    case Cell::Integer:
        return c.raw * kPow10[places];
    // Exact cells always have a negative scale. When the stored decimals fit within places, the
    // value is widened: raw 12345 at scale -2 with 4 places gives 12345 × 100 = 1234500. Otherwise
    // it is rounded down to places: at scale -4 with 2 places, divRound(12345, 2) gives 123.
    case Cell::Exact:
        if (c.scale >= -places)
            return c.raw * kPow10[places + c.scale];
        return divRound(c.raw, -c.scale - places);
    case Cell::Float:
        return std::llround(c.value.toDouble() * double(kPow10[places]));
    case Cell::Boolean:
        return c.value.toBool() ? kPow10[places] : 0;
    // Text goes through parseDecimal with the wanted places, so "12.345" read as cents gives 1235.
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return 0;
        qint64 v = 0;
        if (!parseDecimal(t, places, &v))
            conversionError(QStringLiteral("'%1' não é um valor válido").arg(t));
        return v;
    }
    default:
        conversionError(QStringLiteral("a coluna não é numérica"));
    }
}

qint64 cellCents(const Cell &c)
{
    return cellScaled(c, 2);
}

// Text is read with parseDouble here, not parseDecimal, so exponent forms are accepted as well.
double cellAmount(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return 0.0;
    case Cell::Integer:
        return double(c.raw);
    case Cell::Exact:
        // The min keeps the kPow10 index at 18 or below for scales deeper than the table.
        return double(c.raw) / double(kPow10[std::min(-c.scale, 18)]);
    case Cell::Float:
        return c.value.toDouble();
    case Cell::Boolean:
        return c.value.toBool() ? 1.0 : 0.0;
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return 0.0;
        double v = 0;
        if (!parseDouble(t, &v))
            conversionError(QStringLiteral("'%1' não é um valor válido").arg(t));
        return v;
    }
    default:
        conversionError(QStringLiteral("a coluna não é numérica"));
    }
}

// Null and blank text both give zeroDate(), not an invalid date. Only isNull tells a Null cell
// apart from a stored zeroDate().
QDate cellDate(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return zeroDate();
    case Cell::Date:
        return c.value.toDate();
    case Cell::Timestamp:
        return c.value.toDateTime().date();
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return zeroDate();
        // parseTimestamp also accepts a plain date, so text with or without a time is read; any
        // time part is dropped.
        const QDateTime d = parseTimestamp(t);
        if (!d.isValid())
            conversionError(QStringLiteral("'%1' não é uma data válida").arg(t));
        return d.date();
    }
    default:
        conversionError(QStringLiteral("a coluna não é uma data"));
    }
}

// A Time cell is placed on zeroDate(). Every other kind goes through cellDate at midnight, so Null
// gives zeroDate() at midnight and numeric kinds throw there.
QDateTime cellTimestamp(const Cell &c)
{
    switch (c.kind) {
    case Cell::Timestamp:
        return c.value.toDateTime();
    case Cell::Time:
        return QDateTime(zeroDate(), c.value.toTime());
    default:
        return QDateTime(cellDate(c), QTime(0, 0));
    }
}

// A Null cell gives an invalid QVariant whatever its value member holds.
QVariant cellValue(const Cell &c)
{
    return c.kind == Cell::Null ? QVariant() : c.value;
}

// ---------------------------------------------------------------------------------------------
// Row

QString Row::columnName(int i) const
{
    // m_names is shared with the statement and is null in a default Row; a missing list or an
    // out-of-range index gives an empty name.
    return m_names && i >= 0 && i < m_names->size() ? m_names->at(i) : QString();
}

// Unlike Cursor::indexOf, which looks up the upper-cased index map, a Row scans its alias list.
// The size test rejects most aliases before any text is compared.
int Row::indexOf(const QString &name) const
{
    if (!m_names)
        return -1;
    // The first column whose alias matches without regard to case; callers mostly spell it as
    // the engine gives it, so equal text is tried before the comparison that ignores case.
    for (int i = 0; i < m_names->size(); ++i) {
        const QString &alias = m_names->at(i);
        if (alias.size() == name.size()
            && (alias == name || alias.compare(name, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

// Same lookup as indexOf, but a missing column throws DbError naming it instead of returning -1.
int Row::need(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Coluna não encontrada: ") + name);
    return i;
}

// Repeats the scan for Latin-1 names without building a QString; one is made only for the error
// message.
int Row::need(QLatin1StringView name) const
{
    if (m_names) {
        for (int i = 0; i < m_names->size(); ++i) {
            const QString &alias = m_names->at(i);
            if (alias.size() == name.size()
                && (alias == name || alias.compare(name, Qt::CaseInsensitive) == 0))
                return i;
        }
    }
    throw DbError(QStringLiteral("Coluna não encontrada: ") + name);
}

// Every Row accessor goes through this bounds check, so a bad index throws DbError.
const detail::Cell &Row::cell(int i) const
{
    if (i < 0 || i >= int(m_cells.size()))
        throw DbError(QStringLiteral("Coluna fora do intervalo: ") + QString::number(i));
    return m_cells[size_t(i)];
}

bool Row::isNull(int i) const
{
    return cell(i).kind == Cell::Null;
}
QString Row::text(int i) const
{
    return cellText(cell(i));
}
qint64 Row::integer(int i) const
{
    return cellInteger(cell(i));
}
double Row::amount(int i) const
{
    return cellAmount(cell(i));
}
qint64 Row::cents(int i) const
{
    return cellCents(cell(i));
}
qint64 Row::scaled(int i, int places) const
{
    return cellScaled(cell(i), places);
}
// Unlike amount, which reads Null as 0.0, this keeps Null apart as nullopt.
std::optional<double> Row::optAmount(int i) const
{
    const Cell &c = cell(i);
    if (c.kind == Cell::Null)
        return std::nullopt;
    return cellAmount(c);
}
QDate Row::date(int i) const
{
    return cellDate(cell(i));
}
QDateTime Row::timestamp(int i) const
{
    return cellTimestamp(cell(i));
}
QVariant Row::value(int i) const
{
    return cellValue(cell(i));
}

// ---------------------------------------------------------------------------------------------
// Fetching

namespace {

// CHAR(n) and VARCHAR(n): text in the connection's character set, or bytes for OCTETS.
Cell textCell(const Column &c, const unsigned char *p)
{
    // The column's offset points at the data in the output buffer; its layout depends on the
    // column's type.
    Cell cell;
    const char *chars = reinterpret_cast<const char *>(p);
    unsigned len = c.length;
    // VARCHAR data starts with a 2-byte length, followed by the characters. memcpy reads the
    // length without needing an aligned address.
    if (c.type == SQL_VARYING) {
        ISC_USHORT varying;
        std::memcpy(&varying, p, sizeof varying);
        len = varying;
        chars += 2;
    }
    // OCTETS columns keep their bytes exactly, with no decoding and no trimming of padding.
    if (c.charSet == kCharsetOctets) {
        cell.kind = Cell::Bytes;
        cell.value = QByteArray(chars, int(len));
        return cell;
    }
    // CHAR(n) arrives blank-padded to its width: the padding is not data.
    if (c.type == SQL_TEXT)
        while (len > 0 && chars[len - 1] == ' ')
            --len;
    cell.kind = Cell::Text;
    cell.value = platform::decodeWin1252(chars, len);
    return cell;
}

// SMALLINT, INTEGER, BIGINT and the NUMERIC/DECIMAL kept in them: the raw integer and its scale
// (exact), and as a number.
Cell integerCell(const Column &c, const unsigned char *p)
{
    // Each width is copied out with memcpy, then widened to qint64. The last branch serves
    // SQL_INT64, the only other type convert sends here.
    qint64 raw = 0;
    if (c.type == SQL_SHORT) {
        ISC_SHORT v;
        std::memcpy(&v, p, sizeof v);
        raw = v;
    } else if (c.type == SQL_LONG) {
        ISC_LONG v;
        std::memcpy(&v, p, sizeof v);
        raw = v;
    } else {
        ISC_INT64 v;
        std::memcpy(&v, p, sizeof v);
        raw = v;
    }
    Cell cell;
    cell.raw = raw;
    cell.scale = c.scale;
    // A negative scale marks NUMERIC/DECIMAL. raw and scale are kept for exact reads, and value
    // holds the double approximation: raw 12345 at scale -2 gives 123.45.
    if (c.scale < 0) {
        cell.kind = Cell::Exact;
        cell.value = double(raw) / double(kPow10[std::min(-c.scale, 18)]);
    } else {
        cell.kind = Cell::Integer;
        cell.value = raw;
    }
    return cell;
}

// T is float or double, as chosen in convert; either one is stored as a double.
template<typename T>
Cell floatCell(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    Cell cell;
    cell.kind = Cell::Float;
    cell.value = double(v);
    return cell;
}

QDate decodedDate(ISC_DATE v)
{
    unsigned y, m, d;
    util()->decodeDate(v, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodedTime(ISC_TIME v)
{
    unsigned h, mi, s, f;
    util()->decodeTime(v, &h, &mi, &s, &f);
    // The engine's time fraction is in ten-thousandths of a second. Dividing by 10 gives the
    // milliseconds QTime takes, dropping the last digit.
    return QTime(int(h), int(mi), int(s), int(f / 10));
}

// DATE, TIME and TIMESTAMP.
Cell dateTimeCell(const Column &c, const unsigned char *p)
{
    // The last branch serves SQL_TIMESTAMP, whose date and time halves are decoded separately and
    // joined.
    Cell cell;
    if (c.type == SQL_TYPE_DATE) {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof v);
        cell.kind = Cell::Date;
        cell.value = decodedDate(v);
    } else if (c.type == SQL_TYPE_TIME) {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof v);
        cell.kind = Cell::Time;
        cell.value = decodedTime(v);
    } else {
        ISC_TIMESTAMP v;
        std::memcpy(&v, p, sizeof v);
        cell.kind = Cell::Timestamp;
        cell.value = QDateTime(decodedDate(v.timestamp_date), decodedTime(v.timestamp_time));
    }
    return cell;
}

// A blob read whole: text (sub-type 1) in the connection's character set, bytes otherwise.
Cell blobCell(StatementCore &stmt, const Column &c, const unsigned char *p)
{
    // The column holds only the blob id; the contents are read in the statement's transaction.
    ISC_QUAD id;
    std::memcpy(&id, p, sizeof id);
    Status &st = stmt.conn->st;
    IBlob *blob = stmt.attachment()->openBlob(&st, stmt.transaction(), &id, 0, nullptr);
    st.check();
    QByteArray bytes;
    // Segments are appended until RESULT_NO_DATA. RESULT_SEGMENT means the segment did not fit in
    // the chunk, and its rest comes with the following calls.
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            bytes.append(chunk, got);
            continue;
        }
        if (r == IStatus::RESULT_NO_DATA)
            break;
        // On a read error the blob is closed with its own status, so the error held in st is kept
        // for st.check(). release is called only when that close failed, since a successful close
        // frees the interface.
        Status other;
        blob->close(&other);
        if (other.failed())
            blob->release();
        st.check();
        break;
    }
    blob->close(&st);
    st.check();
    Cell cell;
    // Sub-type 1 is text and is decoded as Windows-1252, ignoring the column's charSet. Every
    // other sub-type stays as bytes.
    if (c.subType == 1) {
        cell.kind = Cell::Text;
        cell.value = platform::decodeWin1252(bytes);
    } else {
        cell.kind = Cell::Bytes;
        cell.value = bytes;
    }
    return cell;
}

} // namespace

// Reads column i of the row most recently fetched into the statement's outBuf. A cell is only
// valid until the next fetch overwrites that buffer.
Cell CursorCore::convert(int i)
{
    const Column &c = stmt->outCols[size_t(i)];
    const unsigned char *buf = stmt->outBuf.data();
    // Nullable columns carry a short null indicator at nullOffset, and non-zero means NULL. The
    // result is then the default Cell, the same as for SQL_NULL columns.
    if (c.nullable && *reinterpret_cast<const short *>(buf + c.nullOffset))
        return Cell();
    const unsigned char *p = buf + c.offset;
    // describe has already cleared the low type bit, so only the even type codes appear here.
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return textCell(c, p);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return integerCell(c, p);
    case SQL_FLOAT:
        return floatCell<float>(p);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return floatCell<double>(p);
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
        return dateTimeCell(c, p);
    // The boolean is one byte, and any non-zero value counts as true.
    case SQL_BOOLEAN: {
        Cell cell;
        cell.kind = Cell::Boolean;
        cell.value = *p != 0;
        return cell;
    }
    case SQL_BLOB:
        return blobCell(*stmt, c, p);
    case SQL_NULL:
        return Cell();
    default:
        // Any other column type throws, with the type number in the message.
        throw DbError(QStringLiteral("Tipo de coluna não suportado (%1)").arg(c.type));
    }
}

// Each column is converted at most once per row; the result stays cached until Cursor::next clears
// filled. A blob column is therefore opened and read only once, however often it is asked for.
const Cell &CursorCore::cell(int i)
{
    // Reading is allowed only after a next() that returned true.
    if (!onRow)
        throw DbError(QStringLiteral("O cursor não está sobre uma linha"));
    if (i < 0 || i >= int(cells.size()))
        throw DbError(QStringLiteral("Coluna fora do intervalo: ") + QString::number(i));
    if (!filled[size_t(i)]) {
        cells[size_t(i)] = convert(i);
        filled[size_t(i)] = true;
    }
    return cells[size_t(i)];
}

} // namespace mirax::db

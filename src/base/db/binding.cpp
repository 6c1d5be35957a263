// Parameter binding: each value into its slot of the statement's input message, converted as
// the server would convert it, and refused with the parameter named when it does not fit.
#include "base/db/engine_private.h"

#include "platform/code_page.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mirax::db {

// ---------------------------------------------------------------------------------------------
// Binding

namespace {

// memcpy stores sizeof v bytes in host byte order without needing the message offset to be aligned
// for T.
template<typename T>
void put(unsigned char *buf, unsigned offset, T v)
{
    std::memcpy(buf + offset, &v, sizeof v);
}

// Text form of a parameter, used for text and BLOB columns; doubles keep 17 significant digits, so
// 0.1 becomes 0.10000000000000001; any other alternative gives an empty string.
QString paramText(const Param &value)
{
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    if (const auto *v = std::get_if<qint64>(&value))
        return QString::number(*v);
    if (const auto *v = std::get_if<int>(&value))
        return QString::number(*v);
    if (const auto *v = std::get_if<double>(&value))
        return QString::number(*v, 'g', 17);
    if (const auto *v = std::get_if<QDate>(&value))
        return v->toString(QStringLiteral("yyyy-MM-dd"));
    if (const auto *v = std::get_if<QDateTime>(&value))
        return v->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QString();
}

ISC_DATE encodeDate(const QDate &d)
{
    return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// The engine counts time in tenths of a millisecond, so 250 ms is passed as 2500.
ISC_TIME encodeTime(const QTime &t)
{
    return util()->encodeTime(
        unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
}

// One-based for the user: index 0 is named "parâmetro 1".
QString paramName(int i)
{
    return QStringLiteral("parâmetro %1").arg(i + 1);
}

// Where one parameter's value goes: its column of the input message and its place in the
// statement, to name it when the value does not fit.
struct ParamSlot
{
    const Column &column;
    // Start of the whole input message; the column's offsets are added to it.
    unsigned char *buf;
    int index;

    // Marked noreturn, so the binders carry on after a p.bad call as if the value fitted; the slot
    // and its null flag keep whatever they held before.
    [[noreturn]] void bad(const QString &why) const
    {
        conversionError(QStringLiteral("Valor inválido para o %1: %2").arg(paramName(index), why));
    }
};

// CHAR is padded with blanks to its width, VARCHAR carries its length; a text longer than the
// column fails as the server would fail it.
void bindText(const ParamSlot &p, const Param &value)
{
    const Column &c = p.column;
    const QString text = paramText(value);
    // OCTETS columns take one Latin-1 byte per character and the others take WIN1252 bytes, so the
    // length check counts bytes. For example, VARCHAR(5) given "abcdef" has 6 > 5 and is refused.
    const QByteArray bytes
        = c.charSet == kCharsetOctets ? text.toLatin1() : platform::encodeWin1252(text);
    if (unsigned(bytes.size()) > c.length)
        throw DbError(QStringLiteral("string right truncation: o %1 aceita %2 caracteres, "
                                     "recebeu %3")
                          .arg(paramName(p.index))
                          .arg(c.length)
                          .arg(bytes.size()),
            -802);
    // CHAR(5) given "ab" gets "ab" plus three blanks; VARCHAR gets a two-byte length followed by
    // the bytes.
    if (c.type == SQL_TEXT) {
        std::memcpy(p.buf + c.offset, bytes.constData(), size_t(bytes.size()));
        std::memset(p.buf + c.offset + bytes.size(), ' ', c.length - unsigned(bytes.size()));
    } else {
        put<ISC_USHORT>(p.buf, c.offset, ISC_USHORT(bytes.size()));
        std::memcpy(p.buf + c.offset + 2, bytes.constData(), size_t(bytes.size()));
    }
}

// The value as the column's scaled integer (NUMERIC(15,2) 12.34 -> 1234).
qint64 scaledInteger(const ParamSlot &p, const Param &value)
{
    // NUMERIC scales are negative, so NUMERIC(15,2) gives decimals = 2.
    const int decimals = -p.column.scale;
    qint64 raw = 0;
    if (const auto *s = std::get_if<QString>(&value)) {
        if (!parseDecimal(*s, decimals, &raw))
            p.bad(QStringLiteral("'%1' não é um número").arg(*s));
    } else if (const auto *v = std::get_if<qint64>(&value)) {
        // The value is refused before multiplying, so the product cannot overflow; with decimals
        // 2, anything above max/100 fails. Decimals above 18 are refused before kPow10 is indexed.
        if (decimals > 18
            || (*v != 0 && std::llabs(*v) > std::numeric_limits<qint64>::max() / kPow10[decimals]))
            p.bad(QStringLiteral("número grande demais"));
        raw = *v * kPow10[decimals];
    } else if (const auto *v = std::get_if<int>(&value)) {
        raw = qint64(*v) * kPow10[decimals];
    } else if (const auto *v = std::get_if<double>(&value)) {
        // 9.2e18 stays below the qint64 limit, so llround has a representable result.
        const double scaled = *v * std::pow(10.0, decimals);
        if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
            p.bad(QStringLiteral("número grande demais"));
        // Rounded half away from zero after removing binary noise (0.1 + 0.2 -> 0.30).
        raw = std::llround(std::round(scaled * 1e6) / 1e6);
    } else {
        p.bad(QStringLiteral("uma data não é um número"));
    }
    return raw;
}

// SMALLINT, INTEGER, BIGINT and the NUMERIC/DECIMAL kept in them.
void bindExact(const ParamSlot &p, const Param &value)
{
    const Column &c = p.column;
    const qint64 raw = scaledInteger(p, value);
    // The range is checked against the storage width: a NUMERIC(4,2) held in a SMALLINT takes
    // 327.67 (32767) but refuses 327.68 (32768).
    if (c.type == SQL_SHORT) {
        if (raw < std::numeric_limits<qint16>::min() || raw > std::numeric_limits<qint16>::max())
            p.bad(QStringLiteral("número grande demais"));
        put<ISC_SHORT>(p.buf, c.offset, ISC_SHORT(raw));
    } else if (c.type == SQL_LONG) {
        if (raw < std::numeric_limits<qint32>::min() || raw > std::numeric_limits<qint32>::max())
            p.bad(QStringLiteral("número grande demais"));
        put<ISC_LONG>(p.buf, c.offset, ISC_LONG(raw));
    } else {
        // The remaining type is SQL_INT64, already bounded by scaledInteger.
        put<ISC_INT64>(p.buf, c.offset, ISC_INT64(raw));
    }
}

void bindFloat(const ParamSlot &p, const Param &value)
{
    double d = 0;
    if (const auto *s = std::get_if<QString>(&value)) {
        if (!parseDouble(*s, &d))
            p.bad(QStringLiteral("'%1' não é um número").arg(*s));
    } else if (const auto *v = std::get_if<qint64>(&value)) {
        d = double(*v);
    } else if (const auto *v = std::get_if<int>(&value)) {
        d = *v;
    } else if (const auto *v = std::get_if<double>(&value)) {
        d = *v;
    } else {
        p.bad(QStringLiteral("uma data não é um número"));
    }
    // A FLOAT column narrows the double to float; DOUBLE and D_FLOAT store it whole.
    if (p.column.type == SQL_FLOAT)
        put<float>(p.buf, p.column.offset, float(d));
    else
        put<double>(p.buf, p.column.offset, d);
}

// DATE, TIME and TIMESTAMP from a date, a date and time or their text.
void bindDateTime(const ParamSlot &p, const Param &value)
{
    const Column &c = p.column;
    QDateTime dt;
    // A bare date becomes midnight, so a TIMESTAMP bound from a QDate gets 00:00:00.
    if (const auto *v = std::get_if<QDate>(&value))
        dt = QDateTime(*v, QTime(0, 0));
    else if (const auto *v = std::get_if<QDateTime>(&value))
        dt = *v;
    else if (const auto *s = std::get_if<QString>(&value)) {
        dt = parseTimestamp(*s);
        // For a TIME column a plain "hh:mm:ss" text is accepted too, paired with zeroDate() so
        // that the date check below passes.
        if (!dt.isValid() && c.type == SQL_TYPE_TIME) {
            const QTime t = QTime::fromString(s->trimmed(), QStringLiteral("hh:mm:ss"));
            if (t.isValid())
                dt = QDateTime(zeroDate(), t);
        }
    }
    // An int or double, or text that failed to parse, leaves dt invalid and is refused here.
    if (!dt.isValid() || !dt.date().isValid())
        p.bad(QStringLiteral("não é uma data válida"));
    if (c.type == SQL_TYPE_DATE) {
        put<ISC_DATE>(p.buf, c.offset, encodeDate(dt.date()));
    } else if (c.type == SQL_TYPE_TIME) {
        put<ISC_TIME>(p.buf, c.offset, encodeTime(dt.time()));
    } else {
        // A TIMESTAMP holds its date and time parts side by side, each encoded as for DATE and
        // TIME.
        ISC_TIMESTAMP ts;
        ts.timestamp_date = encodeDate(dt.date());
        ts.timestamp_time = encodeTime(dt.time());
        put<ISC_TIMESTAMP>(p.buf, c.offset, ts);
    }
}

void bindBoolean(const ParamSlot &p, const Param &value)
{
    bool b = false;
    if (const auto *s = std::get_if<QString>(&value)) {
        // Case and surrounding blanks are ignored: " S " is true and "N" is false.
        const QString t = s->trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("s"))
            b = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("n"))
            b = false;
        else
            p.bad(QStringLiteral("'%1' não é um valor lógico").arg(*s));
    } else if (const auto *v = std::get_if<qint64>(&value)) {
        b = *v != 0;
    } else if (const auto *v = std::get_if<int>(&value)) {
        b = *v != 0;
    } else {
        p.bad(QStringLiteral("não é um valor lógico"));
    }
    // Stored as one byte, 1 or 0.
    p.buf[p.column.offset] = b ? 1 : 0;
}

// A new BLOB in the transaction holding the bytes, written in segments the engine accepts.
ISC_QUAD createBlob(IAttachment *att, ITransaction *tra, Status &st, const QByteArray &bytes)
{
    ISC_QUAD id;
    IBlob *blob = att->createBlob(&st, tra, &id, 0, nullptr);
    st.check();
    // The bytes go in chunks of up to 32768, so a 70000-byte value is written as 32768, 32768 and
    // 4464. An empty value writes no segment and still creates and closes a blob.
    for (qsizetype pos = 0; pos < bytes.size(); pos += 32768) {
        const unsigned len = unsigned(std::min<qsizetype>(32768, bytes.size() - pos));
        blob->putSegment(&st, len, bytes.constData() + pos);
        if (st.failed()) {
            // The cancel reports into a separate status, so st keeps the segment's own error for
            // check() to raise.
            Status other;
            blob->cancel(&other);
            st.check();
        }
    }
    blob->close(&st);
    st.check();
    return id;
}

} // namespace

// Writes one parameter into inBuf: the index is checked and the value is kept for the SQL log when
// logging is on. A Null then sets the null flag to -1; any other value is converted into its slot
// and the flag is cleared.
void StatementCore::bind(int i, const Param &value)
{
    if (i < 0 || i >= int(inCols.size()))
        throw DbError(QStringLiteral("Parâmetro fora do intervalo: ") + QString::number(i + 1));
    if (!logSql.isEmpty()) {
        // Resized on every logged bind so that any valid index fits.
        logValues.resize(inCols.size());
        logValues[size_t(i)] = value;
    }
    const Column &c = inCols[size_t(i)];
    unsigned char *buf = inBuf.data();
    // The null indicator is a short inside the same message, at the column's nullOffset.
    short *nullFlag = reinterpret_cast<short *>(buf + c.nullOffset);

    if (std::holds_alternative<Null>(value)) {
        *nullFlag = -1;
        return;
    }
    const ParamSlot slot {c, buf, i};
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        bindText(slot, value);
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        bindExact(slot, value);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        bindFloat(slot, value);
        break;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME:
        bindDateTime(slot, value);
        break;
    case SQL_BOOLEAN:
        bindBoolean(slot, value);
        break;
    case SQL_BLOB: {
        const QString text = paramText(value);
        // Subtype 1 (text) is WIN1252-encoded and other blobs take Latin-1 bytes. The blob is
        // created in the statement's transaction, and only its id goes into the message.
        const QByteArray bytes = c.subType == 1 ? platform::encodeWin1252(text) : text.toLatin1();
        put<ISC_QUAD>(buf, c.offset, createBlob(attachment(), transaction(), conn->st, bytes));
        break;
    }
    case SQL_NULL:
        break; // only its null flag counts ("? IS NULL")
    default:
        slot.bad(QStringLiteral("tipo de parâmetro não suportado (%1)").arg(c.type));
    }
    *nullFlag = 0;
}

// ---------------------------------------------------------------------------------------------
// Values written into the text

QString sqlLiteral(const Param &value)
{
    // Single quotes are doubled, so O'Neil becomes 'O''Neil'.
    if (const auto *s = std::get_if<QString>(&value)) {
        QString quoted = *s;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    if (const auto *v = std::get_if<qint64>(&value))
        return QString::number(*v);
    if (const auto *v = std::get_if<int>(&value))
        return QString::number(*v);
    if (const auto *v = std::get_if<double>(&value)) {
        // The shortest text that reads back as the same double; the engine takes 1e+20 too.
        if (!std::isfinite(*v))
            return QStringLiteral("NULL");
        return QString::number(*v, 'g', QLocale::FloatingPointShortest);
    }
    // In Qt formats '' is a literal quote, so the result is dd.MM.yyyy wrapped in single quotes;
    // an invalid date gives NULL.
    if (const auto *v = std::get_if<QDate>(&value))
        return v->isValid() ? v->toString(QStringLiteral("''dd.MM.yyyy''"))
                            : QStringLiteral("NULL");
    if (const auto *v = std::get_if<QDateTime>(&value))
        return v->isValid() ? v->toString(QStringLiteral("''dd.MM.yyyy hh:mm:ss.zzz''"))
                            : QStringLiteral("NULL");
    return QStringLiteral("NULL");
}

// Replaces each ? outside quotes and comments with the next value's literal, in order. A ? beyond
// the values stays as written and extra values are ignored. For example, "SELECT '?' FROM T WHERE
// A = ?" with {5} gives "SELECT '?' FROM T WHERE A = 5".
QString sqlWithLiterals(const QString &sql, const std::vector<Param> &values)
{
    QString out;
    out.reserve(sql.size() + 16 * qsizetype(values.size()));
    size_t next = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name, its doubled quotes included, copied as it stands.
            qsizetype end = i + 1;
            // A doubled quote is skipped as part of the text. With no closing quote, end reaches
            // n, min(end, n - 1) keeps the copy inside the string, and i = n ends the loop.
            while (end < n) {
                if (sql[end] == c) {
                    if (end + 1 < n && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            out += QStringView(sql).mid(i, std::min(end, n - 1) - i + 1);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A -- comment is copied up to the newline; i = stop - 1 lets the loop's ++i land on
            // that newline.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?') && next < values.size()) {
            out += sqlLiteral(values[next++]);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace mirax::db

/*
 * Checks the skeleton of a PDF file: its header, the startxref and %%EOF at the end, every
 * cross-reference table and trailer reached through the /Prev chain, and each object in use that
 * the tables list. Checker walks these in that order over a borrowed byte array, gathering rows,
 * table offsets, /Size and /Root in its members, then checks each object against them. Each step
 * returns false or -1 and stores the first problem as a sentence quoting the bytes it found.
 * pdfStructureProblem gives that sentence, or an empty string, and the expect functions turn it
 * into one test failure per file.
 */
#include "support/pdf_structure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace mirax::test {

namespace {

// The PDF white-space characters, NUL included.
bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// A token ends at white space or at any of these delimiters: "obj<<" ends at '<'.
bool isDelimiter(char c)
{
    return isWhite(c) || std::strchr("()<>[]{}/%", c) != nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One row of a cross-reference table.
struct Entry
{
    qint64 offset = 0;
    int generation = 0;
    // Set from 'n' in the row; 'f' marks a free entry.
    bool inUse = false;
};

// m_pdf is a reference, so the array must outlive the checker; pdfStructureProblem keeps it alive
// for the single problem() call.
class Checker
{
public:
    explicit Checker(const QByteArray &pdf)
        : m_pdf(pdf)
    {
    }

    // Runs the checks in order, stops at the first problem and returns it, or returns an empty
    // string when there is none.
    QString problem()
    {
        if (!header() || !end())
            return m_problem;
        // Follows the tables newest first: startxref names the last one, each trailer's /Prev
        // names the one before, and -1 ends the chain.
        qint64 at = m_startxref;
        std::set<qint64> seen;
        bool newest = true;
        while (at >= 0) {
            // A revisited offset means the /Prev chain loops, which would otherwise never end.
            if (!seen.insert(at).second)
                return fail(QStringLiteral("the /Prev chain of the trailers runs in a circle at "
                                           "offset %1")
                                .arg(at));
            if (!table(at, newest))
                return m_problem;
            // Only the first table's trailer sets /Size and /Root.
            newest = false;
            at = m_prev;
        }
        if (!objects())
            return m_problem;
        return QString();
    }

private:
    const QByteArray &m_pdf;
    QString m_problem;
    qint64 m_startxref = 0;
    // Set by each trailer; -1 when it has no /Prev.
    qint64 m_prev = -1;
    std::map<int, Entry> m_entries; // the newest table's row wins
    std::vector<qint64> m_tables; // where each table starts: an object ends before one
    qint64 m_size = 0; // the newest trailer's /Size
    // The /Root object number from the newest trailer; -1 until it is read.
    int m_root = -1;
    int m_rootGeneration = 0;
    qint64 m_highest = 0; // one past the highest object number any table lists

    // Both store the problem: failed() suits the bool steps, and fail() suits problem(), which
    // returns the text.
    bool failed(const QString &why)
    {
        m_problem = why;
        return false;
    }

    QString fail(const QString &why)
    {
        m_problem = why;
        return m_problem;
    }

    qint64 size() const { return m_pdf.size(); }

    // The bytes at `at` for a message, control characters escaped.
    QString bytesAt(qint64 at, qint64 count = 16) const
    {
        QString s;
        // Stops at the end of the file, so a window near the end shows fewer bytes; a tab followed
        // by 'x' shows as "\x09x".
        for (qint64 i = at; i < std::min(size(), at + count); ++i) {
            const auto c = static_cast<unsigned char>(m_pdf[i]);
            if (c == '\n')
                s += QStringLiteral("\\n");
            else if (c == '\r')
                s += QStringLiteral("\\r");
            else if (c < 0x20 || c >= 0x7f)
                s += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
            else
                s += QLatin1Char(char(c));
        }
        return QLatin1Char('"') + s + QLatin1Char('"');
    }

    bool keywordAt(qint64 at, const char *word) const
    {
        const auto n = qint64(std::strlen(word));
        // Matches word only when a delimiter or the end of the file follows, so "xrefs" does not
        // count as "xref".
        return at >= 0 && at + n <= size() && std::memcmp(m_pdf.constData() + at, word, n) == 0
            && (at + n == size() || isDelimiter(m_pdf[at + n]));
    }

    // Passes -1 (what a failed step returns) through.
    qint64 skipWhite(qint64 at) const
    {
        // -1 fails the at >= 0 test and comes back unchanged, so a chain of steps reports one
        // failure at its end.
        while (at >= 0 && at < size() && isWhite(m_pdf[at]))
            ++at;
        return at;
    }

    // Qt's engine ends the offset's line with a blank: "startxref\nN \n".
    qint64 skipBlanks(qint64 at) const
    {
        while (at < size() && (m_pdf[at] == ' ' || m_pdf[at] == '\t'))
            ++at;
        return at;
    }

    // Moves past at most one line end (CR LF, CR alone or LF alone), or past nothing.
    qint64 skipEol(qint64 at) const
    {
        if (at < size() && m_pdf[at] == '\r')
            ++at;
        if (at < size() && m_pdf[at] == '\n')
            ++at;
        return at;
    }

    // A non-negative integer at `at`; moves past it.
    bool integer(qint64 &at, qint64 &value) const
    {
        const qint64 from = at;
        value = 0;
        // At most 18 digits are read, which cannot overflow a qint64; a 19th digit is not a
        // delimiter, so the number fails.
        while (at < size() && isDigit(m_pdf[at]) && at - from < 18)
            value = value * 10 + (m_pdf[at++] - '0');
        // The number must end at a delimiter or at the end of the file: "12a" fails, and "12 "
        // succeeds with at on the blank.
        return at > from && (at == size() || isDelimiter(m_pdf[at]));
    }

    bool header()
    {
        // Needs "%PDF-1." followed by a digit, as in "%PDF-1.4".
        if (!m_pdf.startsWith("%PDF-1.") || size() < 8 || !isDigit(m_pdf[7]))
            return failed(QStringLiteral("the file does not start with a %PDF-1.x header but %1")
                              .arg(bytesAt(0, 8)));
        return true;
    }

    // %%EOF closes the file, after "startxref", an EOL, the table's offset and an EOL.
    bool end()
    {
        qint64 last = size();
        // Line ends after %%EOF are allowed: "...%%EOF\r\n" is trimmed back to the F, and %%EOF
        // must be the five bytes before that point.
        while (last > 0 && (m_pdf[last - 1] == '\n' || m_pdf[last - 1] == '\r'))
            --last;
        const qint64 eof = last - 5;
        if (eof < 0 || !keywordAt(eof, "%%EOF"))
            return failed(QStringLiteral("no %%EOF at the end of the file (%1 bytes, ending in %2)")
                              .arg(size())
                              .arg(bytesAt(std::max<qint64>(0, size() - 16))));
        // Searches backwards from the %%EOF, so the last startxref in the file is the one taken.
        const qint64 keyword = m_pdf.lastIndexOf("startxref", eof);
        if (keyword < 0)
            return failed(QStringLiteral("no startxref before the %%EOF"));
        qint64 at = skipEol(keyword + 9);
        // Wants a line end after the keyword, then the number, optional blanks, one line end and
        // %%EOF: "startxref\n1234 \n%%EOF" gives m_startxref 1234.
        if (at == keyword + 9 || !integer(at, m_startxref) || skipEol(skipBlanks(at)) != eof)
            return failed(QStringLiteral("startxref at offset %1 is not followed by an offset "
                                         "alone on its line and %%EOF: %2")
                              .arg(keyword)
                              .arg(bytesAt(keyword, eof + 5 - keyword)));
        return true;
    }

    // The cross-reference table at `at` and its trailer, as startxref or /Prev name it.
    bool table(qint64 at, bool newest)
    {
        const QString name
            = newest ? QStringLiteral("startxref") : QStringLiteral("the trailer's /Prev");
        // An offset past the end is reported as such, not as a missing xref keyword.
        if (at >= size())
            return failed(QStringLiteral("%1 points at offset %2, past the end of the file (%3 "
                                         "bytes)")
                              .arg(name)
                              .arg(at)
                              .arg(size()));
        // The xref keyword must start a line: the byte before it is CR or LF, unless the keyword
        // opens the file.
        if (!keywordAt(at, "xref") || (at > 0 && m_pdf[at - 1] != '\n' && m_pdf[at - 1] != '\r'))
            return failed(QStringLiteral("%1 points at offset %2, where the file holds %3, not the "
                                         "xref keyword at the start of a line")
                              .arg(name)
                              .arg(at)
                              .arg(bytesAt(at)));
        // Each table's offset is kept as a boundary, because an object's span ends before the next
        // table or object.
        m_tables.push_back(at);
        qint64 extent = 0;
        at = skipWhite(at + 4);
        // Reads "first count" subsection lines, each followed by count rows, until the trailer
        // keyword.
        while (!keywordAt(at, "trailer")) {
            qint64 first = 0;
            qint64 count = 0;
            const qint64 line = at;
            // first and count are separated by exactly one space; first + count above 8388608 is
            // refused, which also keeps first + i within an int.
            if (!integer(at, first) || at >= size() || m_pdf[at++] != ' ' || !integer(at, count)
                || first + count > 8388608)
                return failed(QStringLiteral("the cross-reference table at offset %1 has %2 "
                                             "where a subsection's \"first count\" line or the "
                                             "trailer belongs")
                                  .arg(line)
                                  .arg(bytesAt(line)));
            at = skipWhite(at);
            // Rows are fixed at 20 bytes, so the loop steps by 20 without looking for line ends.
            for (qint64 i = 0; i < count; ++i, at += 20)
                if (!row(at, int(first + i)))
                    return false;
            // extent is one past the highest object this table lists: a subsection "0 6" gives 6.
            extent = std::max(extent, first + count);
        }
        m_highest = std::max(m_highest, extent);
        // at + 7 moves past "trailer".
        return trailer(skipWhite(at + 7), extent, newest);
    }

    // One 20-byte row: "oooooooooo ggggg n" and a two-byte end of line.
    bool row(qint64 at, int object)
    {
        // The pointer is clamped so that it stays inside the array; at + 20 <= size() is tested
        // first in the && chain, so r is read only when all 20 bytes are there.
        const char *r = m_pdf.constData() + std::min(at, size());
        // The row must end in " \n", " \r" or "\r\n", which keeps it at 20 bytes.
        bool sound = at + 20 <= size() && r[10] == ' ' && r[16] == ' '
            && (r[17] == 'n' || r[17] == 'f')
            && ((r[18] == ' ' && (r[19] == '\n' || r[19] == '\r'))
                || (r[18] == '\r' && r[19] == '\n'));
        // Positions 0 to 9 and 11 to 15 must be digits; position 10 is the space.
        for (int i = 0; sound && i < 16; ++i)
            sound = i == 10 || isDigit(r[i]);
        if (!sound)
            return failed(QStringLiteral("the cross-reference row of object %1 at offset %2 is "
                                         "not 20 bytes \"oooooooooo ggggg n\\r\\n\": %3")
                              .arg(object)
                              .arg(at)
                              .arg(bytesAt(at, 20)));
        Entry e;
        e.offset = m_pdf.mid(at, 10).toLongLong();
        e.generation = m_pdf.mid(at + 11, 5).toInt();
        e.inUse = r[17] == 'n';
        // Object 0 heads the free list, and the PDF standard requires it to be free with
        // generation 65535.
        if (object == 0 && (e.inUse || e.generation != 65535))
            return failed(QStringLiteral("object 0 must be free with generation 65535, the table "
                                         "says %1")
                              .arg(bytesAt(at, 18)));
        // emplace keeps an existing key, and tables are read newest first, so the newest row is
        // the one that stays.
        m_entries.emplace(object, e); // an older table never overrides a newer row
        return true;
    }

    // Skips the value at `at` (a dictionary, array, string, name, number or "N G R").
    qint64 skipValue(qint64 at) const
    {
        // Returns the offset past the value, or -1 when the value runs off the end; the first byte
        // decides which kind of value is read.
        at = skipWhite(at);
        if (at >= size())
            return -1;
        const char c = m_pdf[at];
        if (c == '<' && at + 1 < size() && m_pdf[at + 1] == '<')
            return skipDictionary(at);
        if (c == '<') {
            // A hex string ends at the first '>'.
            const qint64 close = m_pdf.indexOf('>', at);
            return close < 0 ? -1 : close + 1;
        }
        if (c == '(') {
            // Literal strings nest parentheses, and a backslash skips the next byte, so "(a\)b)"
            // ends at its last ')'.
            int depth = 0;
            for (; at < size(); ++at) {
                if (m_pdf[at] == '\\')
                    ++at;
                else if (m_pdf[at] == '(')
                    ++depth;
                else if (m_pdf[at] == ')' && --depth == 0)
                    return at + 1;
            }
            return -1;
        }
        if (c == '[') {
            at = skipWhite(at + 1);
            // Array items are skipped one by one until ']'; an item that fails gives -1, which
            // ends the loop.
            while (at >= 0 && at < size() && m_pdf[at] != ']')
                at = skipWhite(skipValue(at));
            return at < 0 || at >= size() ? -1 : at + 1;
        }
        // Names, numbers and keywords run to the next delimiter; the first step moves past a
        // name's own '/'.
        ++at;
        while (at < size() && !isDelimiter(m_pdf[at]))
            ++at;
        if (c == '/' || !isDigit(c))
            return at;
        // An integer may open a reference "N G R".
        qint64 g = skipWhite(at);
        qint64 generation = 0;
        qint64 afterG = g;
        // Only a number followed by another number and R is a reference: "12 0 R" returns past the
        // R, while "12 0" alone returns past 12, leaving the 0 as the next value.
        if (g > at && integer(afterG, generation)) {
            const qint64 r = skipWhite(afterG);
            if (r > afterG && keywordAt(r, "R"))
                return r + 1;
        }
        return at;
    }

    // The dictionary at `at`; returns the offset past its ">>", or -1.
    qint64 skipDictionary(qint64 at) const
    {
        // Only /Name keys may appear at the top level; anything else before ">>" gives -1.
        at = skipWhite(at + 2);
        while (at >= 0 && at < size() && !m_pdf.mid(at, 2).startsWith(">>")) {
            if (m_pdf[at] != '/')
                return -1;
            at = skipValue(at); // the key
            // The key is skipped as a name, then its value, whatever kind it is.
            at = at < 0 ? -1 : skipWhite(skipValue(at)); // its value
        }
        return at < 0 || at + 2 > size() ? -1 : at + 2;
    }

    // The raw value of `key` in the dictionary at `at` (top level only), empty when absent.
    QByteArray value(qint64 at, const char *key) const
    {
        // Walks the dictionary the same way skipDictionary does, comparing each key's raw bytes,
        // slash included, so callers pass "/Size".
        at = skipWhite(at + 2);
        while (at >= 0 && at < size() && m_pdf[at] == '/') {
            const qint64 keyEnd = skipValue(at);
            if (keyEnd < 0)
                return {};
            const qint64 from = skipWhite(keyEnd);
            const qint64 to = skipValue(from);
            if (to < 0)
                return {};
            // An exact match, so "/Sizes" does not answer "/Size".
            if (m_pdf.mid(at, keyEnd - at) == key)
                return m_pdf.mid(from, to - from);
            at = skipWhite(to);
        }
        return {};
    }

    bool trailer(qint64 at, qint64 extent, bool newest)
    {
        // The trailer's dictionary must parse through to its >> before any key is read.
        if (!m_pdf.mid(at, 2).startsWith("<<") || skipDictionary(at) < 0)
            return failed(QStringLiteral("the trailer at offset %1 is not a dictionary: %2")
                              .arg(at)
                              .arg(bytesAt(at)));
        bool ok = false;
        const qint64 tableSize = value(at, "/Size").toLongLong(&ok);
        if (!ok)
            return failed(QStringLiteral("the trailer at offset %1 has no /Size").arg(at));
        // /Size must reach past every object this table lists: rows up to object 5 need a /Size of
        // 6 or more.
        if (tableSize < extent)
            return failed(QStringLiteral("the trailer's /Size is %1, but its table lists objects "
                                         "up to %2")
                              .arg(tableSize)
                              .arg(extent - 1));
        if (newest) {
            m_size = tableSize;
            // /Root must be exactly the three tokens "N G R": "1 0 R" gives root 1 with generation
            // 0.
            const QList<QByteArray> root = value(at, "/Root").simplified().split(' ');
            if (root.size() != 3 || root[2] != "R")
                return failed(QStringLiteral("the trailer has no /Root reference"));
            m_root = root[0].toInt();
            m_rootGeneration = root[1].toInt();
        }
        const QByteArray prev = value(at, "/Prev");
        // A missing /Prev means -1, which ends the chain in problem().
        m_prev = prev.isEmpty() ? -1 : prev.toLongLong(&ok);
        if (!prev.isEmpty() && !ok)
            return failed(QStringLiteral("the trailer's /Prev is not an offset: %1")
                              .arg(QString::fromLatin1(prev)));
        return true;
    }

    // Every object in use sits where its row says, closes with endobj, and its stream (if any)
    // is as long as /Length says.
    bool objects()
    {
        // m_highest is the largest extent over all tables, and /Size must equal it exactly, not
        // just exceed it.
        if (m_size != m_highest)
            return failed(QStringLiteral("the trailer's /Size is %1, but the cross-reference "
                                         "table has %2 entries")
                              .arg(m_size)
                              .arg(m_highest));
        // The root's row must be in use and carry the generation that the reference names.
        const auto root = m_entries.find(m_root);
        if (root == m_entries.end() || !root->second.inUse
            || root->second.generation != m_rootGeneration)
            return failed(QStringLiteral("the trailer's /Root %1 %2 R is no object in use")
                              .arg(m_root)
                              .arg(m_rootGeneration));
        // Collects every boundary, tables and objects in use, sorted, so each object's span runs
        // to the next boundary after its offset.
        std::vector<qint64> starts = m_tables;
        for (const auto &[object, e] : m_entries)
            if (e.inUse)
                starts.push_back(e.offset);
        std::sort(starts.begin(), starts.end());
        // Every row's target first, so a wrong offset is named by its own object rather than
        // by the one before it, whose end it moves.
        for (const auto &[object, e] : m_entries)
            if (e.inUse && !objectAt(object, e))
                return false;
        for (const auto &[object, e] : m_entries)
            if (e.inUse) {
                // upper_bound finds the first boundary above the offset; the last object runs to
                // the end of the file.
                const auto next = std::upper_bound(starts.begin(), starts.end(), e.offset);
                if (!checkObject(object, e, next == starts.end() ? size() : *next))
                    return false;
            }
        return true;
    }

    // Where the body of object `number` begins (past "N G obj"), or -1.
    qint64 objectBody(int number, const Entry &e) const
    {
        qint64 at = e.offset;
        qint64 n = 0;
        qint64 g = 0;
        // The byte before the offset must be a delimiter, so an offset inside "112 0 obj" does not
        // pass as object 12; the number and generation must match the row.
        if (e.offset < 0 || e.offset >= size() || (at > 0 && !isDelimiter(m_pdf[at - 1]))
            || !integer(at, n) || n != number)
            return -1;
        qint64 gAt = skipWhite(at);
        // gAt == at means no white space separates the two numbers.
        if (gAt == at || !integer(gAt, g) || g != e.generation)
            return -1;
        const qint64 obj = skipWhite(gAt);
        // Returns the offset just past "obj".
        return obj > gAt && keywordAt(obj, "obj") ? obj + 3 : -1;
    }

    bool objectAt(int number, const Entry &e)
    {
        if (objectBody(number, e) >= 0)
            return true;
        return failed(QStringLiteral("the cross-reference table puts object %1 %2 at offset %3, "
                                     "where the file holds %4, not \"%1 %2 obj\"")
                          .arg(number)
                          .arg(e.generation)
                          .arg(e.offset)
                          .arg(bytesAt(e.offset)));
    }

    // The object at its offset closes with endobj, and its stream (if any) is as long as
    // /Length says.
    bool checkObject(int number, const Entry &e, qint64 next)
    {
        // objectAt has already accepted every row, so body is a real offset here.
        const qint64 body = objectBody(number, e);
        qint64 last = next;
        // Trailing white space before the next boundary is ignored, and "endobj" must be the last
        // thing in the span.
        while (last > body && isWhite(m_pdf[last - 1]))
            --last;
        if (last - 6 < body || !keywordAt(last - 6, "endobj"))
            return failed(QStringLiteral("object %1 at offset %2 does not close with endobj "
                                         "before the next object or table at offset %3; it "
                                         "ends in %4")
                              .arg(number)
                              .arg(e.offset)
                              .arg(next)
                              .arg(bytesAt(std::max(body, last - 16))));
        const qint64 dict = skipWhite(body);
        // Only a body that opens with a dictionary followed by stream has a length to check; any
        // other body passes once endobj is found.
        if (!m_pdf.mid(dict, 2).startsWith("<<"))
            return true;
        const qint64 afterDict = skipDictionary(dict);
        const qint64 keyword = afterDict < 0 ? -1 : skipWhite(afterDict);
        if (keyword < 0 || !keywordAt(keyword, "stream"))
            return true;
        return stream(number, keyword + 6, value(dict, "/Length"));
    }

    // The stream of object `number`, its data starting after the EOL at `at`.
    bool stream(int number, qint64 at, const QByteArray &lengthValue)
    {
        // The stream keyword may be followed by CR LF or by LF; a CR alone fails.
        if (at < size() && m_pdf[at] == '\r')
            ++at;
        if (at >= size() || m_pdf[at] != '\n')
            return failed(QStringLiteral("the stream keyword of object %1 is not followed by an "
                                         "end of line")
                              .arg(number));
        const qint64 data = at + 1;
        qint64 length = -1;
        // /Length is either a direct integer or an indirect "N G R".
        const QList<QByteArray> parts = lengthValue.simplified().split(' ');
        if (parts.size() == 1) {
            bool ok = false;
            length = lengthValue.toLongLong(&ok);
            if (!ok)
                length = -1;
        } else if (parts.size() == 3 && parts[2] == "R") {
            // An indirect length is read from the body of the object it names: "7 0 R" reads the
            // integer after "7 0 obj".
            const auto held = m_entries.find(parts[0].toInt());
            if (held != m_entries.end() && held->second.inUse) {
                // A -1 from objectBody passes through skipWhite, so an unusable object leaves
                // length at -1.
                qint64 p = skipWhite(objectBody(held->first, held->second));
                if (p >= 0 && !integer(p, length))
                    length = -1;
            }
        }
        if (length < 0)
            return failed(QStringLiteral("the /Length of object %1's stream is no length: %2")
                              .arg(number)
                              .arg(QString::fromLatin1(lengthValue)));
        // endstream may follow the data after white space: with a /Length of 10 and data at offset
        // 200, endstream must start at 210 or after the white space there.
        const qint64 end = skipWhite(data + length);
        if (data + length > size() || !keywordAt(end, "endstream"))
            return failed(QStringLiteral("the stream of object %1 is %2 bytes long by its "
                                         "/Length, but no endstream follows them: %3")
                              .arg(number)
                              .arg(length)
                              .arg(bytesAt(std::min(size(), data + length))));
        return true;
    }
};

} // namespace

// Empty when the PDF passes every check.
QString pdfStructureProblem(const QByteArray &pdf)
{
    return Checker(pdf).problem();
}

bool expectSoundPdf(const QString &path)
{
    QFile file(path);
    // An unreadable file counts as one test failure, with Qt's reason.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << qPrintable(path) << ": "
                      << qPrintable(file.errorString());
        return false;
    }
    const QString problem = pdfStructureProblem(file.readAll());
    if (!problem.isEmpty())
        ADD_FAILURE() << qPrintable(path) << " is a broken PDF: " << qPrintable(problem);
    // True only when the file opened and no problem was found.
    return problem.isEmpty();
}

int expectSoundPdfs(const QString &folder)
{
    const QDir dir(folder);
    // Only *.pdf files directly in the folder are checked, sorted by name; each broken one adds
    // its own failure, and the count returned includes every file, so a caller can check that
    // files were found.
    const QStringList names = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        expectSoundPdf(dir.filePath(name));
    return int(names.size());
}

} // namespace mirax::test

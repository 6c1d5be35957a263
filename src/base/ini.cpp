/*
 * Reads and edits INI files line by line, keeping every other byte as it was. parseIniBytes splits
 * the bytes into Lines, each holding its raw bytes, its own line ending and its decoded text:
 * UTF-8 when the file starts with a BOM, WIN1252 otherwise. Lookups parse each line's text again
 * on demand, and setString replaces or inserts whole lines encoded the same way. toBytes joins the
 * lines back, so untouched lines come out byte for byte. IniFile rereads the file on each call,
 * and writeString writes the whole text back.
 */
#include "base/ini.h"

#include "base/checked_file.h"
#include "platform/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirax {

namespace {

// Other covers blank lines, comment lines and lines with no usable "=".
enum class LineKind { Other, Section, Key };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QString name; // section or key name, trimmed
    QString value; // raw text after "=", for keys
};

const QByteArray utf8Bom("\xEF\xBB\xBF");

// Only space and tab count as blanks; any other whitespace stays part of names and values.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

ParsedLine parse(const QString &line)
{
    ParsedLine out;
    const QString text = trimBlanks(line);
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        out.kind = LineKind::Section;
        // An unclosed "[name" still counts as a section, with everything after "[" as its name.
        // Text after "]" is ignored.
        out.name = trimBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
        return out;
    }
    // A line is a comment only when ";" is its first character after blanks.
    if (text.startsWith(QLatin1Char(';')))
        return out;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // A line with no "=", or with "=" first (an empty key once trimmed), is not a key.
    if (eq <= 0)
        return out;
    out.kind = LineKind::Key;
    out.name = trimBlanks(text.left(eq));
    // The value keeps everything after the first "=", including later "=" signs and blanks;
    // cleanValue trims it on reading.
    out.value = text.mid(eq + 1);
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The value as the private-profile functions give it: blanks trimmed, one pair of enclosing
// quotes dropped, nothing else touched.
QString cleanValue(const QString &raw)
{
    QString value = trimBlanks(raw);
    if (value.size() >= 2) {
        const QChar first = value.front();
        // Example: "  \"a b\" " reads as a b. "\"a'" is kept as it is, since its quotes differ,
        // and so is a lone quote.
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

QString decodeLine(const QByteArray &bytes, bool utf8)
{
    if (utf8)
        return QString::fromUtf8(bytes);
    return platform::decodeWin1252(bytes);
}

QString fileReason(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

IniText parseIniBytes(const QByteArray &bytes)
{
    IniText out;
    qsizetype start = 0;
    // The BOM marks the file as UTF-8 and is kept out of the lines; toBytes writes it back.
    if (bytes.startsWith(utf8Bom)) {
        out.m_utf8 = true;
        start = utf8Bom.size();
    }
    const qsizetype size = bytes.size();
    const char *data = bytes.constData();
    while (start < size) {
        qsizetype end = start;
        // Scans the raw bytes for CR or LF. In UTF-8, the bytes of a multi-byte character are all
        // 0x80 or above, so a line is never split inside a character.
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        IniText::Line line;
        line.bytes = bytes.mid(start, end - start);
        // CR LF, LF, a lone CR (old Mac editors) and CR CR LF (a CR LF file that went through
        // a CR-to-CR-LF conversion) all end a line; none of them reaches a value.
        qsizetype eolSize = 0;
        // Example: "a\r\r\nb" takes 3 bytes as a single ending. In "a\r\rb", each CR ends a line
        // on its own, which leaves an empty line between "a" and "b".
        if (end < size) {
            if (data[end] == '\n')
                eolSize = 1;
            else if (end + 1 < size && data[end + 1] == '\n')
                eolSize = 2;
            else if (end + 2 < size && data[end + 1] == '\r' && data[end + 2] == '\n')
                eolSize = 3;
            else
                eolSize = 1;
        }
        // A last line without an ending gets an empty eol, and toBytes keeps it that way.
        line.eol = bytes.mid(end, eolSize);
        line.text = decodeLine(line.bytes, out.m_utf8);
        out.m_lines.push_back(std::move(line));
        start = end + eolSize;
    }
    return out;
}

QByteArray IniText::encode(const QString &text) const
{
    if (m_utf8)
        return text.toUtf8();
    // A character the code page lacks is written as "?", as Windows writes it.
    return platform::encodeWin1252(text);
}

IniText::Line IniText::makeLine(const QString &lineText, const QByteArray &eol) const
{
    Line line;
    // New lines use the file's own encoding, so the text stays in one encoding.
    line.bytes = encode(lineText);
    line.eol = eol;
    // As it reads back: a character the code page lacks is what the file now holds.
    line.text = decodeLine(line.bytes, m_utf8);
    return line;
}

// Index of the first section of that name, or -1.
qsizetype IniText::findSection(const QString &section) const
{
    // Only the first section with the name is found. Keys in a later repeat of that section are
    // not seen by readString, keys or setString.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const ParsedLine p = parse(m_lines[i].text);
        if (p.kind == LineKind::Section && sameName(p.name, section))
            return qsizetype(i);
    }
    return -1;
}

QString IniText::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype start = findSection(section);
    if (start < 0)
        return defaultValue;
    for (size_t i = size_t(start) + 1; i < m_lines.size(); ++i) {
        const ParsedLine p = parse(m_lines[i].text);
        if (p.kind == LineKind::Section)
            break;
        // The first matching key within the section wins, ignoring case.
        if (p.kind == LineKind::Key && sameName(p.name, key))
            return cleanValue(p.value);
    }
    return defaultValue;
}

QStringList IniText::sections() const
{
    QStringList out;
    for (const Line &line : m_lines) {
        const ParsedLine p = parse(line.text);
        // Each name is listed once, ignoring case, with the spelling of its first appearance.
        if (p.kind == LineKind::Section && !out.contains(p.name, Qt::CaseInsensitive))
            out << p.name;
    }
    return out;
}

QStringList IniText::keys(const QString &section) const
{
    QStringList out;
    const qsizetype start = findSection(section);
    if (start < 0)
        return out;
    for (size_t i = size_t(start) + 1; i < m_lines.size(); ++i) {
        const ParsedLine p = parse(m_lines[i].text);
        if (p.kind == LineKind::Section)
            break;
        if (p.kind == LineKind::Key && !out.contains(p.name, Qt::CaseInsensitive))
            out << p.name;
    }
    return out;
}

bool IniText::setString(const QString &section, const QString &key, const QString &value)
{
    // A blank section or key returns false and changes nothing.
    if (trimBlanks(section).isEmpty() || trimBlanks(key).isEmpty())
        return false;

    // A line break inside the value would make lines of its own in the file.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));

    // New lines reuse the first line ending found in the file. A file with no ending at all gets
    // CR LF.
    QByteArray eol = "\r\n";
    for (const Line &line : m_lines) {
        if (!line.eol.isEmpty()) {
            eol = line.eol;
            break;
        }
    }

    const qsizetype start = findSection(section);
    if (start < 0) {
        // A last line without an ending gets one, or the new section line would be joined to it.
        if (!m_lines.empty() && m_lines.back().eol.isEmpty())
            m_lines.back().eol = eol;
        // A missing section is added at the end of the file, with the key line right after it.
        m_lines.push_back(makeLine(QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']'), eol));
        m_lines.push_back(makeLine(trimBlanks(key) + QLatin1Char('=') + flat, eol));
        return true;
    }
    size_t insertAt = size_t(start) + 1;
    for (size_t i = size_t(start) + 1; i < m_lines.size(); ++i) {
        const QString lineText = m_lines[i].text;
        const ParsedLine p = parse(lineText);
        if (p.kind == LineKind::Section)
            break;
        if (p.kind == LineKind::Key && sameName(p.name, key)) {
            // The line is rewritten with the key's existing name, trimmed, and keeps its own
            // ending. Any quotes or blanks the old value had are dropped, and the new value is
            // written as given.
            m_lines[i] = makeLine(p.name + QLatin1Char('=') + flat, m_lines[i].eol);
            return true;
        }
        // insertAt follows the line after the last non-blank line of the section. Example: with
        // "[A]", "x=1", "", "[B]", a new key goes between "x=1" and the blank line.
        if (!trimBlanks(lineText).isEmpty())
            insertAt = i + 1;
    }
    // The line before the insert point may be the file's last line and lack an ending.
    if (m_lines[insertAt - 1].eol.isEmpty())
        m_lines[insertAt - 1].eol = eol;
    m_lines.insert(m_lines.begin() + qsizetype(insertAt),
        makeLine(trimBlanks(key) + QLatin1Char('=') + flat, eol));
    return true;
}

QByteArray IniText::toBytes() const
{
    QByteArray out;
    if (m_utf8)
        out += utf8Bom;
    for (const Line &line : m_lines)
        out += line.bytes + line.eol;
    return out;
}

bool IniFile::read(IniText *text, QString *error) const
{
    QFile file(m_path);
    // A file that does not exist reads as an empty text, which counts as success.
    if (!file.exists()) {
        *text = IniText();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = fileReason(m_path, file.errorString());
        return false;
    }
    // Checked on the open file, and the read itself is bounded: a file that grows meanwhile
    // is still never read whole.
    if (file.size() > kMaxIniFileSize) {
        if (error)
            *error = fileReason(m_path,
                QStringLiteral("o arquivo tem mais de 1 MB (%1 bytes); um arquivo de "
                               "configuração tem poucas linhas")
                    .arg(file.size()));
        return false;
    }
    // Reading at most one byte beyond the limit shows whether the file grew past it, without
    // reading the whole file.
    const QByteArray bytes = file.read(kMaxIniFileSize + 1);
    if (bytes.size() > kMaxIniFileSize) {
        if (error)
            *error = fileReason(m_path, QStringLiteral("o arquivo tem mais de 1 MB"));
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = fileReason(m_path, file.errorString());
        return false;
    }
    *text = parseIniBytes(bytes);
    return true;
}

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    IniText text;
    // Any read failure gives the default value, and its message is dropped.
    if (!read(&text))
        return defaultValue;
    return text.readString(section, key, defaultValue);
}

bool IniFile::writeString(
    const QString &section, const QString &key, const QString &value, QString *error) const
{
    const auto failed = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1").arg(reason);
        return false;
    };
    if (trimBlanks(section).isEmpty() || trimBlanks(key).isEmpty())
        return failed(fileReason(m_path, QStringLiteral("seção ou chave vazia")));
    const QFileInfo info(m_path);
    // A read-only file stays as it is, as under Windows, even for an administrator.
    const auto anyWrite
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A path that exists but is not a regular file, such as a folder, is refused.
    if (info.exists() && !info.isFile())
        return failed(fileReason(m_path, QStringLiteral("não é um arquivo")));
    // An existing file must be both writable and carry at least one write permission bit. A
    // missing file is left for writeFileChecked to create.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        return failed(fileReason(m_path, QStringLiteral("o arquivo é somente leitura")));
    IniText text;
    QString why;
    if (!read(&text, &why))
        return failed(why);
    // Its false result cannot come up here, because the blank section and key were refused above.
    text.setString(section, key, value);
    // The whole text is written in one call, and a failure reports the message writeFileChecked
    // gives.
    const FileWriteResult written = writeFileChecked(m_path, text.toBytes());
    if (!written) {
        if (error)
            *error = written.message();
        return false;
    }
    return true;
}

QStringList IniFile::sections() const
{
    IniText text;
    if (!read(&text))
        return {};
    return text.sections();
}

QStringList IniFile::keys(const QString &section) const
{
    IniText text;
    if (!read(&text))
        return {};
    return text.keys(section);
}

} // namespace mirax

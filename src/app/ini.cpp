#include "app/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <vector>

namespace mirax {

namespace {

// One line of the file as it is on disk: its bytes and its own line end, so that a write
// gives back every line it does not change byte for byte.
struct RawLine
{
    QByteArray bytes;
    QByteArray eol;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QString name; // section or key name, trimmed
    QString value; // raw text after "=", for keys
};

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

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

ParsedLine parse(const RawLine &line)
{
    ParsedLine out;
    const QString text = trimBlanks(decode(line.bytes));
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        out.kind = LineKind::Section;
        out.name = trimBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
        return out;
    }
    if (text.startsWith(QLatin1Char(';')))
        return out;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return out;
    out.kind = LineKind::Key;
    out.name = trimBlanks(text.left(eq));
    out.value = text.mid(eq + 1);
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of the file; an empty list for a missing file, nothing when it cannot be read.
std::optional<std::vector<RawLine>> readLines(const QString &path)
{
    std::vector<RawLine> lines;
    QFile file(path);
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf('\n', start);
        RawLine line;
        if (nl < 0) {
            line.bytes = all.mid(start);
            start = all.size();
        } else {
            line.bytes = all.mid(start, nl - start);
            line.eol = "\n";
            start = nl + 1;
        }
        if (line.bytes.endsWith('\r')) {
            line.bytes.chop(1);
            line.eol.prepend('\r');
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Index of the first section of that name, or -1.
qsizetype findSection(const std::vector<RawLine> &lines, const QString &section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine p = parse(lines[i]);
        if (p.kind == LineKind::Section && sameName(p.name, section))
            return qsizetype(i);
    }
    return -1;
}

// The value as the private-profile functions give it: blanks trimmed, one pair of enclosing
// quotes dropped, nothing else touched.
QString cleanValue(const QString &raw)
{
    QString value = trimBlanks(raw);
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto lines = readLines(m_path);
    if (!lines)
        return defaultValue;
    const qsizetype start = findSection(*lines, section);
    if (start < 0)
        return defaultValue;
    for (size_t i = size_t(start) + 1; i < lines->size(); ++i) {
        const ParsedLine p = parse((*lines)[i]);
        if (p.kind == LineKind::Section)
            break;
        if (p.kind == LineKind::Key && sameName(p.name, key))
            return cleanValue(p.value);
    }
    return defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    if (trimBlanks(section).isEmpty() || trimBlanks(key).isEmpty())
        return false;
    const QFileInfo info(m_path);
    // A read-only file stays as it is, as under Windows, even for an administrator.
    const auto anyWrite
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && (!info.isFile() || !info.isWritable() || !(info.permissions() & anyWrite)))
        return false;
    auto read = readLines(m_path);
    if (!read)
        return false;
    std::vector<RawLine> lines = std::move(*read);

    // A line break inside the value would make lines of its own in the file.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));

    // New lines end as the file's lines do; a bare CR does not end a line for this reader.
    QByteArray eol = "\r\n";
    for (const RawLine &line : lines) {
        if (line.eol.endsWith('\n')) {
            eol = line.eol;
            break;
        }
    }

    // A line ends here only at LF: a last line that ends in a bare CR (or in nothing) gets a
    // full line end before anything is added after it, or the new line would join it.
    const auto endLine = [&eol](RawLine &line) {
        if (line.eol.isEmpty())
            line.eol = eol;
        else if (!line.eol.endsWith('\n'))
            line.eol += '\n';
    };

    const qsizetype start = findSection(lines, section);
    if (start < 0) {
        if (!lines.empty())
            endLine(lines.back());
        lines.push_back({encode(QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']')), eol});
        lines.push_back({encode(trimBlanks(key) + QLatin1Char('=') + flat), eol});
    } else {
        size_t insertAt = size_t(start) + 1;
        bool replaced = false;
        for (size_t i = size_t(start) + 1; i < lines.size(); ++i) {
            const ParsedLine p = parse(lines[i]);
            if (p.kind == LineKind::Section)
                break;
            if (p.kind == LineKind::Key && sameName(p.name, key)) {
                lines[i].bytes = encode(p.name + QLatin1Char('=') + flat);
                replaced = true;
                break;
            }
            if (!trimBlanks(decode(lines[i].bytes)).isEmpty())
                insertAt = i + 1;
        }
        if (!replaced) {
            endLine(lines[insertAt - 1]);
            lines.insert(lines.begin() + qsizetype(insertAt),
                RawLine {encode(trimBlanks(key) + QLatin1Char('=') + flat), eol});
        }
    }

    QByteArray out;
    for (const RawLine &line : lines)
        out += line.bytes + line.eol;

    // Written to a side file and renamed over the old one: a failed write leaves the old file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList IniFile::sections() const
{
    QStringList out;
    const auto lines = readLines(m_path);
    if (!lines)
        return out;
    for (const RawLine &line : *lines) {
        const ParsedLine p = parse(line);
        if (p.kind == LineKind::Section && !out.contains(p.name, Qt::CaseInsensitive))
            out << p.name;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const auto lines = readLines(m_path);
    if (!lines)
        return out;
    const qsizetype start = findSection(*lines, section);
    if (start < 0)
        return out;
    for (size_t i = size_t(start) + 1; i < lines->size(); ++i) {
        const ParsedLine p = parse((*lines)[i]);
        if (p.kind == LineKind::Section)
            break;
        if (p.kind == LineKind::Key && !out.contains(p.name, Qt::CaseInsensitive))
            out << p.name;
    }
    return out;
}

} // namespace mirax

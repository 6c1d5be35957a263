#pragma once
// INI files read and written the way Windows' private-profile functions do: a missing file,
// section or key reads as empty; a write creates what is missing; section and key names
// compare without regard to case; a value is trimmed of blanks and loses one pair of
// enclosing quotes, and is otherwise taken verbatim. Nothing is cached: every call opens the
// file. Text is Windows-1252, or UTF-8 when the file starts with a UTF-8 byte-order mark
// (kept on write). A line ends at CR, LF, CR LF or CR CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace mirax {

// The contents of an INI file, parsed from its bytes. Keeps every line with its own line end,
// so that a change gives back every line it does not touch byte for byte.
class IniText
{
public:
    QString readString(
        const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // Sets one value, creating section and key as needed. False for an empty section or key
    // name.
    bool setString(const QString &section, const QString &key, const QString &value);
    QByteArray toBytes() const;
    bool utf8() const { return m_utf8; }

    struct Line
    {
        QByteArray bytes;
        QByteArray eol;
        QString text; // the bytes decoded
    };

private:
    friend IniText parseIniBytes(const QByteArray &bytes);
    qsizetype findSection(const QString &section) const;
    QByteArray encode(const QString &text) const;
    Line makeLine(const QString &lineText, const QByteArray &eol) const;

    bool m_utf8 = false; // the file started with a UTF-8 byte-order mark
    std::vector<Line> m_lines;
};

// Parses the contents of an INI file. Never fails: any bytes give some lines.
IniText parseIniBytes(const QByteArray &bytes);

// The largest INI file read or written; installation and parameter files are a few hundred
// bytes, and a huge one is a mistake that would only slow every read down.
inline constexpr qint64 kMaxIniFileSize = 1024 * 1024;

class IniFile
{
public:
    explicit IniFile(QString path)
        : m_path(std::move(path))
    {
    }
    const QString &path() const { return m_path; }

    QString readString(
        const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Writes one value, creating file, section and key as needed, as a whole file: on failure
    // the earlier file stays as it was. False when the file cannot be read or written; then
    // *error (when given) names the file and says why.
    bool writeString(const QString &section, const QString &key, const QString &value,
        QString *error = nullptr) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // The whole file, read once (a missing file is empty). False when it cannot be read or is
    // over kMaxIniFileSize; then *error says why.
    bool read(IniText *text, QString *error = nullptr) const;

private:
    QString m_path;
};

} // namespace mirax

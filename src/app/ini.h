#pragma once
// INI files read and written the way Windows' private-profile functions do: a missing file,
// section or key reads as empty; a write creates what is missing; section and key names
// compare without regard to case; a value is trimmed of blanks and loses one pair of
// enclosing quotes, and is otherwise taken verbatim. Nothing is cached: every call opens the
// file. Text is Windows-1252.

#include <QString>
#include <QStringList>

namespace mirax {

class IniFile
{
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // Writes one value, creating file, section and key as needed. False when the file cannot
    // be written.
    bool writeString(const QString &section, const QString &key, const QString &value) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    QString m_path;
};

} // namespace mirax

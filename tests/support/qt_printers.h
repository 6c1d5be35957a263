#pragma once
// GoogleTest shows a QString or a QByteArray in a failure as its text, not as a list of
// 2-byte objects. Given to every test file by the build.

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

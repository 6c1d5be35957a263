#pragma once
// A temporary program folder (MIRAX_HOME) holding an Orbe.ini, for tests of what reads the
// host's installation file. The previous MIRAX_HOME comes back when the object goes away.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

namespace mirax::test {

class TempOrbeHome
{
public:
    TempOrbeHome();
    ~TempOrbeHome();
    TempOrbeHome(const TempOrbeHome &) = delete;
    TempOrbeHome &operator=(const TempOrbeHome &) = delete;

    QString folder() const; // ends with "/"
    QString orbeIni() const { return folder() + QStringLiteral("Orbe.ini"); }
    // Writes key=value pairs into section [ORBE] of Orbe.ini.
    void setOrbe(std::initializer_list<std::pair<const char *, QString>> values);

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace mirax::test

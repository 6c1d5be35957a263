/*
 * Points MIRAX_HOME at a fresh temporary folder for the object's lifetime and writes keys into
 * that folder's Orbe.ini; the constructor saves the variable's earlier value and whether it was
 * set at all, and the destructor restores that, unsetting it when it had been unset.
 */
#include "support/orbe_home.h"

#include "base/ini.h"

#include <stdexcept>

namespace mirax::test {

TempOrbeHome::TempOrbeHome()
    : m_previous(qgetenv("MIRAX_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("MIRAX_HOME"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    qputenv("MIRAX_HOME", m_dir.path().toLocal8Bit());
}

TempOrbeHome::~TempOrbeHome()
{
    if (m_hadPrevious)
        qputenv("MIRAX_HOME", m_previous);
    else
        qunsetenv("MIRAX_HOME");
}

QString TempOrbeHome::folder() const
{
    return m_dir.path() + QLatin1Char('/');
}

void TempOrbeHome::setOrbe(std::initializer_list<std::pair<const char *, QString>> values)
{
    const IniFile ini(orbeIni());
    // Stops at the first key that cannot be written; the keys before it stay written.
    for (const auto &[key, value] : values)
        if (!ini.writeString(QStringLiteral("ORBE"), QLatin1String(key), value))
            throw std::runtime_error("cannot write Orbe.ini");
}

} // namespace mirax::test

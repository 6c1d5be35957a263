/*
 * Builds the demo installation in a temporary folder when constructed and runs the command-line
 * program over it with MIRAX_HOME pointing there; folder() makes siblings of the installation
 * inside the same temporary folder, so both go away with the object.
 */
#include "support/demo_home.h"

#include "db/demo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace mirax::test {

DemoHome::DemoHome()
    : m_home(m_dir.filePath(QStringLiteral("demo")))
{
    db::createDemoInstallation(m_home, {});
}

QString DemoHome::folder(const QString &name) const
{
    const QString path = m_dir.filePath(name) + QLatin1Char('/');
    EXPECT_TRUE(QDir().mkpath(path)) << qPrintable(path);
    return path;
}

DemoHome::Run DemoHome::cli(const QStringList &args, const QStringList &extra) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRAX_HOME"), m_home);
    for (const QString &e : extra)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MIRAX_CLI_PATH), args);
    // Qt counts the wait in milliseconds, so 600000 lets one run take up to ten minutes.
    EXPECT_TRUE(p.waitForFinished(600000)) << "mirax8-cli " << qPrintable(args.join(u' '));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace mirax::test

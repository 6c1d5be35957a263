#pragma once
// The demo installation as `mirax8-cli demo DIR` creates it, in a temporary folder, and
// mirax8-cli run over it (MIRAX_HOME) as a user runs it. Needs the Firebird client: a suite
// makes one after MIRAX_SKIP_WITHOUT_DATABASE.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace mirax::test {

class DemoHome
{
public:
    DemoHome();
    DemoHome(const DemoHome &) = delete;
    DemoHome &operator=(const DemoHome &) = delete;

    // A folder of that name beside the installation, created (ends with "/").
    QString folder(const QString &name) const;

    struct Run
    {
        int exitCode = -1;
        QByteArray out; // standard output
        QByteArray err; // standard error
    };
    // Runs mirax8-cli with args over the demo, env's "NAME=VALUE" added to its environment;
    // fails the test when it does not end in time.
    Run cli(const QStringList &args, const QStringList &env = {}) const;

private:
    QTemporaryDir m_dir;
    QString m_home;
};

} // namespace mirax::test

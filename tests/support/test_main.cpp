// Test programs run under a QApplication (offscreen platform in CTest) so window tests work.
#include <gtest/gtest.h>

#include "base/qt_messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // The same filter as the programs: the build runs every test program to list its cases,
    // and Qt's notes on a missing runtime folder must not reach the terminal there either.
    mirax::installQtMessageFilter();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test program keeps the embedded engine's lock tables in a folder of its own, so a
    // program that dies inside the engine (a test that kills one) cannot stall the others.
    QString base = qEnvironmentVariable("FIREBIRD_LOCK");
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir().mkpath(base);
    QTemporaryDir locks(base + QStringLiteral("/test-XXXXXX"));
    if (locks.isValid())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

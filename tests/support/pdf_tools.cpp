/*
 * Starts Poppler's pdftotext as a child process: once, to learn whether it can be started here,
 * then to read a PDF's text after its structure is checked.
 */
#include "support/pdf_tools.h"

#include "support/pdf_structure.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace mirax::test {

QString pdfToolsMissing()
{
    // The lambda runs once per process and its result is kept in a static, so later calls start
    // nothing.
    static const QString why = [] {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
        if (!p.waitForStarted(10000))
            return p.errorString();
        p.waitForFinished(10000);
        return QString();
    }();
    return why;
}

QByteArray pdfLayoutText(const QString &pdf)
{
    expectSoundPdf(pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // UnknownError means pdftotext ran and failed on its own, so its stderr says why.
        const QString why = p.error() == QProcess::UnknownError
            ? QString::fromLocal8Bit(p.readAllStandardError())
            : p.errorString();
        ADD_FAILURE() << "pdftotext -layout " << qPrintable(pdf) << ": " << qPrintable(why);
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace mirax::test

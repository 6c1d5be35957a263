/*
 * Writes the rendered pages to a PDF in a temporary directory, runs pdfinfo on it and returns the
 * trimmed text after "Page size:". A write or pdfinfo failure, or a 30 second timeout, adds a
 * non-fatal test failure and returns an empty string; output without that line also gives an empty
 * string.
 */
#pragma once
// The page size pdfinfo reads from a PDF of the pages ("841.89 x 595.28 pts (A4)").

#include "report/layout.h"
#include "report/painter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirax::test {

inline QString pdfPageSize(const report::RenderedReport &pages)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    QString error;
    if (!report::writePdf(pages, pdf, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo failed";
        return {};
    }
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Page size:\\s*(.*)")).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace mirax::test

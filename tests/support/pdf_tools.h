#pragma once
// Poppler's command-line tools (pdftotext, pdftoppm, pdfinfo) read back the PDF files we
// write. They are Linux programs: a Windows test program run under Wine cannot start them, and
// the tests that read a PDF back skip there, saying why.

#include <QByteArray>
#include <QString>

// Skips the test where pdftotext cannot be started.
#define MIRAX_SKIP_WITHOUT_PDF_TOOLS()                                                             \
    do {                                                                                           \
        if (const QString why = ::mirax::test::pdfToolsMissing(); !why.isEmpty())                  \
            GTEST_SKIP() << "needs Poppler's pdftotext: " << why.toStdString();                    \
    } while (false)

namespace mirax::test {

// Empty when pdftotext can be started here, else why not (asked once per process).
QString pdfToolsMissing();

// The text `pdftotext -layout` reads from a PDF file, as it prints it (UTF-8, a form feed
// before each page after the first); fails the test and returns nothing where it cannot. Fails
// the test too when the file's structure is broken (pdftotext would repair it unseen).
QByteArray pdfLayoutText(const QString &pdf);

} // namespace mirax::test

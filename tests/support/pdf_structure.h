#pragma once
// The file structure of a PDF checked on its own, byte for byte. Poppler repairs a broken
// cross-reference table without a word (pdftotext reads a document whose every offset is off
// by seven bytes as if nothing were wrong), so reading a PDF back proves nothing about where
// its objects sit; a reader that trusts the table (Acrobat, a printer) shows such a file
// broken or empty.

#include <QByteArray>
#include <QString>

namespace mirax::test {

// Empty when the PDF is sound: a %PDF-1.x header; %%EOF at the end; startxref pointing at a
// classic cross-reference table, followed through /Prev; every in-use entry pointing at
// "N G obj" of its own number and generation, each object closing with endobj, each stream's
// /Length reaching its endstream; the trailer's /Size the size of the table and its /Root an
// object in use. Otherwise what is wrong, naming the offset, object or key.
QString pdfStructureProblem(const QByteArray &pdf);

// The same for a file; fails the test (naming the file) when it is broken or cannot be read,
// and returns whether it is sound.
bool expectSoundPdf(const QString &path);

// expectSoundPdf for every PDF file in a folder (not its subfolders); returns how many it checked.
int expectSoundPdfs(const QString &folder);

} // namespace mirax::test

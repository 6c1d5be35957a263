#pragma once
// The check before hand-in: SAGRES files read back against the record layouts
// (sagres_layout.h). The run checks its staged set with it before publishing, and
// "mirax8-cli check" checks a whole folder.

#include "export/sagres_layout.h"

#include <QString>
#include <QStringList>

namespace mirax::sagres {

struct FileCheck
{
    bool ok = false;
    int records = 0;
    QString fault; // "registro 33: largura 480, esperada 87"; empty when ok
};

// One file against its layout: every record as wide as the layout, ended by CR LF (the budget
// file: one record and no line end), starting with the filler, in Windows-1252 without control
// bytes.
FileCheck checkFile(const QString &path, const RecordLayout &layout);

struct FolderCheck
{
    bool ok = true;
    QStringList lines; // one per file (and one per finished publish)
};

// Every set of the folder (or only `prefix`): the 33 files present and each as checkFile()
// says. Finishes an interrupted publish first and reports it. Hidden entries (staging
// folders) are ignored.
FolderCheck checkFolder(const QString &folder, const QString &prefix = {});

} // namespace mirax::sagres

#pragma once
// The main window's caption and the program's version.

#include <QString>

namespace mirax::app {

// The version CMake gives the project: four numbers joined by ".".
QString VersaoPrograma();

// The main window's caption. The running executable stands for "mirax8.exe": when it exists,
// "ORBE 8.0 - MODULO TCE-PI - Atualizado dia " + its last-write date and time + "   " +
// "Versão : " + version; otherwise "Tribunal de Contas do Estado do Piauí".
QString mainWindowCaption(const QString &executablePath);
QString defaultMainWindowCaption();

} // namespace mirax::app

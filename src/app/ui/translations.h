#pragma once
// Qt's standard dialogs and context menus (file chooser, print dialog, "Desfazer / Recortar /
// Copiar / Colar") in Brazilian Portuguese, whatever the system's locale: the program's own
// texts are Portuguese, and a dialog that switches to English mid-task confuses the user.

#include <QString>

class QCoreApplication;
class QTranslator;

namespace mirax::app {

// Loads Qt's pt_BR translations into the application and returns the installed translator
// (owned by the application); nullptr when none could be found: the windows then keep Qt's
// English texts, which is no reason to stop.
QTranslator *installQtTranslations(QCoreApplication &app);

// The folders searched for qtbase_pt_BR.qm, first match wins.
QStringList qtTranslationFolders();

} // namespace mirax::app

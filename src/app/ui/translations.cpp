#include "app/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mirax::app {

namespace {

// Qt 6 moved the file dialog's kind names to a context its Portuguese catalogue does not
// have yet, so the "Tipo" column of "Salvar PDF" would read "Folder" among Portuguese texts
// ("File Folder" on Windows, where Qt follows the Explorer's word).
class FileKindTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(
        const char *context, const char *source, const char * = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct
        {
            const char *english;
            const char *portuguese;
        } kinds[] = {
            {"Folder", "Pasta"},
            {"File Folder", "Pasta de arquivos"},
            {"Drive", "Unidade"},
            {"File", "Arquivo"},
            {"%1 File", "Arquivo %1"},
            {"Alias", "Atalho"},
            {"Shortcut", "Atalho"},
        };
        for (const auto &k : kinds)
            if (qstrcmp(source, k.english) == 0)
                return QString::fromUtf8(k.portuguese);
        return QString();
    }
};

} // namespace

QStringList qtTranslationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QStringLiteral("/usr/share/qt6/translations")};
}

QTranslator *installQtTranslations(QCoreApplication &app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const QString &folder : qtTranslationFolders()) {
        auto *translator = new QTranslator(&app);
        // qtbase_pt_BR.qm: the strings of Qt's widgets, dialogs and print support.
        if (translator->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            // Asked before the catalogue: it answers only what the catalogue lacks.
            QCoreApplication::installTranslator(new FileKindTexts(translator));
            return translator;
        }
        delete translator;
    }
    return nullptr;
}

} // namespace mirax::app

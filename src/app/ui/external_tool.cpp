/*
 * Finds the external duplicate-supplier tool in the program folder, builds the messages for a
 * missing tool or a failed start, and starts the tool detached.
 */
#include "app/ui/external_tool.h"

#include "platform/process.h"

#include <QDir>
#include <QFileInfo>

namespace mirax::app {

QString duplicateSupplierToolName()
{
    return platform::programFileName(QStringLiteral("VezAroviruvuz"));
}

QString duplicateSupplierToolPath(const QString &programFolder)
{
    QString folder = QDir::fromNativeSeparators(programFolder);
    // After fromNativeSeparators, "C:\ORBE_8" becomes "C:/ORBE_8" and gets a "/". An empty folder
    // adds nothing and leaves just the tool name.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))
        && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // Started by the system as it writes paths ("C:\ORBE_8\VezAroviruvuz.exe" on Windows).
    return QDir::toNativeSeparators(folder + duplicateSupplierToolName());
}

QString duplicateSupplierToolMissingText(const QString &toolPath)
{
    const QFileInfo tool(toolPath);
    // "\r" is the line break in these message texts.
    return QStringLiteral("O arquivo Necessário para Execução do Programa não foi Localizado\r\r")
        + QStringLiteral("Programa: ") + tool.fileName() + QStringLiteral("\r")
        + QStringLiteral("Procurado na pasta: ") + QDir::toNativeSeparators(tool.absolutePath())
        + QStringLiteral("\r\rCopie o programa para essa pasta e tente novamente.");
}

QString duplicateSupplierToolFailedText()
{
    return QStringLiteral("Houve Algum Problema Com o \"Acerta Cadastros Duplicados\" !\r\r"
                          "               Favor Verificar !!!               ");
}

// Does not wait and gives no exit status: true only means the process was started.
bool ExecutaPrograma(const QString &program, const QStringList &arguments)
{
    return platform::startDetached(program, arguments);
}

} // namespace mirax::app

#pragma once
// The external duplicate-supplier tool that the Utilitários menu starts.

#include <QString>
#include <QStringList>

namespace mirax::app {

// The duplicate-supplier tool beside the program: "VezAroviruvuz" (".exe" on Windows); its
// path with the system's separators.
QString duplicateSupplierToolName();
QString duplicateSupplierToolPath(const QString &programFolder);
// The tool was not found at toolPath: the message names the program and the folder where it
// was looked for (the host product's installation brings the tool; no address is made up).
QString duplicateSupplierToolMissingText(const QString &toolPath);
QString duplicateSupplierToolFailedText();

// ExecutaPrograma: starts the program as a new process and does not wait for it. True when
// the process was started.
bool ExecutaPrograma(const QString &program, const QStringList &arguments = {});

} // namespace mirax::app

#include "base/qt_messages.h"

#include <QtGlobal>

namespace mirax {

namespace {

QtMessageHandler g_previous = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && isQuietQtMessage(message))
        return;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

bool isQuietQtMessage(const QString &message)
{
    // Qt falls back to a runtime folder of its own when the session has none (a terminal
    // without a desktop login, the demo, CI); the fallback works, so the warning is noise.
    return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void installQtMessageFilter()
{
    QtMessageHandler previous = qInstallMessageHandler(filterMessage);
    if (previous != filterMessage)
        g_previous = previous;
}

} // namespace mirax

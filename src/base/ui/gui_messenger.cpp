/*
 * Shows messages and questions as modal QMessageBox dialogs. It falls back to StderrMessenger when
 * the platform has no screen. owner picks the dialog's parent. boxIcon maps the program's icon
 * kinds onto QMessageBox icons.
 */
#include "base/ui/gui_messenger.h"

#include <QApplication>
#include <QMessageBox>

namespace mirax {

namespace {
QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        // None and any value without a case fall through to NoIcon.
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QWidget *GuiMessenger::owner() const
{
    // m_parent is a QPointer, so a destroyed parent reads as null here and the box goes over the
    // active window instead.
    if (m_parent)
        return m_parent;
    return QApplication::activeWindow();
}

bool GuiMessenger::headless()
{
    // Only the "offscreen" and "minimal" platform names count as headless.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void GuiMessenger::show(const QString &title, const QString &text, MessageIcon icon)
{
    // A box without a caption of its own carries the application's title.
    const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
    if (headless()) {
        // The caption already holds the application's title, so stderr shows the same caption a
        // box would.
        StderrMessenger().show(caption, text, icon);
        return;
    }
    QMessageBox box(boxIcon(icon), caption, messageLines(text), QMessageBox::Ok, owner());
    box.exec();
}

bool GuiMessenger::ask(const QString &title, const QString &text)
{
    // Unlike show, the title is passed on as given, with no application-title fallback.
    if (headless())
        return StderrMessenger(false).ask(title, text);
    QMessageBox box(QMessageBox::Question, title, messageLines(text),
        QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::Yes);
    // Only the Yes button gives true; any other way of closing the box gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace mirax

#pragma once
// Messages of the desktop module: modal message boxes over the active window.

#include "base/messages.h"

#include <QPointer>
#include <QWidget>

namespace mirax {

class GuiMessenger : public Messenger
{
public:
    // Boxes are shown over parent, or over the active window when there is none.
    explicit GuiMessenger(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget *parent) { m_parent = parent; }

    // The box carries title as its caption, the application's title when title is empty;
    // MessageIcon::None gives a box without an icon, with an OK button only.
    void show(const QString &title, const QString &text, MessageIcon icon) override;
    bool ask(const QString &title, const QString &text) override;

    // Without a screen (offscreen or minimal platform) nobody could answer a box: messages go
    // to stderr and questions are answered no.
    static bool headless();

private:
    QWidget *owner() const;
    QPointer<QWidget> m_parent;
};

} // namespace mirax

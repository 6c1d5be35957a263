/*
 * A frameless, slightly transparent tool window with an icon, a bold "Calculando relatório" label
 * and a hidden note line, shown while a report is computed. showNow centres it on the primary
 * screen and forces it to paint before the caller starts blocking work. setNote shows or hides the
 * note and resizes the window to fit.
 */
#include "annexes/ui/frm_aguarde.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace mirax::annexes {

Tfrmaguarde::Tfrmaguarde(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmaguarde"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    // Opacity is 230 of 255, about 90 %.
    setWindowOpacity(230.0 / 255.0);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 16, 24, 16);
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    layout->addWidget(picture);
    auto *label = new QLabel(QStringLiteral("Calculando relatório"), this);
    label->setObjectName(QStringLiteral("lblAguarde"));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    label->setFont(f);
    auto *note = new QLabel(this);
    note->setObjectName(QStringLiteral("lblAviso"));
    note->setWordWrap(true);
    note->setMaximumWidth(360);
    note->hide();
    auto *texts = new QVBoxLayout;
    texts->addWidget(label);
    texts->addWidget(note);
    layout->addLayout(texts);
    adjustSize();
}

void Tfrmaguarde::showNow()
{
    // When there is no primary screen, the window keeps its position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    repaint();
    // repaint paints at once, and processEvents lets the window system show the window without
    // letting user input reach other widgets while the work runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tfrmaguarde::setNote(const QString &text)
{
    // The note is found by its object name. Empty text hides it again, and adjustSize shrinks the
    // window back to fit.
    auto *note = findChild<QLabel *>(QStringLiteral("lblAviso"));
    note->setText(text);
    note->setVisible(!text.isEmpty());
    adjustSize();
}

} // namespace mirax::annexes

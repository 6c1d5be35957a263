#include "base/ui/window_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace mirax {

int captionWidth(const QWidget *window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.15);
    const int text = QFontMetrics(font).horizontalAdvance(window->windowTitle());
    // Window icon, minimise, maximise and close buttons and the title bar's own margins.
    const int button = std::max(24, QFontMetrics(font).height() + 10);
    return text + 4 * button + 24;
}

void keepCaptionWhole(QWidget *window)
{
    const int need = captionWidth(window);
    if (window->minimumWidth() < need)
        window->setMinimumWidth(need);
    if (window->width() < need)
        window->resize(need, window->height());
}

namespace {

// Just after the last character typed: the blanks before it stay reachable, so a hole left by
// a deleted digit can be filled again.
int firstFreePosition(const QLineEdit *edit)
{
    const QString mask = edit->inputMask();
    QChar blank = QLatin1Char(' ');
    const qsizetype semicolon = mask.lastIndexOf(QLatin1Char(';'));
    if (semicolon >= 0 && semicolon + 1 < mask.size())
        blank = mask.at(semicolon + 1);
    const QString shown = edit->displayText();
    qsizetype end = shown.size();
    while (end > 0 && shown.at(end - 1) == blank)
        --end;
    return int(end);
}

} // namespace

void startTypingAtFirstFreePosition(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit](int, int position) {
        if (edit->inputMask().isEmpty() || edit->hasSelectedText())
            return;
        const int free = firstFreePosition(edit);
        if (position > free)
            edit->setCursorPosition(free);
    });
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #1F3F4A; }"));
    return label;
}

} // namespace mirax

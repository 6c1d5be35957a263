#pragma once
// Window widths that keep a window's caption and a masked edit's typing whole.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace mirax {

// The width a window needs to show its caption whole in a title bar: the caption in a bold
// face a little larger than the application's (title bars often use one), plus room for the
// window icon and the title bar's buttons.
int captionWidth(const QWidget *window);

// Makes the window at least captionWidth wide, now and whenever its layout would narrow it.
void keepCaptionWhole(QWidget *window);

// Typing into a masked edit starts at its first free position: a click beyond it (into the
// blanks of an empty or half-filled code) puts the cursor there instead of in the middle, where
// the digits typed last would fall off the mask's end.
void startTypingAtFirstFreePosition(QLineEdit *edit);

// The bold caption of a field on a page ("Mês de Referência:").
QLabel *fieldLabel(const QString &text, QWidget *parent);

} // namespace mirax

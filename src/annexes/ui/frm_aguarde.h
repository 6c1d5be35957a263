#pragma once
// The wait window shown while an annex is computed: "Calculando relatório".

#include <QWidget>

namespace mirax::annexes {

class Tfrmaguarde : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmaguarde(QWidget *owner = nullptr);
    // Shows the window and paints it at once, before the work starts.
    void showNow();
    // A line under the caption (what the annex writes to the database); empty hides it.
    void setNote(const QString &text);
};

} // namespace mirax::annexes

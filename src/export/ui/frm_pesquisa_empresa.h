#pragma once
// Entity lookup of the SAGRES page: the accounting entities by name with their SAGRES UG code.

#include "base/db/database.h"
#include "base/entities.h"

#include <QDialog>
#include <QStyledItemDelegate>

#include <vector>

class QTreeWidget;
class QPushButton;

namespace mirax::sagres {

// The look shared by the lookup lists: alternating row colours, a gold selection, white
// Arial titles on dark teal.
class LookupGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QColor oddRowColor() { return QColor(0xEF, 0xEF, 0xE6); }
    static QColor evenRowColor() { return QColor(0xF7, 0xF7, 0xEF); }
    static QColor selectedColor() { return QColor(0xF7, 0xDE, 0x9C); }
    static QColor titleColor() { return QColor(0x33, 0x62, 0x73); }
    // The background of a row (0-based index; the first row counts as odd-numbered).
    static QColor rowColor(int row, bool selected);
    // Applies the palette, title style and this delegate to a list.
    static void apply(QTreeWidget *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};

class TFrmPesquisaEmpresa : public QDialog
{
    Q_OBJECT
public:
    // Reads the entities from the connection (cdsLocEmpresa); a database error propagates.
    explicit TFrmPesquisaEmpresa(mirax::db::Connection &connection, QWidget *parent = nullptr);

    // The chosen row's column by name, without regard to case (EMPRESA, NOME, CODAUDESP).
    QString value(const QString &column) const;
    int rowCount() const;

    QTreeWidget *gridpesquisa = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnVoltar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okClick();
    std::vector<mirax::EntityRow> m_rows;
};

} // namespace mirax::sagres

#pragma once
// Relates each fund link of the accounting product to its SAGRES fund-source code.

#include "mapping/fund_relations.h"
#include "mapping/ui/relation_dialog.h"

class QTableView;

namespace mirax::mapping {

class TFrmRelacionarFonte : public RelationDialog
{
    Q_OBJECT
public:
    explicit TFrmRelacionarFonte(const MappingContext &context, QWidget *parent = nullptr);

    FundRelations &relations() { return m_relations; }

    QTableView *wwDBGrid1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;

    void FormShow() override;
    void btnOKClick();
    // F1: picks the SAGRES code of the current row from list "01".
    void relacionar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FundRelations m_relations;
};

} // namespace mirax::mapping

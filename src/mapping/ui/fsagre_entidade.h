/*
 * Declares a RelationDialog that owns its EntityCodes, exposes them through relations() and keeps
 * the widgets its constructor builds. FormShow runs on the first showing and btnOKClick on OK.
 */
#pragma once
// The SAGRES managing-unit code (CODAUDESP) of each accounting entity.

#include "mapping/entity_codes.h"
#include "mapping/ui/relation_dialog.h"

class QTableView;

namespace mirax::mapping {

class TFSagreEntidade : public RelationDialog
{
    Q_OBJECT
public:
    explicit TFSagreEntidade(const MappingContext &context, QWidget *parent = nullptr);

    EntityCodes &relations() { return m_relations; }

    QLabel *pNome = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;

    void FormShow() override;
    void btnOKClick();

private:
    EntityCodes m_relations;
};

} // namespace mirax::mapping

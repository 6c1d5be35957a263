#pragma once
// Package information: the modules loaded in the process, what each one holds and needs.

#include <QDialog>

class QTreeWidget;

namespace mirax::app {

class TFrmPackage : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPackage(QWidget *parent = nullptr);
    // Rebuilds the tree from the modules loaded now.
    void refresh();

    QTreeWidget *TreeView1 = nullptr;
};

} // namespace mirax::app

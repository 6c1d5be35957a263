#include "app/ui/frm_package.h"

#include "platform/loaded_modules.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirax::app {

TFrmPackage::TFrmPackage(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPackage"));
    setWindowTitle(QStringLiteral("Package Information"));
    resize(560, 480);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);
    refresh();
    // Esc closes the window: QDialog rejects on Escape.
}

void TFrmPackage::refresh()
{
    TreeView1->clear();
    for (const auto &module : mirax::loadedModules()) {
        const QFileInfo file(module.path);
        auto *top = new QTreeWidgetItem(TreeView1, {file.fileName()});

        // A shared object holds itself, under its SONAME when it has one; the executable is
        // the main unit.
        auto *contains = new QTreeWidgetItem(top, {QStringLiteral("Contains")});
        const QString unit
            = module.dynamic.soname.isEmpty() ? file.fileName() : module.dynamic.soname;
        new QTreeWidgetItem(contains,
            {unit + QStringLiteral(" (")
                + (module.isExecutable ? QStringLiteral("Main Unit ")
                                       : QStringLiteral("Package Unit "))
                + QStringLiteral(")")});

        auto *requires_ = new QTreeWidgetItem(top, {QStringLiteral("Requires")});
        for (const QString &needed : module.dynamic.needed)
            new QTreeWidgetItem(requires_, {needed});

        // The path as the user's system writes it ("C:\ORBE_8\mirax8.exe" on Windows).
        const QString path = QDir::toNativeSeparators(module.path);
        new QTreeWidgetItem(top,
            {QStringLiteral("Description: ")
                + (module.version.isEmpty()
                        ? path
                        : module.version + QStringLiteral(" (") + path + QLatin1Char(')'))});
    }
}

} // namespace mirax::app

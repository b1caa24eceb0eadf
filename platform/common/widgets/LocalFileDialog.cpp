#include "LocalFileDialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace {
constexpr int kNameColumn = 0;
}  // namespace

QFileDialog* LocalFileDialog::Make(QWidget* parent, const QString& caption, const QString& folder) {
    auto* dialog = new QFileDialog(parent, caption, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->resize(kWidth, kHeight);
    // The toolkit sizes the columns for short samples ("128.88 GB"), which cuts "193 bytes" and
    // a date with its year; the columns follow what they show instead.
    if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column,
                                         column == kNameColumn ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    return dialog;
}

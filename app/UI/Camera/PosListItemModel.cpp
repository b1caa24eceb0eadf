/*
 * Replaces the standard item flags, so that items cannot be edited, dragged or dropped on.
 */
#include "PosListItemModel.h"

PosListItemModel::PosListItemModel(QObject* parent) : QStandardItemModel(parent) {}

PosListItemModel::~PosListItemModel() = default;

Qt::ItemFlags PosListItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

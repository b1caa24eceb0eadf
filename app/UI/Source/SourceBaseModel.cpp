/*
 * Supplies the drag data of source lists. When a view starts a drag it asks mimeData for the row's
 * SurfaceItem in serialized form, and the model then resets that row's mouse state through its own
 * signal.
 */
#include "SourceBaseModel.h"

#include <QDataStream>
#include <QMimeData>

#include "CommonApi.h"
#include "SourceRoles.h"

SourceBaseModel::SourceBaseModel(QObject* parent) : QStandardItemModel(parent) {
    connect(this, &SourceBaseModel::mineDataSended, this, &SourceBaseModel::OnMimeDataSended);
}

QMimeData* SourceBaseModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first index is used. Returning null makes the view start no drag, which is how
    // items of type -1 and directories are kept in place.
    if (indexes.isEmpty()) return nullptr;
    const QModelIndex first = indexes.first();
    const SurfaceItem item = first.data(SourceRole::Surface).value<SurfaceItem>();
    if (item.GetType() == -1) return nullptr;
    if (item.GetType() == 7 && first.data(SourceRole::Photo).value<PhotoModel>().GetIsDir()) return nullptr;
    QMimeData* mime = SurfaceMimeData(item);
    // The signal is const, so this const method can still lead to the setData call in the slot. On
    // the model's own thread the slot runs before mimeData returns.
    emit mineDataSended(first);
    return mime;
}

QMimeData* SourceBaseModel::SurfaceMimeData(const SurfaceItem& item) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << item;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kSurfaceMimeType), bytes);
    return mime;
}

Qt::ItemFlags SourceBaseModel::flags(const QModelIndex&) const {
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

QStringList SourceBaseModel::mimeTypes() const { return {QString::fromLatin1(kSurfaceMimeType)}; }

// The row loses its pressed look once its drag starts.
void SourceBaseModel::OnMimeDataSended(const QModelIndex& index) {
    if (index.isValid()) setData(index, 0, SourceRole::MouseState);
}

/*
 * Holds the classroom tiles as standard items, with the classroom itself under MemberRole and its
 * id as the display text. Starting a drag makes the view call mimeData(), which packs the
 * classroom into bytes that Unpack() reads back, then signals the index so that the tile's pressed
 * state is cleared.
 */
#include "MemberBaseModel.h"

#include <QDataStream>
#include <QMimeData>

#include "OLCRAttendClassCompare.h"

const char MemberBaseModel::kMimeType[] = "custom/olcrmember";

MemberBaseModel::MemberBaseModel(QObject* parent) : QStandardItemModel(parent) {
    // mimeData() is const and cannot call setData() itself; this connection to the model's own
    // slot does it instead.
    connect(this, &MemberBaseModel::mineDataSended, this, &MemberBaseModel::OnDataSended);
}

Qt::ItemFlags MemberBaseModel::flags(const QModelIndex&) const {
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

QStringList MemberBaseModel::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QMimeData* MemberBaseModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    // Only the first index travels, even when several are passed.
    const QModelIndex first = indexes.first();
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(kMimeType), Pack(Member(first)));
    emit mineDataSended(first);
    return data;
}

OLCRAttendClass MemberBaseModel::Member(const QModelIndex& index) {
    const QVariant value = index.data(MemberRole);
    if (value.canConvert<OLCRAttendClass>()) return value.value<OLCRAttendClass>();
    return OLCRAttendClass();
}

QModelIndex MemberBaseModel::FindRow(const QString& eduUuid) const {
    // Without this, an empty id would match the first row that has no display text.
    if (eduUuid.isEmpty()) return QModelIndex();
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex i = index(row, 0);
        if (i.data(Qt::DisplayRole).toString() == eduUuid) return i;
    }
    return QModelIndex();
}

QByteArray MemberBaseModel::Pack(const OLCRAttendClass& member) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << member;
    return bytes;
}

OLCRAttendClass MemberBaseModel::Unpack(const QByteArray& bytes) {
    OLCRAttendClass member;
    QDataStream in(bytes);
    in >> member;
    return member;
}

void MemberBaseModel::OnDataSended(const QModelIndex& index) {
    // A tile that starts a drag is no longer pressed.
    if (index.isValid() && index.model() == this) setData(index, kMouseNone, MouseStateRole);
}

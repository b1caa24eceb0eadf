/*
 * Serves a private copy of the data center's cloud disks as a flat list with one column. The copy
 * is taken on construction and replaced as a whole on each status notification, so rows stay
 * consistent between two resets.
 */
#include "DiskItemModel.h"

#include "DataCenter.h"
#include "KRNotificationCenter.h"
#include "OVManager.h"

namespace {
const char kDiskStatusUpdate[] = "disk status update";

QList<DiskInfo> CloudDisks() { return OVManager::ShareInstance()->GetDataCenter()->GetCloudDisks(); }
}  // namespace

DiskItemModel::DiskItemModel(QObject* parent) : QAbstractItemModel(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kDiskStatusUpdate);
    m_disks = CloudDisks();
}

DiskItemModel::~DiskItemModel() { KRNotificationCenter::DefaultCenter()->RemoveObserver(this); }

QModelIndex DiskItemModel::index(int row, int column, const QModelIndex& parent) const {
    // Items have no children, so a valid parent yields no index here and zero rows and columns
    // below.
    if (parent.isValid() || row < 0 || row >= m_disks.size() || column != 0) return QModelIndex();
    return createIndex(row, column);
}

QModelIndex DiskItemModel::parent(const QModelIndex&) const { return QModelIndex(); }

int DiskItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_disks.size(); }

int DiskItemModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant DiskItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_disks.size()) return QVariant();
    const DiskInfo& disk = m_disks.at(index.row());
    if (role == Qt::DisplayRole) return disk.DisplayName();
    if (role == DiskRole) return QVariant::fromValue(disk);
    return QVariant();
}

void DiskItemModel::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kDiskStatusUpdate) return;
    // The list may change only between these two calls; the reset makes views drop their old
    // indexes, the current one included, so a choice does not survive an update.
    beginResetModel();
    m_disks = CloudDisks();
    endResetModel();
}

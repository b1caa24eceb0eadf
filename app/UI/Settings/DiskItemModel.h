#pragma once

#include <QAbstractItemModel>
#include <QList>

#include "DiskInfo.h"
#include "KRNotification.h"

// The cloud disks that the box can add, as the box last reported them; reset on every disk update.
class DiskItemModel : public QAbstractItemModel, public KRNotificationCallback {
    Q_OBJECT
public:
    static constexpr int DiskRole = 256;

    explicit DiskItemModel(QObject* parent = nullptr);
    ~DiskItemModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void OnReceiveNotification(const KRNotification& notification) override;

private:
    QList<DiskInfo> m_disks;
};

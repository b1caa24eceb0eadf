#pragma once

#include <QStandardItemModel>

#include "CloudMenuItemType.h"

// The six entries of the cloud space menu, in their order: all files, pictures, videos, audio,
// documents and the transfer list. Roles: 258 the entry's CloudMenuItemType, 257 the badge count
// (only the transfer list carries one; unset means 0).
class CloudSpaceMenuModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kBadgeRole = Qt::UserRole + 1;
    static constexpr int kTypeRole = Qt::UserRole + 2;

    explicit CloudSpaceMenuModel(QObject* parent = nullptr);

    // The first row of that type (-1 when there is none).
    int RowOf(CloudMenuItemType type) const;
};

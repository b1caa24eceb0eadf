#pragma once

#include <QStandardItemModel>

#include "CommonApi.h"

// The tiles of the device groups page: one Group per row, with the box's group status.
class GroupListItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kStatusRole = 5;
    static constexpr int kTileStateRole = 257;
    static constexpr int kDeleteStateRole = 258;
    static constexpr int kRenameStateRole = 259;

    explicit GroupListItemModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}

    int Status() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    // Replaces the rows with list, each marked with the present status.
    void SetGroups(const QList<Group>& list);
    Group GroupAt(int row) const;

private:
    int m_status = -1;
};

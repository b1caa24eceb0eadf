#pragma once

#include <QModelIndex>
#include <QStandardItemModel>

#include "CommonApi.h"

class QMimeData;

// The classroom tiles of an online lesson: one item per classroom, its uuid as display text, its
// last thumbnail as decoration, the record, whether it is selected and the pointer state.
class MemberBaseModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Roles {
        MemberRole = 260,
        SelectedRole = 262,
        MouseStateRole = 263,
    };
    // Pointer states of MouseStateRole.
    static constexpr int kMouseNone = 0;
    static constexpr int kMousePressed = 0x10;
    static constexpr int kMouseHovered = 0x20;
    static const char kMimeType[];

    explicit MemberBaseModel(QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // Packs the first index's classroom only.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // The record of an index (an empty one when the role holds something else).
    static OLCRAttendClass Member(const QModelIndex& index);
    // The row whose uuid is exactly eduUuid (uuids are compared case-sensitively), or an invalid index.
    QModelIndex FindRow(const QString& eduUuid) const;
    // The bytes of the drag format and back.
    static QByteArray Pack(const OLCRAttendClass& member);
    static OLCRAttendClass Unpack(const QByteArray& bytes);

signals:
    void mineDataSended(QModelIndex indexe) const;

private:
    void OnDataSended(const QModelIndex& index);
};

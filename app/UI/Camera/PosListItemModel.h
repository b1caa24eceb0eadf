#pragma once

#include <QStandardItemModel>

// The preset-position grid's model: role 257 holds the CameraPosition, role 258 the mouse state
// the delegate writes (16 hovered or released, 32 pressed). Items are only selectable.
class PosListItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role { PositionRole = Qt::UserRole + 1, MouseStateRole = Qt::UserRole + 2 };
    enum MouseState { MOUSE_HOVER = 16, MOUSE_PRESSED = 32 };

    explicit PosListItemModel(QObject* parent = nullptr);
    ~PosListItemModel() override;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

#pragma once

#include <QStandardItemModel>

// The rows of the camera grid: one item a camera, its record and small cell states in user roles.
class SettingCameraListModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role {
        CameraRole = Qt::UserRole + 1,   // 257: the CameraItem
        ButtonStateRole,                 // 258: 0 normal, 1 hovered, 2 pressed
        UuidRole,                        // 259: the camera's uuid (key of pictures and choices)
        ChoiceNumberRole,                // 260: 1-based position in the owner's choice, as text
        ChosenRole,                      // 261: whether the camera is chosen
    };
    enum ButtonState { BUTTON_NORMAL = 0, BUTTON_HOVER = 1, BUTTON_PRESSED = 2 };

    explicit SettingCameraListModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}
};

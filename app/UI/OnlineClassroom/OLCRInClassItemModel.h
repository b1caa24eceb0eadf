#pragma once

#include <QStandardItemModel>

// The rows of the in-class room: one item per attending classroom.
class OLCRInClassItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;

    enum Roles {
        InfoRole = 257,      // the OLCRInClassInfo
        MicStateRole = 258,  // the microphone button: 0 normal, 1 under the mouse, 2 pressed
    };
};

#pragma once

#include <QStandardItemModel>

// The cells of the write-board window: one single-column row per shown answer, its text the
// student's account id, its decoration the cell picture and its size hint the cell size.
class QuestionWriteModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role {
        AnswerRole = Qt::UserRole + 1,     // HDKTStudentAnswerData
        CastStateRole = Qt::UserRole + 2,  // cast icon: 0 normal, 1 hovered or just released, 2 pressed
        HighlightRole = Qt::UserRole + 3,  // the answer's Highlighted flag
        SelectedRole = Qt::UserRole + 4,   // selected in compare mode
        AvatarRole = Qt::UserRole + 7      // the student's head image
    };
    using QStandardItemModel::QStandardItemModel;
};

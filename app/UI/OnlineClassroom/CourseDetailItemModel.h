#pragma once

#include <QStandardItemModel>

// The rows of the lesson statistics' grid: one header row, then one card per question.
class CourseDetailItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = 257,    // 0 the header row, 1 a question card
        DataRole = 258,    // the header's title, or the card's HDKTLessonQuestionData
        KeyRole = 259,     // the card's picture key (the lesson question id)
        NumberRole = 260,  // the card's number
    };
    enum Kind { KindHeader = 0, KindQuestion = 1 };

    using QStandardItemModel::QStandardItemModel;
};

#pragma once

#include <QStandardItemModel>

// The students behind the pressed bars: one title row per answer record, then its students.
class AnswerSelectModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;

    // Item roles of the rows.
    static constexpr int kTitleRole = Qt::UserRole + 1;    // 257: 1 on a title row
    static constexpr int kDataRole = Qt::UserRole + 2;     // 258: caption, or the student's answer
    static constexpr int kAnswerRole = Qt::UserRole + 3;   // 259: the values the filter matches
};

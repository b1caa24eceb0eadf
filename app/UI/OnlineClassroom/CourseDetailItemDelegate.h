#pragma once

#include <QStyledItemDelegate>

#include "CommonApi.h"

// Paints the lesson statistics' grid: the header row's title and each question card (its stem
// picture, number badge, question type and result line).
class CourseDetailItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderWidth = 800;
    static constexpr int kHeaderHeight = 30;
    static constexpr int kCardWidth = 400;
    static constexpr int kCardHeight = 265;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The name of a question type; empty for an unknown one.
    QString TypeName(int type) const;
    // The card's result line in area.
    void DrawResult(QPainter* painter, const HDKTLessonQuestionData& question, const QRect& area) const;
    // The result line's text (what DrawResult draws), and whether it is drawn as a warning.
    static QString ResultText(const HDKTLessonQuestionData& question, bool* warning = nullptr);
};

#pragma once

#include <QStyledItemDelegate>

#include "CommonApi.h"

// A member classroom's card: its number, school, classes, signed-in ratio and connection status.
class ClassroomItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kWidth = 140;
    static constexpr int kHeight = 100;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The class line: the user name without classes, else each class's grade and name.
    static QString ClassLine(const OLCRAttendClass& member);
    // The status badge's text id.
    static int StatusTextId(int status);
};

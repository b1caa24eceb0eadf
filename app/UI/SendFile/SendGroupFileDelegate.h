#pragma once

#include <QStyledItemDelegate>

#include "SendFileMemberInfo.h"

// A group's row of the send dialog: its name and either its progress, its failure or its success.
class SendGroupFileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kNameWidth = 100;
    static constexpr int kFailureCode = 110;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kRowHeight);
    }

    // What a progress row shows: the percentage of its bar and its text.
    static void Progress(const SendFileMemberInfo& info, int* percent, QString* text);
    // The text id of a finished row.
    static int ResultTextId(const SendFileMemberInfo& info);
};

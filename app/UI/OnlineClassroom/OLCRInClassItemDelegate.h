#pragma once

#include <QStyledItemDelegate>

#include "CommonApi.h"

// Paints a row of the in-class room (state, badge, school, classes, microphone) and reports
// clicks on the microphone.
class OLCRInClassItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit OLCRInClassItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static OLCRInClassInfo Info(const QModelIndex& index);
    // The row's microphone is drawn (and clickable): a member classroom's row while this
    // classroom leads the lesson.
    static bool ShowsMic(const OLCRInClassInfo& info);
    // The picture of the row's microphone for its button state and whether the mouse is over it.
    static QString MicPicture(const OLCRInClassInfo& info, int buttonState, bool mouseOver);
    // The row's tool tip: what its microphone shows and what a click does (empty without one).
    static QString MicTip(const OLCRInClassInfo& info);
    // The second line: the classes, or the user name without classes.
    static QString ClassLine(const OLCRInClassInfo& info);
    // The badge: the master's label or the member's number.
    static QString BadgeText(const OLCRInClassInfo& info);
    static QRect RowRect(const QRect& itemRect);
    static QRect MicRect(const QRect& itemRect);

    static constexpr int kWidth = 452;
    static constexpr int kHeight = 78;

signals:
    void micControl(QModelIndex index);
};

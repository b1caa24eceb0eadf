#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QString>

class QAbstractItemView;
class QWidget;

// The tooltip that a widget or a view shows, as the user gets it: the widget is asked for its
// tooltip the way hovering asks, and the shown tip is read back and hidden again.
struct ShownToolTip {
    bool shown = false;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// The tip over one of the view's rows.
ShownToolTip ToolTipOver(QAbstractItemView* view, const QModelIndex& index);
// The tip of the widget under the point `at` of `widget` (its parents answer where it has none).
ShownToolTip ToolTipAt(QWidget* widget, const QPoint& at);

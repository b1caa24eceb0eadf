#pragma once

#include <QModelIndex>
#include <QString>

class QAbstractItemView;

// The tooltip that a view shows over one of its rows, as the user gets it: the view is asked for
// the row's tooltip the way hovering asks, and the shown tip is read back and hidden again.
struct ShownToolTip {
    bool shown = false;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

ShownToolTip ToolTipOver(QAbstractItemView* view, const QModelIndex& index);

/*
 * Paints source rows and tracks the mouse over them. Mouse events become a state code stored in
 * the model under SourceRole::MouseState, and painting code can read it back from the index.
 * Subclasses supply the drawing through PaintItem and may override the state codes and the picture
 * area.
 */
#include "SourceBaseDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "SourceRoles.h"

SourceBaseDelegate::SourceBaseDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void SourceBaseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    // Saving and restoring lets PaintItem change pen, clip or transform without affecting the next
    // row.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    PaintItem(painter, option, index);
    painter->restore();
}

QSize SourceBaseDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

bool SourceBaseDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (model && index.isValid() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
        const int state = index.data(SourceRole::MouseState).toInt();
        int code = checkSourceState(state, event, model, option.rect, index);
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        // A code of 0 means that checkSourceState left the choice open. Over the picture a press
        // gives Pressed, a move keeps Pressed only if it was already set, and a release gives
        // Hovered. Over the name strip the code stays 0, which clears the state.
        if (code == 0 && PictureRect(option.rect, index).contains(pos)) {
            const bool pressed = type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && (state & SourceMouse::Pressed));
            code = pressed ? SourceMouse::Pressed : SourceMouse::Hovered;
        }
        model->setData(index, code, SourceRole::MouseState);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QRect SourceBaseDelegate::PictureRect(const QRect& rect, const QModelIndex&) const {
    return rect.adjusted(0, 0, 0, -kSourceNameHeight);
}

void SourceBaseDelegate::PaintItem(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}

int SourceBaseDelegate::checkSourceState(int, QEvent*, QAbstractItemModel*, const QRect&, const QModelIndex&) { return 0; }

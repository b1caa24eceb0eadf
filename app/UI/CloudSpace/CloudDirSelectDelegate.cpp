/*
 * Paints the rows of the folder picker and follows the mouse over them. The two halves meet in the
 * model: editorEvent writes a row's pointer state under kPointerRole, and paint reads it back to
 * choose the background. Both cut the same pixel off the top of the row, so the area that reacts
 * is the area that is filled.
 */
#include "CloudDirSelectDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "CloudDirSelectModel.h"
#include "CommonTool.h"
#include "KRTheme.h"

QSize CloudDirSelectDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

void CloudDirSelectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QRect r = option.rect;
    r.setTop(r.top() + 1);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const int state = index.data(CloudDirSelectModel::kPointerRole).toInt();
    // The view sends a row no event when the pointer leaves it, so its state may still be 1 or 2;
    // State_MouseOver is therefore asked first.
    if (!(option.state & QStyle::State_MouseOver))
        painter->fillRect(r, KRTheme::Color("surface"));
    else if (state == 1)
        painter->fillRect(r, KRTheme::Color("surface-alt"));
    else if (state == 2)
        painter->fillRect(r, KRTheme::Color("line"));
    const CloudFileItem folder = index.data(CloudDirSelectModel::kRecordRole).value<CloudFileItem>();
    painter->drawPixmap(QRect(r.left() + 20, r.top() + 8, 31, 23), CommonTool::GetCloudFileIconByType(folder.GetFileType()));
    if (index.row() > 0) {
        painter->setPen(KRTheme::Color("line"));
        painter->drawLine(r.topLeft(), r.topRight());
    }
    QFont font = painter->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    // The name starts 10 pixels after the icon (20 + 31 + 10 = 61) and ends 20 before the right
    // edge: in a row 500 wide it spans 61 to 480.
    painter->drawText(QRect(r.left() + 61, r.top() + 8, r.width() - 81, 23), Qt::AlignLeft | Qt::AlignTop,
                      folder.GetName());
    painter->restore();
}

bool CloudDirSelectDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    QRect r = option.rect;
    r.setTop(r.top() + 1);
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
        const bool inside = r.contains(static_cast<QMouseEvent*>(event)->pos());
        const int old = index.data(CloudDirSelectModel::kPointerRole).toInt();
        int state = 0;
        if (type == QEvent::MouseButtonPress)
            state = inside ? 2 : 0;
        else if (type == QEvent::MouseButtonRelease)
            state = inside ? 1 : 0;
        else
            state = inside ? (old == 2 ? 2 : 1) : 0;
        model->setData(index, state, CloudDirSelectModel::kPointerRole);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

/*
 * Draws each row from the model's entry and press state, and turns mouse events into that state.
 * editorEvent() writes the press value into the model, the model's change signal makes the view
 * repaint, and paint() reads the value back to choose the background. Drawing and hit testing
 * share RowRect(), so the strip that changes colour is the one that reacts to the mouse.
 */
#include "WQLBImportFileDelegate.h"

#include <QColor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "WQLBImportFileModel.h"

namespace {
const char kHoverColour[] = "#F1F1F1";
const char kPressedColour[] = "#DDDDDD";
const char kSurfaceColour[] = "#FFFFFF";
const char kLineColour[] = "#DDDDDD";
const char kTextColour[] = "#333333";
constexpr int kTextPixelSize = 12;
}  // namespace

WQLBImportFileDelegate::WQLBImportFileDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Only the top edge moves: an option at top 40 and 40 high gives a row at top 41 and 39 high.
QRect WQLBImportFileDelegate::RowRect(const QRect& option) { return option.adjusted(0, 1, 0, 0); }

QRect WQLBImportFileDelegate::IconRect(const QRect& option) {
    const QRect row = RowRect(option);
    // 8 pixels above, 23 of picture and 8 below fill the 39-pixel row exactly.
    return QRect(row.left() + 20, row.top() + 8, 31, 23);
}

QRect WQLBImportFileDelegate::TextRect(const QRect& option) {
    const QRect row = RowRect(option);
    // 61 is the 20-pixel margin, the 31-pixel picture and a 10-pixel gap; 81 adds 20 pixels kept
    // free on the right, so a 300-pixel row leaves 219 for the name.
    return QRect(row.left() + 61, row.top() + 8, row.width() - 81, 23);
}

QSize WQLBImportFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

void WQLBImportFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect row = RowRect(option.rect);
    // The press value counts only with the mouse over the row, so a value left behind on a row the
    // mouse has gone from does not colour it.
    if (option.state & QStyle::State_MouseOver) {
        const int press = index.data(WQLBImportFileModel::kPressRole).toInt();
        if (press == kPressHover) painter->fillRect(row, QColor(kHoverColour));
        else if (press == kPressDown) painter->fillRect(row, QColor(kPressedColour));
    } else {
        painter->fillRect(row, QColor(kSurfaceColour));
    }
    const FileInfo entry = index.data(WQLBImportFileModel::kEntryRole).value<FileInfo>();
    const QPixmap picture(entry.IsDir() ? QStringLiteral(":/wqlb_class_import_dir.png")
                                        : QStringLiteral(":/wqlb_class_import_excel.png"));
    painter->drawPixmap(IconRect(option.rect), picture);
    if (index.row() > 0) {
        painter->setPen(QColor(kLineColour));
        painter->drawLine(row.topLeft(), row.topRight());
    }
    QFont font = option.font;
    font.setPixelSize(kTextPixelSize);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(QColor(kTextColour));
    const QRect text = TextRect(option.rect);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}

bool WQLBImportFileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    const int role = WQLBImportFileModel::kPressRole;
    const QRect row = RowRect(option.rect);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const bool inside = row.contains(static_cast<QMouseEvent*>(event)->pos());
            model->setData(index, inside ? kPressDown : kPressNone, role);
            break;
        }
        case QEvent::MouseButtonRelease: {
            const bool inside = row.contains(static_cast<QMouseEvent*>(event)->pos());
            model->setData(index, inside ? kPressHover : kPressNone, role);
            break;
        }
        case QEvent::MouseMove: {
            const bool inside = row.contains(static_cast<QMouseEvent*>(event)->pos());
            const int now = index.data(role).toInt();
            // A move inside the row keeps 2 and turns 0 into 1, and one outside gives 0; a move
            // never starts a press.
            model->setData(index, inside ? (now == kPressDown ? kPressDown : kPressHover) : kPressNone, role);
            break;
        }
        default: break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

/*
 * Draws a cloud file as a list row or a grid cell and turns a mouse release on its tick box into
 * btnClicked. LayoutOf is the one source of positions: paint draws by it and editorEvent tests the
 * pointer against it, so a moved part stays clickable where it is seen. The delegate changes no
 * tick itself; it reads the state from the model and leaves the change to the receiver of the
 * signal.
 */
#include "CloudStorageDeleget.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

#include "CommonTool.h"
#include "KRTheme.h"

namespace {
constexpr int kListIcon = 40;
constexpr int kCellIcon = 60;
constexpr int kCheckBox = 30;
// The tick box picture leaves this much clear around its drawn box inside the 30 px target.
constexpr int kCheckBoxInset = 5;
constexpr int kMargin = 10;
constexpr int kCellLine = 25;
constexpr int kNameFont = 12;
constexpr int kTimeFont = 10;

// An index without a record gives a default item, so callers need no check of their own.
CloudFileItem RecordOf(const QModelIndex& index) {
    const QVariant value = index.data(CloudStorageDeleget::kRecordRole);
    return value.canConvert<CloudFileItem>() ? value.value<CloudFileItem>() : CloudFileItem();
}

QFont FontOfSize(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}
}  // namespace

// A grid cell of 130 by 130 at 0,0 gets its icon at x 64 - 30 = 34 and y 10, the name from y 69 +
// 10 = 79 and the time from y 103.
CloudStorageDeleget::Layout CloudStorageDeleget::LayoutOf(const QRect& r, bool list) {
    Layout l;
    if (list) {
        // Icon and drawn tick box keep the page's margin on either side, as the bars above them do.
        l.icon = QRect(r.left() + KRTheme::PageMargin(), r.top() + (r.height() - kListIcon) / 2, kListIcon, kListIcon);
        // The right edge of the click target lies 5 px beyond the page margin, so that the box
        // drawn inside it ends on the margin.
        l.checkBox = QRect(r.right() + 1 - KRTheme::PageMargin() + kCheckBoxInset - kCheckBox,
                           r.top() + (r.height() - kCheckBox) / 2, kCheckBox, kCheckBox);
        const int nameLeft = l.icon.right() + 1 + kMargin;
        // A row too narrow for a name gets width 0 instead of a negative one. Name and time each
        // take half the icon's height.
        l.name = QRect(nameLeft, l.icon.top(), qMax(0, l.checkBox.left() - kMargin - nameLeft), l.icon.height() / 2);
        l.time = QRect(l.name.left(), l.name.bottom(), l.name.width(), l.name.height());
    } else {
        l.icon = QRect(r.center().x() - kCellIcon / 2, r.top() + kMargin, kCellIcon, kCellIcon);
        l.name = QRect(r.left() + kMargin, l.icon.bottom() + kMargin, r.width() - 2 * kMargin, kCellLine);
        l.checkBox = QRect(r.left() + r.width() - 40, r.top() + kMargin, kCheckBox, kCheckBox);
        l.time = QRect(l.name.left(), l.name.bottom(), l.name.width(), kCellLine);
    }
    return l;
}

QString CloudStorageDeleget::TimeText(uint seconds) {
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QSize CloudStorageDeleget::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The size follows the mode, so the view has to switch its own mode together with the
    // delegate's.
    return m_list ? QSize(option.rect.width(), kRowHeight) : QSize(kCellSize, kCellSize);
}

void CloudStorageDeleget::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CloudFileItem item = RecordOf(index);
    const bool ticked = index.data(kTickedRole).toBool();
    const QRect r = option.rect;
    const Layout l = LayoutOf(r, m_list);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (ticked)
        painter->fillRect(r, KRTheme::Color("accent-soft"));
    if (HasCheckBox(item))
        painter->drawPixmap(l.checkBox, QPixmap(ticked ? QStringLiteral(":/CloudSpace/cloud_icon_file_selected_normal.png")
                                                       : QStringLiteral(":/CloudSpace/cloud_icon_file_disselected_normal.png")));
    painter->setFont(FontOfSize(painter->font(), kNameFont));
    painter->setPen(KRTheme::Color("text"));
    if (m_list) {
        painter->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter, item.GetName());
    } else {
        // Measured after the name font is set, since fontMetrics reads the painter's current font.
        // Only cells shorten the name with an ellipsis.
        const QString elided = painter->fontMetrics().elidedText(item.GetName(), Qt::ElideRight, l.name.width());
        painter->drawText(l.name, Qt::AlignCenter, elided);
    }
    painter->setFont(FontOfSize(painter->font(), kTimeFont));
    painter->setPen(KRTheme::Color("text-secondary"));
    painter->drawText(l.time, (m_list ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter), TimeText(item.GetModifyTime()));
    painter->drawPixmap(l.icon, CommonTool::GetCloudFileIconByType(item.GetFileType()));
    if (m_list) {
        painter->setPen(KRTheme::Color("line"));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter->restore();
}

// Runs before the view emits clicked for the same release, and the event goes on to the base
// class, so a receiver of both signals has to tell a tick from a click on the item.
bool CloudStorageDeleget::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // Only a release acts: a press inside the box and a release elsewhere is no click.
    if (event->type() == QEvent::MouseButtonRelease && HasCheckBox(RecordOf(index))) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        if (LayoutOf(option.rect, m_list).checkBox.contains(pos))
            emit btnClicked(index);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

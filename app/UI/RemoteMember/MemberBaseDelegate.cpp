/*
 * Draws one classroom tile from the data roles of its index and records in the model how the
 * pointer stands to it. editorEvent() turns mouse events into a state under MouseStateRole, and
 * paint() reads that state back, so the delegate itself holds nothing per tile. Painting goes from
 * back to front: backgrounds, thumbnail or notice, the shaded band with badge and name, the
 * selection frame, the hover cover and last the subclass's PaintExtra(). The static helpers hold
 * the decisions on notice, crop, label and hit area, so they can be used without a painter.
 */
#include "MemberBaseDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "KRLocalization.h"
#include "KRTheme.h"
#include "MemberBaseModel.h"
#include "OwnResource.h"
#include "RoundMark.h"

namespace {
constexpr int kStatusOffline = 2;
constexpr int kStatusLeft = 3;
constexpr int kNoticeOffline = 1537;
constexpr int kNoticeLeft = 1538;
constexpr int kNoticeNoPicture = 1539;
constexpr int kSpeakerText = 1407;
constexpr int kNoticePixelSize = 10;
constexpr int kLabelPixelSize = 12;
constexpr int kBandAlpha = 200;
constexpr int kFramePen = 2;
// Colours the tile itself names.
const QColor kTileBack(0xFF, 0xFF, 0xFF);
const QColor kPictureBack(0x00, 0x00, 0x00);
const QColor kNoticeText(0x66, 0x66, 0x66);
const QColor kLabelText(0xFF, 0xFF, 0xFF);
const QColor kNumberBack(0x1C, 0xB9, 0x5E);
const QColor kSpeakerBack(0x02, 0x7A, 0xFF);
const QColor kSelectedFrame(0x00, 0x78, 0xFF);
}  // namespace

MemberBaseDelegate::MemberBaseDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize MemberBaseDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kWidth, kHeight);
}

// A tile of 180 by 102 at the origin reacts on 179 by 101 pixels; when selected, on 174 by 96
// starting at (3, 3), which keeps the pointer off the frame.
QRect MemberBaseDelegate::HitArea(const QRect& rect, bool selected) {
    QRect area = rect.adjusted(0, 0, -1, -1);
    if (selected) area = area.adjusted(3, 3, -2, -2);
    return area;
}

bool MemberBaseDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (model && index.isValid() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
        const int old = index.data(MemberBaseModel::MouseStateRole).toInt();
        const QRect hit = HitArea(option.rect, index.data(MemberBaseModel::SelectedRole).toBool());
        // The cast relies on the type test above, which lets only mouse events in.
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        int state = MemberBaseModel::kMouseHovered;
        if (!hit.contains(pos)) {
            state = MemberBaseModel::kMouseNone;
        } else if (type == QEvent::MouseButtonPress) {
            state = MemberBaseModel::kMousePressed;
        } else if (type == QEvent::MouseMove && (old & MemberBaseModel::kMousePressed)) {
            // A move keeps a press alive but does not start one. Leaving the hit area clears it,
            // so coming back with the button still down counts as hovering.
            state = MemberBaseModel::kMousePressed;
        }
        model->setData(index, state, MemberBaseModel::MouseStateRole);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QString MemberBaseDelegate::Notice(const QModelIndex& index, QString* icon) {
    return Notice(MemberBaseModel::Member(index).GetStatus(),
                  !index.data(Qt::DecorationRole).value<QPixmap>().isNull(), icon);
}

QString MemberBaseDelegate::Notice(int status, bool hasPicture, QString* icon) {
    QString text;
    QString picture;
    // The status goes before the picture: an offline classroom shows its notice even if a
    // thumbnail is still there.
    if (status == kStatusOffline) {
        text = kr::Text(kNoticeOffline);
        picture = QStringLiteral(":/icon_member_offline.png");
    } else if (status == kStatusLeft) {
        text = kr::Text(kNoticeLeft);
        picture = QStringLiteral(":/icon_member_leaved.png");
    } else if (!hasPicture) {
        text = kr::Text(kNoticeNoPicture);
        picture = QStringLiteral(":/icon_member_no_picture.png");
    }
    // Written on each path, so the caller's string becomes empty when there is no notice.
    if (icon) *icon = picture;
    return text;
}

bool MemberBaseDelegate::Absent(int status) { return status == kStatusOffline || status == kStatusLeft; }

QRect MemberBaseDelegate::CentredCrop(const QSize& picture, const QSize& tile) {
    if (picture.isEmpty() || tile.isEmpty()) return QRect(QPoint(0, 0), picture);
    // The tile's shape is fitted into the picture, not the other way round: for a picture of 640
    // by 480 and a tile of 160 by 90 the part is 640 by 360, starting at (0, 60).
    const QSize part = tile.scaled(picture, Qt::KeepAspectRatio);
    return QRect(QPoint((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part);
}

QString MemberBaseDelegate::NumberLabel(const OLCRAttendClass& member) {
    // 7 gives "07" and 120 stays "120".
    if (member.GetNumber() < 1) return kr::Text(kSpeakerText);
    return QString::asprintf("%02d", member.GetNumber());
}

void MemberBaseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    // One pixel short at the right and bottom, because drawRect() below outlines one pixel beyond
    // the rectangle's own size.
    const QRect r = option.rect.adjusted(0, 0, -1, -1);
    const OLCRAttendClass member = MemberBaseModel::Member(index);
    const bool speaker = member.GetNumber() < 1;
    const bool selected = index.data(MemberBaseModel::SelectedRole).toBool();
    // A selected tile draws its content two pixels further in, so the frame has a white ring to
    // lie on instead of covering the picture.
    const QRect inner = selected ? r.adjusted(2, 2, -2, -2) : r;
    const QRect band(inner.topLeft(), QSize(inner.width(), kBandHeight));
    const int state = index.data(MemberBaseModel::MouseStateRole).toInt();

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->fillRect(r, kTileBack);
    painter->fillRect(inner, kPictureBack);

    QString iconPath;
    const QString notice = Notice(index, &iconPath);
    // An empty notice also means that the thumbnail is not null, as Notice() reports a missing
    // one.
    if (notice.isEmpty()) {
        // Filled as the grid's cell is: scaled to cover the tile and cut centred, never stretched.
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        painter->drawPixmap(inner, picture, CentredCrop(picture.size(), inner.size()));
    } else {
        QFont font = painter->font();
        font.setPixelSize(kNoticePixelSize);
        painter->setFont(font);
        const int tw = painter->fontMetrics().horizontalAdvance(notice);
        const QPoint c = r.center();
        const QPixmap icon(OwnResource(iconPath));
        // Icon and text are centred as a pair, hence half the text width to the left. With a
        // centre of 89, an icon 16 wide and a text 60 wide, the icon starts at 51 and the text at
        // 68.
        const QRect iconRect(c.x() - icon.width() / 2 - tw / 2, c.y() - icon.height() / 2, icon.width(), icon.height());
        painter->drawPixmap(iconRect, icon);
        painter->setPen(kNoticeText);
        painter->drawText(QRect(iconRect.right() + 2, iconRect.top(), tw, iconRect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, notice);
    }

    QColor shade(0, 0, 0);
    shade.setAlpha(kBandAlpha);
    painter->fillRect(band, shade);

    QFont font = painter->font();
    font.setPixelSize(kLabelPixelSize);
    painter->setFont(font);
    painter->setPen(kLabelText);
    const QString label = NumberLabel(member);
    // The badge holds its text with room on both sides; an absent classroom's is grey.
    const int textWidth = painter->fontMetrics().horizontalAdvance(label);
    // A short label gets a square badge as high as the band; a longer one widens it.
    QRect box(band.left() + 2, band.top(), qMax(band.height(), textWidth + 2 * RoundMark::kGap), band.height());
    const bool absent = Absent(member.GetStatus());
    painter->fillRect(box, absent ? KRTheme::Color("text-muted") : speaker ? kSpeakerBack : kNumberBack);
    painter->drawText(box, Qt::AlignCenter, label);

    const int nameLeft = box.right() + 1 + RoundMark::kGap;
    const QRect nameRect(nameLeft, band.top(), band.right() - nameLeft, band.height());
    // Cut in the middle, so the start and end of a long name stay readable; a wide badge could
    // make the width negative, hence the lower bound of 0.
    const QString name =
        painter->fontMetrics().elidedText(member.GetOLCRShowName(), Qt::ElideMiddle, qMax(0, nameRect.width()));
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);

    // Drawn after the picture and the band, which would otherwise paint over its inner edge.
    if (selected) {
        painter->setPen(QPen(kSelectedFrame, kFramePen, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
    }
    // A pressed tile loses the hover cover, which is how a press shows.
    if ((option.state & QStyle::State_MouseOver) && !(state & MemberBaseModel::kMousePressed)) {
        painter->drawPixmap(inner, QPixmap(QStringLiteral(":/surface_hover.png")));
    }
    // Called before restore(), so a subclass may change pen, font or brush without affecting the
    // next tile; it starts with those left by the code above.
    PaintExtra(painter, option, index);
    painter->restore();
}

void MemberBaseDelegate::PaintExtra(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}

/*
 * Draws the rows of the discovery list and tells the view their heights. The type of the value in
 * one role decides the kind of row: a string makes a heading, anything else is drawn as a camera.
 * paint and sizeHint both ask IsHeading, so drawing and height agree, and the list widget uses the
 * same test to ignore clicks on headings.
 */
#include "CameraDiscoveredDelegate.h"

#include <QPainter>

#include "CameraItem.h"
#include "KRTheme.h"

namespace {
// This is 257, the role CameraDiscoveredWidget.cpp also reads; the two constants must stay equal.
constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kHeadingIndent = 12;
constexpr int kSeparatorIndent = 12;
const QRect kPicture(24, 14, 55, 50);  // relative to the row
constexpr int kTextGap = 12;
constexpr int kIpWidth = 150;
constexpr int kRightMargin = 24;
const QColor kText(KRTheme::Color("text"));
const QColor kHover(KRTheme::Color("surface-hover"));
const QColor kRow(KRTheme::Color("surface"));
const QColor kSeparator(KRTheme::Color("line"));

QFont RowFont(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}
}  // namespace

CameraDiscoveredDelegate::CameraDiscoveredDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

CameraDiscoveredDelegate::~CameraDiscoveredDelegate() = default;

bool CameraDiscoveredDelegate::IsHeading(const QModelIndex& index) {
    return index.data(kRecordRole).type() == QVariant::String;
}

void CameraDiscoveredDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    // The view hands the same painter to each row, so font, pen and hints must not leak into the
    // next one.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect r = option.rect;
    if (IsHeading(index)) {
        p->setFont(RowFont(12));
        p->setPen(kText);
        p->drawText(r.adjusted(kHeadingIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(kRecordRole).toString());
    } else {
        const CameraItem camera = index.data(kRecordRole).value<CameraItem>();
        p->fillRect(r, (option.state & QStyle::State_MouseOver) ? kHover : kRow);
        const QRect picture = kPicture.translated(r.topLeft());
        p->drawPixmap(picture, QPixmap(QStringLiteral(":/camera_discovered_item_normal.png")));
        // QRect::right() is left + width - 1, so in a row at x 0 the picture ends at 78 and the
        // text starts at 90. The 50-pixel picture gives two lines of 25, name above and IP below;
        // without an IP the name is centred over the full 50.
        const int half = picture.height() / 2;
        const bool hasIp = !camera.GetIP().isEmpty();
        p->setPen(kText);
        if (hasIp) {
            p->setFont(RowFont(12));
            p->drawText(QRect(picture.right() + kTextGap, picture.top() + half, kIpWidth, half),
                        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("IP %1").arg(camera.GetIP()));
        }
        // Used for the rectangle and for eliding, so a long name ends in dots instead of being
        // clipped.
        const int width = r.width() - picture.right() - kRightMargin;
        p->setFont(RowFont(14));
        p->drawText(QRect(picture.right() + kTextGap, picture.top(), width, hasIp ? half : picture.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(p->font()).elidedText(camera.GetDeviceName(), Qt::ElideRight, width));
    }
    // Along the row's lower edge, one pixel high: centred on an edge, an antialiased line smears over two
    // rows, and the next row's fill keeps only one of them.
    p->setPen(kSeparator);
    // For an 82-pixel row at the top, bottom() is 81 and y is 81.5, the middle of the row's last
    // pixel line.
    const qreal y = r.bottom() + 0.5;
    p->drawLine(QPointF(r.left() + kSeparatorIndent, y), QPointF(r.right() - kSeparatorIndent, y));
    p->restore();
}

QSize CameraDiscoveredDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(option.rect.width(), IsHeading(index) ? kHeadingHeight : kCameraHeight);
}

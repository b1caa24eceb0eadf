/*
 * Shows a picture scaled and centred in the widget, with a crop frame the user can move and
 * resize. The frame is kept in picture coordinates and converted to widget coordinates for
 * painting and hit tests, so resizing the widget does not change what is cropped. A mouse press
 * records the start of a drag, each move works out the frame anew from that start and clamps it,
 * and a release ends the drag. ClippedPixmap() copies from the unscaled picture.
 */
#include "ImageClipWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "KRTheme.h"

namespace {
// Ours: the corner that resizes the frame, and the frame's smallest width on the screen.
constexpr int kHandle = 14;
constexpr int kMinClipWidth = 40;
}  // namespace

ImageClipWidget::ImageClipWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("image-clip"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ImageClipWidget::sizeHint() const { return m_clipSize + QSize(2 * kHandle, 2 * kHandle); }

void ImageClipWidget::SetClipSize(const QSize& size, bool fixedSize) {
    // Clamp() and the resize drag divide by this width, so an empty size is replaced by a usable
    // one.
    m_clipSize = size.isValid() && !size.isEmpty() ? size : QSize(400, 225);
    m_fixedSize = fixedSize;
    ResetClip();
    update();
}

void ImageClipWidget::SetClipBorderHidden(bool hidden) {
    m_borderHidden = hidden;
    update();
}

void ImageClipWidget::SetPixmap(const QPixmap& pixmap) {
    m_pixmap = pixmap;
    ResetClip();
    update();
}

double ImageClipWidget::Scale() const {
    // 1.0 and not 0, because callers divide by the scale.
    if (m_pixmap.isNull() || width() <= 0 || height() <= 0) return 1.0;
    // The smaller ratio lets both sides fit: a 1600x900 picture in an 800x600 widget gets 0.5, is
    // shown at 800x450 and leaves 75 pixels above and below.
    return qMin(double(width()) / m_pixmap.width(), double(height()) / m_pixmap.height());
}

QRect ImageClipWidget::PictureRect() const {
    if (m_pixmap.isNull()) return QRect();
    const QSizeF shown = QSizeF(m_pixmap.size()) * Scale();
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown).toRect();
}

QRectF ImageClipWidget::ToPicture(const QRectF& r) const {
    const double s = Scale();
    const QPointF origin = PictureRect().topLeft();
    return QRectF((r.topLeft() - origin) / s, r.size() / s);
}

QRectF ImageClipWidget::ToWidget(const QRectF& r) const {
    const double s = Scale();
    return QRectF(r.topLeft() * s + PictureRect().topLeft(), r.size() * s);
}

QRect ImageClipWidget::ClipRect() const { return m_pixmap.isNull() ? QRect() : ToWidget(m_clip).toRect(); }

void ImageClipWidget::ResetClip() {
    if (m_pixmap.isNull()) {
        m_clip = QRectF();
        return;
    }
    // The start size on the screen, in picture pixels; never larger than the picture.
    const double s = Scale();
    // At scale 0.5 a 400x225 frame covers 800x450 picture pixels. The scale is the one at the time
    // of the reset.
    QSizeF size = QSizeF(m_clipSize) / s;
    const QSizeF bound = QSizeF(m_pixmap.size());
    if (size.width() > bound.width() || size.height() > bound.height()) size.scale(bound, Qt::KeepAspectRatio);
    m_clip = QRectF(QPointF((bound.width() - size.width()) / 2, (bound.height() - size.height()) / 2), size);
}

void ImageClipWidget::Clamp() {
    const QSizeF bound = QSizeF(m_pixmap.size());
    QSizeF size = m_clip.size();
    const double ratio = double(m_clipSize.height()) / m_clipSize.width();
    // The least width is given in screen pixels, so at scale 0.5 it is 80 picture pixels. It also
    // catches a zero or negative width from dragging the corner past the frame's left edge.
    const double minWidth = kMinClipWidth / Scale();
    if (size.width() < minWidth) size = QSizeF(minWidth, minWidth * ratio);
    // Comes after the minimum so that the picture's bound has the last word: a picture shown
    // narrower than the minimum gets a smaller frame.
    if (size.width() > bound.width() || size.height() > bound.height()) size.scale(bound, Qt::KeepAspectRatio);
    QPointF top = m_clip.topLeft();
    // Needs the final size, since the furthest place of the corner depends on it.
    top.setX(qBound(0.0, top.x(), bound.width() - size.width()));
    top.setY(qBound(0.0, top.y(), bound.height() - size.height()));
    m_clip = QRectF(top, size);
}

QPixmap ImageClipWidget::ClippedPixmap() const {
    if (m_pixmap.isNull() || m_clip.isEmpty()) return QPixmap();
    // toAlignedRect() rounds outwards to whole pixels, which can reach past the picture by one;
    // the intersection trims that.
    const QRect source = m_clip.toAlignedRect().intersected(m_pixmap.rect());
    return m_pixmap.copy(source);
}

void ImageClipWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(rect(), QColor(KRTheme::Color("dark")));
    if (m_pixmap.isNull()) return;
    const QRect picture = PictureRect();
    painter.drawPixmap(picture, m_pixmap);
    if (m_borderHidden) return;
    const QRectF clip = ToWidget(m_clip);
    QPainterPath outside;
    outside.addRect(QRectF(picture));
    QPainterPath inside;
    inside.addRect(clip);
    painter.fillPath(outside.subtracted(inside), QColor(KRTheme::Color("scrim")));
    painter.setPen(QPen(QColor(KRTheme::Color("accent")), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the outline, so moving it in by 1 keeps it within the
    // frame.
    painter.drawRect(clip.adjusted(1, 1, -1, -1));
    if (!m_fixedSize) {
        const QRectF handle(clip.bottomRight() - QPointF(kHandle, kHandle), QSizeF(kHandle, kHandle));
        painter.fillRect(handle, QColor(KRTheme::Color("accent")));
    }
}

void ImageClipWidget::mousePressEvent(QMouseEvent* event) {
    if (m_pixmap.isNull() || m_borderHidden || event->button() != Qt::LeftButton) return;
    const QRectF clip = ToWidget(m_clip);
    const QRectF handle(clip.bottomRight() - QPointF(kHandle, kHandle), QSizeF(kHandle, kHandle));
    // The handle lies inside the frame, so it is tested first; otherwise grabbing it would start a
    // move.
    if (!m_fixedSize && handle.contains(event->pos())) m_drag = Resize;
    else if (clip.contains(event->pos())) m_drag = Move;
    else return;
    m_dragStart = event->pos();
    m_clipAtStart = m_clip;
}

void ImageClipWidget::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking sends moves without a button pressed too; they end here.
    if (m_drag == None) return;
    // Measured from the press and not from the last move, so a frame held at an edge follows the
    // pointer again only once the pointer is back where it left off.
    const QPointF delta = (event->pos() - m_dragStart) / Scale();
    if (m_drag == Move) {
        m_clip = m_clipAtStart.translated(delta);
    } else {
        const double ratio = double(m_clipSize.height()) / m_clipSize.width();
        // Only the sideways movement counts; the height follows from the frame's shape.
        const double w = m_clipAtStart.width() + delta.x();
        m_clip = QRectF(m_clipAtStart.topLeft(), QSizeF(w, w * ratio));
        // Growing past the picture's edge stops at the edge, keeping the corner where it was.
        const QSizeF room(m_pixmap.width() - m_clip.left(), m_pixmap.height() - m_clip.top());
        // With the corner at (100, 100) in a 1600x900 picture, a 1600x900 frame has room for
        // 1500x800 and shrinks to about 1422x800.
        if (m_clip.width() > room.width() || m_clip.height() > room.height()) {
            QSizeF size = m_clip.size();
            size.scale(room, Qt::KeepAspectRatio);
            m_clip.setSize(size);
        }
    }
    Clamp();
    update();
}

void ImageClipWidget::mouseReleaseEvent(QMouseEvent*) { m_drag = None; }

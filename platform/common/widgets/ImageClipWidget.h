#pragma once

#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include "common_export.h"

// Shows a picture scaled to fit and a crop frame of fixed shape over it. The frame is dragged
// inside the picture and, unless its size is fixed, resized by its bottom-right corner keeping its
// shape. ClippedPixmap() gives the framed part of the picture at the picture's own resolution.
class COMMON_EXPORT ImageClipWidget : public QWidget {
    Q_OBJECT
public:
    explicit ImageClipWidget(QWidget* parent = nullptr);

    // The frame's shape and its size on the screen at the start (made smaller when the picture
    // shows smaller); fixedSize keeps the user from resizing it.
    void SetClipSize(const QSize& size, bool fixedSize);
    QSize ClipSize() const { return m_clipSize; }
    // A hidden frame shows the picture whole (nothing to crop).
    void SetClipBorderHidden(bool hidden);
    bool IsClipBorderHidden() const { return m_borderHidden; }
    void SetPixmap(const QPixmap& pixmap);
    QPixmap Pixmap() const { return m_pixmap; }
    // The framed part of the picture; null without a picture.
    QPixmap ClippedPixmap() const;
    // Where the picture and the frame are shown (widget coordinates).
    QRect PictureRect() const;
    QRect ClipRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum Drag { None, Move, Resize };
    // Scale from picture to widget.
    double Scale() const;
    // Puts the frame at its start size, centred.
    void ResetClip();
    // Keeps the frame (picture coordinates) inside the picture and at its shape.
    void Clamp();
    QRectF ToPicture(const QRectF& widgetRect) const;
    QRectF ToWidget(const QRectF& pictureRect) const;

    QPixmap m_pixmap;
    QSize m_clipSize{400, 225};
    bool m_fixedSize = false;
    bool m_borderHidden = false;
    QRectF m_clip;  // in picture coordinates
    Drag m_drag = None;
    QPointF m_dragStart;
    QRectF m_clipAtStart;
};

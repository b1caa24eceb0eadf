#pragma once

#include <QPixmap>
#include <QRect>
#include <QRegion>

#include "KRFrame.h"
#include "common_export.h"

class KRContainer;
class QImage;

// A popup menu or panel: it closes when the user clicks elsewhere. Content goes into
// GetContainer(); Popup() places it beside an anchor inside an area. Its corners show what was on
// the screen beneath it when it opened, under the content's rounded body, and the window's mask
// leaves out what the body does not cover at all, so a rounded body needs no compositor and its
// edge stays smooth.
class COMMON_EXPORT PopupWidget : public KRFrame {
    Q_OBJECT
public:
    // Where the popup goes relative to the anchor; the other side is taken when there is no room.
    enum Direction { Above = 0, Right = 1, Below = 2, Left = 3 };

    explicit PopupWidget(QWidget* parent = nullptr);
    ~PopupWidget() override;

    KRContainer* GetContainer() const { return m_container; }

    // anchor and area in global coordinates; the popup stays inside area where it fits. Across
    // the direction it is centred on the anchor, or as near centred as the area allows, keeping a
    // margin from the area's edges where there is room.
    void Popup(QRect anchor, QRect area, int direction);
    void Dismiss();

    static QRect PlaceRect(const QSize& size, const QRect& anchor, const QRect& area, int direction);
    // Between a popup and its anchor: clear of a bar the anchor sits in.
    static constexpr int kAnchorGap = 8;
    // The window's shape for a picture of its content: all of it but the pixels of its corners
    // that the content leaves fully transparent or, without a backdrop to blend with, not fully
    // opaque.
    static QRegion OpaqueShape(const QImage& picture, bool withBackdrop = false);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void GrabBackdrop();
    bool HasBackdrop() const;
    void UpdateShape();

    QPixmap m_backdrop;           // the screen beneath the window, taken before it was shown
    bool m_paintBackdrop = true;  // off while the content alone is rendered for the shape
    KRContainer* m_container = nullptr;
    QRect m_anchor;  // global: a press there closes the popup and opens no second one
};

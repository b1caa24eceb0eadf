#pragma once

#include <QRect>

#include "KRFrame.h"
#include "common_export.h"

class KRContainer;

// A popup menu or panel: it closes when the user clicks elsewhere. Content goes into
// GetContainer(); Popup() places it beside an anchor inside an area.
class COMMON_EXPORT PopupWidget : public KRFrame {
    Q_OBJECT
public:
    // Where the popup goes relative to the anchor; the other side is taken when there is no room.
    enum Direction { Above = 0, Right = 1, Below = 2, Left = 3 };

    explicit PopupWidget(QWidget* parent = nullptr);
    ~PopupWidget() override;

    KRContainer* GetContainer() const { return m_container; }

    // anchor and area in global coordinates; the popup stays inside area where it fits.
    void Popup(QRect anchor, QRect area, int direction);
    void Dismiss();

    static QRect PlaceRect(const QSize& size, const QRect& anchor, const QRect& area, int direction);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    KRContainer* m_container = nullptr;
    QRect m_anchor;  // global: a press there closes the popup and opens no second one
};

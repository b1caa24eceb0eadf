#pragma once

#include <QWidget>

#include "common_export.h"

// A round direction pad with four areas (up, down, left, right around the centre). A press in an
// area reports SPressed(area); the release of that press reports SReleased once. The centre and
// the corners outside the circle are no area.
class COMMON_EXPORT OrientationButton : public QWidget {
    Q_OBJECT
public:
    enum MOUSE_AREA { AREA_NONE = -1, AREA_UP = 0, AREA_DOWN = 1, AREA_LEFT = 2, AREA_RIGHT = 3 };
    Q_ENUM(MOUSE_AREA)

    explicit OrientationButton(QWidget* parent = nullptr);
    ~OrientationButton() override;

    // The area under a point of the widget.
    MOUSE_AREA AreaAt(const QPoint& pos) const;
    // A point in the middle of an area (for tests and keyboard use).
    QPoint AreaCentre(MOUSE_AREA area) const;
    MOUSE_AREA PressedArea() const { return m_pressed; }

signals:
    void SPressed(OrientationButton::MOUSE_AREA area);
    void SReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Release();

    MOUSE_AREA m_pressed = AREA_NONE;
    MOUSE_AREA m_hovered = AREA_NONE;
};

#pragma once

#include <QSlider>

#include "common_export.h"

// A horizontal slider that reports a seek: a click in the groove jumps the handle there, and a
// release of a dragged handle reports its place. Either emits clicked with the new value.
class COMMON_EXPORT ClickSlider : public QSlider {
    Q_OBJECT
public:
    explicit ClickSlider(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_handlePressed = false;
};

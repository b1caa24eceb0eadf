/*
 * Names the button after its two numbers: mode 4 with subMode 1 gives "record-format-btn_4_1".
 */
#include "SurfaceLayoutButton.h"

SurfaceLayoutButton::SurfaceLayoutButton(int mode, int subMode, QWidget* parent)
    : QPushButton(parent), m_mode(mode), m_subMode(subMode) {
    setObjectName(QStringLiteral("record-format-btn_%1_%2").arg(mode).arg(subMode));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

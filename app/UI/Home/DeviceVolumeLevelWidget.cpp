/*
 * Paints the meter as equal bars from left to right, with a spacing worked out from the width at
 * paint time.
 */
#include "DeviceVolumeLevelWidget.h"

#include <QPainter>
#include "KRTheme.h"

namespace {
const QColor kLit(KRTheme::Color("accent"));
const QColor kDark(KRTheme::Color("line"));
}

DeviceVolumeLevelWidget::DeviceVolumeLevelWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("DeviceVolumeLevelWidget"));
}

// Levels 0 and 1 both give 0 lit bars; level 12 gives 11.
int DeviceVolumeLevelWidget::LitBars() const { return qBound(0, m_level - 1, kBarCount); }

void DeviceVolumeLevelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A width of 328 leaves 328 - 144 = 184 pixels for 23 gaps, so 8 each; a remainder of the
    // division stays free at the right.
    if (m_gap == 0) m_gap = (width() - kBarCount * kBarWidth) / (kBarCount - 1);
    for (int i = 0; i < kBarCount; ++i) {
        const QRect bar(i * (kBarWidth + m_gap), 0, kBarWidth, height());
        painter.fillRect(bar, i < m_level - 1 ? kLit : kDark);
    }
}

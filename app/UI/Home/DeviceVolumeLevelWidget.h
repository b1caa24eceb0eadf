#pragma once

#include "KRWidget.h"

// A live level meter: a row of bars, level L lighting the first L - 1 of them.
class DeviceVolumeLevelWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kBarCount = 24;
    static constexpr int kBarWidth = 6;

    explicit DeviceVolumeLevelWidget(QWidget* parent = nullptr);

    int Level() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    // 0 until the first paint, then kept.
    int Gap() const { return m_gap; }
    int LitBars() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_gap = 0;
    int m_level = 0;
};

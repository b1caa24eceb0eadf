#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPushButton>

#include "CommonApi.h"
#include "KRWidget.h"

// One bar of the answer histogram: a checkable button that draws the count of each answer record
// (the latest in the gradient, earlier ones grey) between minimum and maximum.
class HistogramButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
public:
    explicit HistogramButton(QWidget* parent);

    void SetStatistics(const HDKTAnswerStatistics& statistics);
    HDKTAnswerStatistics Statistics() const { return m_statistics; }
    QString AnswerName() const { return m_statistics.GetAnswerName(); }

    int minimum() const { return m_minimum; }
    void setMinimum(int value);
    int maximum() const { return m_maximum; }
    void setMaximum(int value);

    void SetShowCount(bool show) { m_showCount = show; }
    bool ShowCount() const { return m_showCount; }
    void SetGradient(const QLinearGradient& gradient);
    QLinearGradient Gradient() const { return m_gradient; }

    // The rectangle of the latest record's bar as painted (empty without statistics).
    QRect BarRect() const;
    // The part of it filled with the gradient: none while nobody gave the answer, so that 0 %
    // reads as no bar at all (the percent still stands where the bar would start).
    QRect FilledRect() const;

    static QLinearGradient GreenGradient();
    static QLinearGradient OrangeGradient();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int BarHeight(int count, int extra) const;

    HDKTAnswerStatistics m_statistics;
    int m_maximum = 100;
    int m_minimum = 0;
    bool m_showCount = false;
    QColor m_frameColor{QStringLiteral("#0078FF")};
    QLinearGradient m_gradient;
};

// The bar area of the histogram: draws the base line under the bars.
class HistogramContainer : public KRWidget {
    Q_OBJECT
public:
    // The base line's y; the bars, 180 high, stand on it from the container's top.
    static constexpr int kBaseLineY = 180;

    explicit HistogramContainer(QWidget* parent = nullptr) : KRWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

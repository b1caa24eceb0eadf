#pragma once

#include <QWidget>

#include "common_export.h"

class QTimer;

// The busy indicator: a layer over a widget that takes its input while a request is pending.
// It blocks input at once; the dimming and the spinner appear only after the grace time, so that
// quick answers do not flicker.
class COMMON_EXPORT KRProgressHUD : public QWidget {
    Q_OBJECT
public:
    // Covers the widget (one indicator per widget: a second call keeps the first). Null: nothing.
    static KRProgressHUD* showHUDInWidget(QWidget* widget, int graceMs = 500);
    // Removes the widget's indicator, if any.
    static void hideHUDForWidget(QWidget* widget);
    // The widget's indicator, or null.
    static KRProgressHUD* HUDForWidget(QWidget* widget);

    // True once the grace time has passed and the spinner shows.
    bool IsIndicatorShown() const { return m_indicatorShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit KRProgressHUD(QWidget* parent);

    QTimer* m_spin = nullptr;
    int m_angle = 0;
    bool m_indicatorShown = false;
};

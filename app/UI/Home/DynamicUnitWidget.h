#pragma once

#include "KRWidget.h"

class QLabel;

// The legend of a dB chart: a colour dot and the latest level.
class DynamicUnitWidget : public KRWidget {
    Q_OBJECT
public:
    explicit DynamicUnitWidget(QWidget* parent = nullptr);

    QLabel* ColorLabel() const { return m_color; }
    QLabel* DataLabel() const { return m_data; }

private:
    QLabel* m_color = nullptr;
    QLabel* m_data = nullptr;
};

#pragma once

#include "KRWidget.h"

class QLabel;

// The status page shown in place of a camera picture: waiting for the picture (tip type 0), the
// camera offline (1) or unreachable (2).
class CameraTipWidget : public KRWidget {
    Q_OBJECT
public:
    enum TIP_TYPE { TIP_LOADING = 0, TIP_OFFLINE = 1, TIP_UNREACHABLE = 2 };

    explicit CameraTipWidget(QWidget* parent = nullptr);
    ~CameraTipWidget() override;

    // Other values change nothing.
    void SetTipType(int type);
    int TipType() const { return m_type; }
    QString Text() const;

    QLabel* IconLabel();
    QLabel* TipLabel();

private:
    int m_type = TIP_LOADING;
    QLabel* m_icon = nullptr;
    QLabel* m_tip = nullptr;
};

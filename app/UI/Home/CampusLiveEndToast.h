#pragma once

#include "KRWidget.h"

class QLabel;

// A black strip over the live picture that counts down, once a second, to the end of a campus
// live broadcast and closes itself at zero.
class CampusLiveEndToast : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    explicit CampusLiveEndToast(QWidget* parent = nullptr);
    ~CampusLiveEndToast() override;

    void SetRemainingSeconds(int n);
    void StartCountdown();
    int Remaining() const { return m_remaining; }
    bool IsCounting() const { return m_timerId != -1; }
    QLabel* TextLabel() const { return m_text; }
    QLabel* IconLabel() const { return m_icon; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void ShowCount(int n);

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    int m_remaining = 0;
    int m_timerId = -1;
};

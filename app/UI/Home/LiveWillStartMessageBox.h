#pragma once

#include <QPointer>

#include "KRMessageBox.h"

class QAbstractButton;

// A message box that counts down, once a second, in the caption of one of its buttons and
// reports when the count reaches zero. Its owner deletes it then.
class LiveWillStartMessageBox : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    explicit LiveWillStartMessageBox(QWidget* parent = nullptr);
    ~LiveWillStartMessageBox() override;

    void SetCountdownButton(QAbstractButton* button);
    void SetCountdown(int seconds) { m_seconds = seconds; }
    void StartCountdown();
    int RemainingSeconds() const { return m_seconds; }
    bool IsCounting() const { return m_timerId != -1; }

signals:
    void timerArrived();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void UpdateCaption();

    QPointer<QAbstractButton> m_button;
    QString m_caption;
    int m_seconds = 0;
    int m_timerId = -1;
};

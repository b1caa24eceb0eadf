#pragma once

#include "KRMessageBox.h"

class QPushButton;
class QTimer;
class QWidget;

// The management server's update question: a text, the confirm button that counts down from ten
// and a cancel button. When the count runs out the prompt confirms as if clicked.
class RemoteCCMSUpdateWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 10;
    static constexpr int kTickMs = 1000;

    RemoteCCMSUpdateWidget();

    // Opens the prompt (or keeps it open) and starts the count again at ten.
    void StartCountdown();
    void StopCountdown();

    int SecondsLeft() const { return m_secondsLeft; }
    QPushButton* AcceptButton();
    QPushButton* CancelButton() const { return m_cancelButton; }
    QTimer* CountdownTimer();

    // Tests count faster; the program never calls it.
    static void SetTickInterval(int ms);

private:
    QWidget* Content();
    void OnTick();
    void ShowSeconds();

    int m_secondsLeft = kCountdownSeconds;
    QWidget* m_content = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer* m_countdownTimer = nullptr;
};

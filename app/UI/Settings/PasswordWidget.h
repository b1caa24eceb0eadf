#pragma once

#include "KRMessageBox.h"

class KRFrame;
class KRInput;
class KRInputGroup;
class QTimer;

// The box's administrator password: mode 0 sets a new one with a tip, mode 1 changes it (current,
// new, confirmation, tip), mode 2 asks for the current one only. Ok runs the local checks and
// emits onApply(); the dialog never closes itself: its owner closes it once the box agreed, or
// shows the box's refusal with SetError and SetTip.
class PasswordWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum Mode { kSetMode = 0, kChangeMode = 1, kCheckMode = 2 };
    enum Tag { kCurrentTag = 0, kNewTag = 1, kConfirmTag = 2, kTipTag = 3 };
    // Password lengths the box takes; the tip's limit.
    static constexpr int kMaxPasswordLength = 16;
    static constexpr int kMaxTipLength = 100;
    // The dialog is shown again and given room for the error and tip lines this long after they change.
    static constexpr int kGrowDelayMs = 100;
    static constexpr int kGrowPixels = 10;

    PasswordWidget(int mode, QWidget* parent = nullptr);
    ~PasswordWidget() override;

    int Mode() const { return m_mode; }
    KRInput* CreateInput(const QString& title, const QString& placeholder);
    KRInput* CreatePasswordInput(const QString& title, const QString& placeholder, bool limited);
    KRInput* InputWithTag(int tag) const;
    QList<KRInput*> Inputs() const;

    // Trimmed texts of tags 0, 1 and 3; empty when the mode has no such input.
    QString FirstInputText() const;
    QString SecondInputText() const;
    QString FourthInputText() const;

    // The error and the tip line under the last input.
    void SetError(const QString& error);
    void SetTip(const QString& tip);

    bool acceptIntercept() override;
    // A show-and-grow step is waiting for its time.
    bool GrowPending() const;

signals:
    void onApply();

public slots:
    void updateAcceptButtonsStatus(QString text);

private:
    void AddInput(int tag, KRInput* input, bool updatesOk);
    KRInput* LastInput() const;
    QString TextOf(int tag, bool trimmed) const;
    void ScheduleGrow();
    void ShowAndGrow();

    int m_mode = kCheckMode;
    KRInputGroup* m_group = nullptr;
    KRFrame* m_content = nullptr;
    QTimer* m_growTimer = nullptr;
    // The room for the error and tip lines is made once: repeated refusals must not stretch the dialog.
    bool m_grown = false;
};

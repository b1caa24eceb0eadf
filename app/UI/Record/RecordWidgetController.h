#pragma once

#include <QPointer>

#include "CommonApi.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"

class QTimer;
#include "RecordWidget.h"

// The recording indicator: counts the recording time from the box's record status, follows its
// "record status changed" and turns the dialog's buttons into pause, resume and stop.
class RecordWidgetController : public KRWidgetController, public KRNotificationCallback {
    Q_OBJECT
public:
    explicit RecordWidgetController(QObject* parent = nullptr);
    ~RecordWidgetController() override;

    QWidget* Widget() override;
    // Shows the dialog centred over the parent window (or the active window when there is none).
    virtual void ShowCentered();
    void SetParentWindow(QWidget* parent) { m_parentWindow = parent; }
    QWidget* ParentWindow() const { return m_parentWindow; }
    RecordWidget* Dialog() const { return m_dialog; }
    QTimer* Clock() const { return m_clock; }

    void OnReceiveNotification(const KRNotification& notification) override;

    // "hh:mm:ss" of a number of seconds; the hours take as many digits as they need.
    static QString FormatElapsed(int seconds);

    static constexpr int kTickMs = 1000;

signals:
    void pause();
    void resume();
    void stop();

private:
    // The time shown now; counts one second on when not paused.
    QString ElapsedText();
    void OnTick();

    QPointer<QWidget> m_parentWindow;
    QPointer<RecordWidget> m_dialog;
    QTimer* m_clock = nullptr;
    RecordStatus m_status;
};

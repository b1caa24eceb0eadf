#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "kruikit_export.h"

// Owns one window or page. Subclasses override Widget() to build it on the first call and return
// the same one afterwards. widgetClosed() reports that the window was closed (a close that the
// window accepted); hiding it never counts. A controller whose window may decline a close (to ask
// something first) opts in with SetReportDeclinedClose: each declined close request is reported
// as widgetClosed too, once per request.
class KRUIKIT_EXPORT KRWidgetController : public QObject {
    Q_OBJECT
public:
    explicit KRWidgetController(QObject* parent = nullptr);
    // Deletes the widget when it has no Qt parent of its own.
    ~KRWidgetController() override;

    virtual QWidget* Widget();
    virtual void SetWidget(QWidget* widget);

    // Builds (through Widget()) and shows the window, raised and active. A window that has not
    // been placed yet opens centred (CentreWindow).
    void Show();
    // Centres a window on the window it opens over (WindowBelow), else on its screen.
    static void CentreWindow(QWidget* window);
    // Centres a window on that window (its screen when there is none); with keepOnScreen, kept on
    // the screen where it fits.
    static void CentreWindowOver(QWidget* window, QWidget* below, bool keepOnScreen = false);
    // The window a window opens over: its parent's window while that shows, else the window the
    // user works in (never the window itself or one of its own); null when there is none.
    static QWidget* WindowBelow(QWidget* window);
    void Hide();
    void Close();

    void SetReportDeclinedClose(bool report) { m_reportDeclined = report; }
    bool ReportsDeclinedClose() const { return m_reportDeclined; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void widgetClosed();

private:
    QPointer<QWidget> m_widget;
    bool m_closing = false;
    bool m_reported = false;
    bool m_reportDeclined = false;
};

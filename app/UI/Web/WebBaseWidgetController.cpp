/*
 * Builds a web page window on the first request, joins it to the bridge object and passes scripts
 * to its page. Widget() makes the window; SetUpWindow() adds the page view, gates the bridge by
 * origin and hands the window to the base class, where later calls find it. A subclass with a
 * window type of its own overrides Widget() and reuses SetUpWindow().
 */
#include "WebBaseWidgetController.h"

#include <QDebug>
#include <QVBoxLayout>

#include "JsNativeObject.h"
#include "WebBaseWidget.h"

WebBaseWidgetController::WebBaseWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {}

// The qualified call asks only for the stored window; this class's own Widget() would build one
// just to delete it.
WebBaseWidgetController::~WebBaseWidgetController() {
    // The window goes with the controller even when it has a parent widget.
    delete KRWidgetController::Widget();
}

Qt::WindowFlags WebBaseWidgetController::WindowFlags() {
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
           Qt::WindowCloseButtonHint;
}

QWidget* WebBaseWidgetController::Widget() {
    if (!KRWidgetController::Widget()) SetUpWindow(new WebBaseWidget(m_parentWidget, WindowFlags()));
    return KRWidgetController::Widget();
}

void WebBaseWidgetController::SetUpWindow(WebBaseWidget* window) {
    window->MainLayout()->addWidget(window->GetWebView(), 1);
    // The page's calls count only while it is on its own origin.
    QPointer<WebBaseWidget> guarded(window);
    // The gate holds a QPointer, so once the window is deleted it answers false instead of reading
    // a dead object.
    NativeObject()->SetGate([guarded] { return guarded && guarded->PageIsOnOwnOrigin(); });
    window->RegisterObject(QStringLiteral("nativeObject"), NativeObject());
    SetWidget(window);
}

// Builds the window if there is none yet. The cast also holds for WebMenuWidget, which derives
// from WebBaseWidget.
WebBaseWidget* WebBaseWidgetController::Window() { return static_cast<WebBaseWidget*>(Widget()); }

JsNativeObject* WebBaseWidgetController::NativeObject() {
    if (!m_native) {
        m_native = new JsNativeObject(this);
        connect(m_native, &JsNativeObject::rejectCampusLive, this, &WebBaseWidgetController::rejectCampusLive);
        connect(m_native, &JsNativeObject::jumpQuestion, this, &WebBaseWidgetController::jumpQuestion);
        connect(m_native, &JsNativeObject::logout, this, &WebBaseWidgetController::logout);
        connect(m_native, &JsNativeObject::jumpSignin, this, &WebBaseWidgetController::jumpSignin);
        connect(m_native, &JsNativeObject::exitStatistic, this, &WebBaseWidgetController::exitStatistic);
    }
    return m_native;
}

void WebBaseWidgetController::ShowModal() {
    Show();
    LoadData();
    Window()->show();
}

// A script refused here is dropped, not queued, so a caller has to wait until the page has reached
// its origin.
void WebBaseWidgetController::RunJavaScript(const QString& code) {
    // Calls into the page (the campus token among them) reach only a page on its own origin.
    if (!Window()->PageIsOnOwnOrigin()) {
        qDebug() << "[WebBaseWidgetController] script not run off the page's origin";
        return;
    }
    Window()->RunJavaScript(code);
}

#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRWidgetController.h"

#include "ServerTestPopWidget.h"

// Asks the box whether it reaches the servers of a settings page (the mode) and shows its answers
// item by item. The box pushes each item's progress to the test's subscription.
class ServerTestWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    ServerTestWidgetController(int mode, QWidget* parent);
    ~ServerTestWidgetController() override;

    void ShowAndTest();
    QWidget* Widget() override;
    void StartTest();

    ServerTestPopWidget* Popup() const { return m_popup; }
    int Mode() const { return m_mode; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    int m_mode = -1;
    QPointer<QWidget> m_parent;
    QPointer<ServerTestPopWidget> m_popup;
    ServerTestManager* m_manager = nullptr;
};

#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotification.h"
#include "KRWidgetController.h"

#include "RemoteCCMSUpdateWidget.h"

// The management server's remote update: listens for its request (and for the box settling it),
// asks the teacher with a ten-second countdown and sends the choice. Kept by the central manager
// for the whole process, across logouts.
class RemoteCCMSUpdateWidgetController : public KRWidgetController,
                                         public ApiManagerCallback,
                                         public KRNotificationCallback {
    Q_OBJECT
public:
    static constexpr int kConfirm = 1;
    static constexpr int kRefuse = 2;

    explicit RemoteCCMSUpdateWidgetController(QObject* parent = nullptr);
    ~RemoteCCMSUpdateWidgetController() override;

    void StartListen();
    QWidget* Widget() override;
    virtual void ShowPrompt();

    RemoteCCMSUpdateWidget* Prompt() const { return m_prompt; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

private:
    template <typename M>
    M* Made(M*& member);
    void SendChoice(int confirm);
    void OnAccepted();
    void OnRejected();
    void ShowMessage(const QString& message);

    QPointer<RemoteCCMSUpdateWidget> m_prompt;
    RemoteCMSUpdateManager* m_updateManager = nullptr;
    RemoteCMSUpdateConfirmManager* m_confirmManager = nullptr;
    RemoteCMSUpdateSetManager* m_setManager = nullptr;
    // The box settled the request: the prompt closes without sending a choice.
    bool m_settling = false;
};

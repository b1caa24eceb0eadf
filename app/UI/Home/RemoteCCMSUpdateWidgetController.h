#pragma once

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"

// The remote management-server update prompt. First form: starts listening (logged); the
// subscriptions come with the box system settings.
class RemoteCCMSUpdateWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit RemoteCCMSUpdateWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    void StartListen();
};

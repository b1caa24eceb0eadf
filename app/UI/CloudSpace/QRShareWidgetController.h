#pragma once

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"

// The QR-code share dialog. First form: keeps the share state; the dialog comes with the cloud
// space.
class QRShareWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    QRShareWidgetController(int mode, QObject* parent = nullptr) : KRWidgetController(parent), m_mode(mode) {}
    void UpdateStatus();
    void StartShare(int type);
    int Mode() const { return m_mode; }

private:
    int m_mode = 0;
};

#pragma once

#include "ApiManagerCallback.h"
#include "KRMessageBox.h"

class RemoteInspectNotifyManager;
class RemoteInspectOperateManager;

// The box inspection dialog (least form): starts the box's self-check and shows it runs.
class DeviceInspectWidget : public KRMessageBox, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit DeviceInspectWidget(QWidget* parent = nullptr);
    ~DeviceInspectWidget() override;

    void StartInspect();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    RemoteInspectNotifyManager* m_notify = nullptr;
    RemoteInspectOperateManager* m_operate = nullptr;
};

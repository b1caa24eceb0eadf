#pragma once

// The box's disks into the data centre, as the program's status sync keeps them: the pages' tests
// log in without that sync.
#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "OVManager.h"

struct DiskFeed : ApiManagerCallback {
    DiskStatusGetManager get;
    DiskStatusNotifyManager notify;

    void Start() {
        notify.SetCallback(this);
        notify.LoadData();
        get.SetCallback(this);
        get.LoadData();
    }
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* response) override {
        if (response->GetResult() == 0)
            OVManager::ShareInstance()->GetDataCenter()->UpdateDiskStatus(
                static_cast<DiskStatusResponse*>(response)->GetStatus());
    }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}
};

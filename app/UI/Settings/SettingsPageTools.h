#pragma once

#include "ApiManagerCallback.h"
#include "CameraItem.h"
#include "KRLocalization.h"

// Small helpers that the recording, storage and online-classroom page controllers share.
namespace settings_page {

// The request manager in member, made on first use with the callback.
template <typename M>
M* Made(M*& member, ApiManagerCallback* callback) {
    if (!member) {
        member = new M;
        member->SetCallback(callback);
    }
    return member;
}

// The camera that the pages name themselves (uuid "20000"): shown as on line, under the page's name.
inline const char kRenamedCameraUuid[] = "20000";
inline CameraItem AsRenamedCamera(CameraItem camera) {
    constexpr int kTextRenamed = 1306;
    camera.SetStatus(0);
    camera.OnStatusChanged();
    camera.SetDeviceName(kr::Text(kTextRenamed));
    camera.OnDeviceNameChanged();
    return camera;
}

}  // namespace settings_page

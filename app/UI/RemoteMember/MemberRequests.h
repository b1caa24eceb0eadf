#pragma once

#include <QString>

#include "ApiManagerCallback.h"
#include "CommonApi.h"

// What the two classroom windows of an online lesson share about their box requests.
namespace member_requests {

// The manager, created on first use with its callback.
template <typename T>
T* Make(T*& manager, ApiManagerCallback* callback) {
    if (!manager) {
        manager = new T();
        manager->SetCallback(callback);
    }
    return manager;
}

// Cancels and deletes the manager.
template <typename T>
void Drop(T*& manager) {
    if (!manager) return;
    manager->Cancel();
    delete manager;
    manager = nullptr;
}

// The address of a classroom's thumbnail for its current camera, or an empty string when it does
// not lie on the box's own file service (the box names it, and we follow no peer elsewhere).
QString ThumbnailUrl(const OLCRAttendClass& member, const QString& boxAddress);

}  // namespace member_requests

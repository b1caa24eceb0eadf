#pragma once

#include "common_export.h"

class ApiManager;
class ApiResponse;

// Receiver of request answers, called on the GUI thread. The response is valid during the call.
class COMMON_EXPORT ApiManagerCallback {
public:
    virtual ~ApiManagerCallback() = default;

    // Raw data of a stream subscription (ShowManager and the like).
    virtual void OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) {}
    virtual void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {}
    virtual void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {}
};

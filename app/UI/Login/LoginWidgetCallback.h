#pragma once

#include "api_login.h"

// What the login window and the sender screen report to their controllers.
class LoginBaseWidgetCallback {
public:
    virtual void OnShowPhotos() = 0;
    virtual void OnShowAbout() = 0;
    virtual void OnLocalIpChanged() = 0;
};

// What the login window reports to its controller.
class LoginWidgetCallback : public LoginBaseWidgetCallback {
public:
    virtual ~LoginWidgetCallback() = default;
    virtual void OnDeviceSelected(Device device, bool cast) = 0;
    virtual void OnLoginEduCloud() = 0;
    virtual void OnStartNewClassroom(Device device) = 0;
    virtual void OnShowPersonalCenter() = 0;
    virtual void OnShowLessonStatistics() = 0;
    virtual void OnShowConfig() = 0;
    virtual void OnAccountLogout() = 0;
    virtual void OnShowSwitchUser() = 0;
};

#pragma once

#include <string>

#include "krfoundation_export.h"

// One named notification as handed to the observers.
class KRFOUNDATION_EXPORT KRNotification {
public:
    KRNotification(std::string name, void* userInfo) : m_name(std::move(name)), m_userInfo(userInfo) {}

    std::string GetName() const { return m_name; }
    void* GetUserInfo() const { return m_userInfo; }

private:
    std::string m_name;
    void* m_userInfo = nullptr;
};

// Observer interface. An observer stops every delivery to itself when it is destroyed.
class KRFOUNDATION_EXPORT KRNotificationCallback {
public:
    KRNotificationCallback() = default;
    KRNotificationCallback(const KRNotificationCallback&) = delete;
    KRNotificationCallback& operator=(const KRNotificationCallback&) = delete;
    virtual ~KRNotificationCallback();

    virtual void OnReceiveNotification(const KRNotification& notification) = 0;
};

/*
 * Keeps the page's widget free of API calls: each method starts a request and, apart from
 * GetGroupName(), hands nothing back directly.
 */
#pragma once

#include <QString>

#include "CommonApi.h"

// What the device groups page asks of its controller.
class GroupSettingsWidgetCallback {
public:
    virtual ~GroupSettingsWidgetCallback() = default;
    virtual void LoadGroupStatus() = 0;
    virtual QString GetGroupName() = 0;
    virtual void CreateGroup(QString name) = 0;
    virtual void RenameGroup(QString name) = 0;
    virtual void DismissGroup() = 0;
    virtual void QuitGroup() = 0;
    virtual void JoinGroup(QString uuid, QString pin) = 0;
    virtual void DeleteGroupMember(Group member) = 0;
    virtual void RenameGroupMember(Group member) = 0;
    // The answer comes back later, through the widget's SetPowerOnRelay() and ShowRelayMenu().
    virtual void GetPowerOnRelay() = 0;
    virtual void SetPowerOnRelay(bool on) = 0;
};

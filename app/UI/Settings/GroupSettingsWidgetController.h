/*
 * Sits between the groups page and the API managers, as the page's callback on one side and the
 * managers' callback on the other. It owns the managers, creates them when first needed and keeps
 * them until its destructor. The widget must exist before OnStatus() or OnMembers() runs, which
 * OnCallApiDidSuccess() checks for them.
 */
#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "GroupSettingsWidget.h"
#include "GroupSettingsWidgetCallback.h"

// Follows the box's device group status and list, and carries out the page's group actions.
class GroupSettingsWidgetController : public BaseSettingsWidgetController,
                                      public GroupSettingsWidgetCallback,
                                      public ApiManagerCallback {
    Q_OBJECT
public:
    GroupSettingsWidgetController();
    ~GroupSettingsWidgetController() override;

    QWidget* Widget() override;
    void OnPageShown() override { LoadGroupStatus(); }
    // Cancels nothing: successful answers are ignored while the widget isn't visible, and the next
    // showing queries the status again.
    void OnPageHidden() override {}

    void LoadGroupStatus() override;
    // Comes from the cached own entry, so it is a default Group's name until the members have
    // arrived.
    QString GetGroupName() override { return m_group.GetName(); }
    void CreateGroup(QString name) override;
    void RenameGroup(QString name) override;
    void DismissGroup() override;
    void QuitGroup() override;
    void JoinGroup(QString uuid, QString pin) override;
    void DeleteGroupMember(Group member) override;
    void RenameGroupMember(Group member) override;
    void GetPowerOnRelay() override;
    void SetPowerOnRelay(bool on) override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    GroupSettingsWidget* GroupWidget() const { return m_widget; }
    Group CurrentGroup() const { return m_group; }

private:
    // Creates the manager on first use with this controller as its callback.
    template <typename T>
    T* Use(T*& manager);
    void ShowLoading();
    // Turns the status query into a subscription (once).
    void ListenToStatus();
    void OnStatus(int status);
    void OnMembers(const QList<Group>& list, const QString* pin);

    // Null until Widget() is first called, and again if the widget is destroyed elsewhere.
    QPointer<GroupSettingsWidget> m_widget;
    // The device's own entry from the member list; its name serves as the group's name.
    Group m_group;
    // Serves as a single query first and as the subscription afterwards.
    GetGroupStatusManager* m_status = nullptr;
    GetGroupListManager* m_list = nullptr;
    UpdateGroupListManager* m_listUpdate = nullptr;
    GetGroupDeviceListManager* m_members = nullptr;
    UpdateGroupDeviceListManager* m_membersUpdate = nullptr;
    JoinGroupManager* m_join = nullptr;
    CreateGroupManager* m_create = nullptr;
    // Shared by renaming the group and renaming a member; only the UUID differs.
    RenameGroupManager* m_rename = nullptr;
    DismissGroupManager* m_dismiss = nullptr;
    QuitGroupManager* m_quit = nullptr;
    DeleteGroupMemberManager* m_deleteMember = nullptr;
    PowerOnRelaySetManager* m_relaySet = nullptr;
    PowerOnRelayGetManager* m_relayGet = nullptr;
};

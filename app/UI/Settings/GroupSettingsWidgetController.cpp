/*
 * Turns the requests of the device groups page into API manager calls and feeds the answers back
 * into the widget. Showing the page starts a single status query, whose answer switches the same
 * manager to a subscription; a change of status then picks which list is loaded and followed.
 * Actions such as create, join or quit don't alter the lists themselves, as the new state arrives
 * through the subscriptions. Answers end in the two OnCallApi methods, which tell the managers
 * apart by comparing pointers.
 */
#include "GroupSettingsWidgetController.h"

#include <QPixmap>

#include "GroupSettingsWidget.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRToast.h"

namespace {
constexpr int kHudGraceMs = 500;
constexpr int kToastSeconds = 3;
// The join result that goes to ShowWrongPinCode() instead of the general refusal toast.
constexpr int kWrongPin = 5;
constexpr int kTransportFailureText = 474;
}  // namespace

GroupSettingsWidgetController::GroupSettingsWidgetController() {
    // Rows and queued signals carry groups by name.
    qRegisterMetaType<Group>("Group");
}

// Subscriptions, join and quit are cancelled before any manager is deleted, and the widget goes
// last. Its QPointer is null if a parent has already destroyed it, and deleting null does nothing.
GroupSettingsWidgetController::~GroupSettingsWidgetController() {
    if (m_status && m_status->IsListenModeEnable()) m_status->Cancel();
    for (ApiManager* m : std::initializer_list<ApiManager*>{m_listUpdate, m_membersUpdate, m_join, m_quit})
        if (m) m->Cancel();
    for (ApiManager* m : std::initializer_list<ApiManager*>{m_status, m_list, m_listUpdate, m_members, m_membersUpdate,
                                                            m_join, m_create, m_rename, m_dismiss, m_quit,
                                                            m_deleteMember, m_relaySet, m_relayGet})
        delete m;
    delete m_widget;
}

QWidget* GroupSettingsWidgetController::Widget() {
    if (!m_widget) m_widget = new GroupSettingsWidget(this, nullptr);
    return m_widget;
}

// Takes the pointer by reference so that a new manager lands in the member itself; after one Use()
// a method can go on with the plain member.
template <typename T>
T* GroupSettingsWidgetController::Use(T*& manager) {
    if (!manager) {
        manager = new T;
        manager->SetCallback(this);
    }
    return manager;
}

void GroupSettingsWidgetController::ShowLoading() {
    if (m_widget) KRProgressHUD::showHUDInWidget(m_widget, kHudGraceMs);
}

// Listen mode has to be off for this query: ListenToStatus() returns early when it is on, and the
// answer is what sets the subscription up again.
void GroupSettingsWidgetController::LoadGroupStatus() {
    Use(m_status)->Cancel();
    m_status->SetListenModeEnable(false);
    m_status->LoadData();
}

void GroupSettingsWidgetController::CreateGroup(QString name) {
    if (name.isEmpty()) return;
    ShowLoading();
    Use(m_create)->SetGroupName(name);
    m_create->OnGroupNameChanged();
    m_create->LoadData();
}

// Sends the UUID of the device's own entry, which OnMembers() keeps in m_group.
// RenameGroupMember() shares the manager, so both set name and UUID before each load.
void GroupSettingsWidgetController::RenameGroup(QString name) {
    if (name.isEmpty()) return;
    ShowLoading();
    Use(m_rename)->SetNewName(name);
    m_rename->OnNewNameChanged();
    m_rename->SetUUID(m_group.GetUUID());
    m_rename->OnUUIDChanged();
    m_rename->LoadData();
}

void GroupSettingsWidgetController::DismissGroup() {
    ShowLoading();
    Use(m_dismiss)->LoadData();
}

void GroupSettingsWidgetController::QuitGroup() {
    ShowLoading();
    Use(m_quit)->LoadData();
}

void GroupSettingsWidgetController::JoinGroup(QString uuid, QString pin) {
    if (uuid.isEmpty() || pin.isEmpty()) return;
    ShowLoading();
    Use(m_join)->SetPINCode(pin);
    m_join->OnPINCodeChanged();
    m_join->SetUUID(uuid);
    m_join->OnUUIDChanged();
    m_join->LoadData();
}

void GroupSettingsWidgetController::DeleteGroupMember(Group member) {
    if (member.GetUUID().isEmpty()) return;
    ShowLoading();
    Use(m_deleteMember)->SetUUID(member.GetUUID());
    m_deleteMember->OnUUIDChanged();
    m_deleteMember->LoadData();
}

void GroupSettingsWidgetController::RenameGroupMember(Group member) {
    if (member.GetName().isEmpty() || member.GetUUID().isEmpty()) return;
    ShowLoading();
    Use(m_rename)->SetNewName(member.GetName());
    m_rename->OnNewNameChanged();
    m_rename->SetUUID(member.GetUUID());
    m_rename->OnUUIDChanged();
    m_rename->LoadData();
}

void GroupSettingsWidgetController::GetPowerOnRelay() { Use(m_relayGet)->LoadData(); }

void GroupSettingsWidgetController::SetPowerOnRelay(bool on) {
    Use(m_relaySet)->SetPowerOnRelay(on);
    m_relaySet->OnPowerOnRelayChanged();
    m_relaySet->LoadData();
}

// Subscription answers pass through here too; without the early return each of them would cancel
// and renew the subscription.
void GroupSettingsWidgetController::ListenToStatus() {
    if (m_status->IsListenModeEnable()) return;
    m_status->Cancel();
    m_status->SetListenModeEnable(true);
    m_status->LoadData();
}

// Status 0 shows the joinable groups, any other value the members. Going from 0 to 1, for example,
// cancels the group list subscription, loads the members once and subscribes to their changes. An
// unchanged status returns early and leaves the running subscription alone.
void GroupSettingsWidgetController::OnStatus(int status) {
    const int old = m_widget->GroupStatus();
    if (status == old) return;
    if (old != 0) {
        if (m_membersUpdate) m_membersUpdate->Cancel();
    } else if (m_listUpdate) {
        m_listUpdate->Cancel();
    }
    m_widget->SetGroupStatus(status);
    if (status != 0) {
        // OnMembers() writes m_group only when an own entry turns up, so without this reset the
        // previous group's name and UUID could stay.
        m_group = Group();
        Use(m_members)->LoadData();
        Use(m_membersUpdate)->SetRequestType(ApiManager::kRequestTypeSubscribe);
        m_membersUpdate->LoadData();
    } else {
        Use(m_list)->LoadData();
        Use(m_listUpdate)->SetRequestType(ApiManager::kRequestTypeSubscribe);
        m_listUpdate->LoadData();
    }
}

// Takes the device's own entry out of the tiles: of three entries with one marked as self, that
// one becomes m_group and two are shown. A null pin, as passed for updates, leaves the displayed
// PIN as it is.
void GroupSettingsWidgetController::OnMembers(const QList<Group>& list, const QString* pin) {
    QList<Group> members;
    for (const Group& g : list) {
        if (g.GetIsSelf()) m_group = g;
        else members.append(g);
    }
    m_widget->SetGroupName(m_group.GetName());
    if (pin) m_widget->SetPinCode(*pin);
    m_widget->SetGroupList(members);
}

void GroupSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Has to stay first, as the code below and the methods it calls use m_widget unchecked.
    if (!m_widget || !m_widget->isVisible()) return;
    if (manager == m_join) {
        m_join->Cancel();
        if (response->GetResult() == kWrongPin) {
            m_widget->ShowWrongPinCode(m_join->GetUUID());
            return;
        }
    } else if (manager == m_quit) {
        m_quit->Cancel();
    }
    // A refusal leaves the page as it was: no status, list or relay taken from its answer.
    const bool refused = m_widget->ShowErrorCode(response->GetResult(), response->GetMessage());
    if (manager == m_status) {
        // Later changes of the status are followed even when this query was refused.
        ListenToStatus();
        // The static_cast checks nothing at run time and relies on the comparison with m_status
        // above.
        if (!refused) OnStatus(static_cast<GetGroupStatusResponse*>(response)->GetStatus());
        return;
    }
    if (refused) return;
    KRProgressHUD::hideHUDForWidget(m_widget);
    if (manager == m_relayGet) {
        m_widget->SetPowerOnRelay(static_cast<PowerOnRelayResponse*>(response)->GetPowerOnRelay() != 0);
        m_widget->ShowRelayMenu();
        return;
    }
    // Only the list and member requests answer with a group list; the other actions with a bare answer.
    if (manager != m_list && manager != m_listUpdate && manager != m_members && manager != m_membersUpdate) return;
    auto* lists = static_cast<GroupListResponse*>(response);
    if (manager == m_list) {
        m_widget->SetGroupList(lists->GetList());
    } else if (manager == m_listUpdate) {
        m_widget->SetGroupList(lists->GetAfterList());
    } else if (manager == m_members) {
        const QString pin = lists->GetPINCode();
        OnMembers(lists->GetList(), &pin);
    } else {
        OnMembers(lists->GetAfterList(), nullptr);
    }
}

void GroupSettingsWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse* response) {
    // Our own cancels (renewed subscriptions, a finished join) are no failures.
    if (!m_widget || response->isCanceled()) return;
    KRProgressHUD::hideHUDForWidget(m_widget);
    const QString text = kr::Text(kTransportFailureText);
    if (!text.isEmpty()) showOVToastInWidget(m_widget, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

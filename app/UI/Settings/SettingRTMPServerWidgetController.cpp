/*
 * Ties the RTMP page to the box: it reads the push and pull server lists into DataCenter and sends
 * one add, change or delete at a time. OnPageShown asks for the push list, the push answer asks
 * for the pull list, and the page is notified once both bits of m_loadedMask are set. A change
 * goes from ChangeData through Operate to OnOperated, which takes the key back from m_pendingKey
 * and, on success, reads both lists anew. Reads and changes have their own request managers, so
 * the answer handlers tell them apart by pointer.
 */
#include "SettingRTMPServerWidgetController.h"

#include "DataCenter.h"
#include "OVManager.h"
#include "SettingRTMPServerWidget.h"
#include "SettingsText.h"

using W = SettingRTMPServerWidget;

namespace {
// One bit per list, so only 1 | 2 = 3 means that both have arrived.
constexpr int kPushLoaded = 1;
constexpr int kPullLoaded = 2;
constexpr int kAllLoaded = kPushLoaded | kPullLoaded;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// The entry with this id in the list (an empty record when it is gone).
bool Find(const QList<RTMPInfo>& list, const QString& id, RTMPInfo* found) {
    // An empty id matches nothing, not even an entry whose own id is empty, so a delete without an
    // id sends nothing.
    if (id.isEmpty()) return false;
    for (const RTMPInfo& server : list) {
        if (server.GetId() == id) {
            *found = server;
            return true;
        }
    }
    return false;
}
}  // namespace

SettingRTMPServerWidgetController::~SettingRTMPServerWidgetController() {
    // A manager that was never needed is still null, and deleting null does nothing.
    delete m_pushQuery;
    delete m_pullQuery;
    delete m_operate;
}

QWidget* SettingRTMPServerWidgetController::Widget() {
    if (!Page()) SetPage(new SettingRTMPServerWidget(this));
    return Page();
}

SettingRTMPServerWidget* SettingRTMPServerWidgetController::RtmpPage() const {
    // The cast holds because Widget() sets a page of this type. The result is null until then, so
    // answer handlers check it.
    return static_cast<SettingRTMPServerWidget*>(Page());
}

bool SettingRTMPServerWidgetController::Feature() const { return Data()->GetFeatureSupport().GetLiveStreaming(); }

// Takes the member by reference so that the first use stores the new manager in it. Later uses get
// the same object, whose pointer the answer handlers compare.
RTMPOperateManager* SettingRTMPServerWidgetController::Made(RTMPOperateManager*& member) {
    if (!member) {
        member = new RTMPOperateManager;
        member->SetCallback(this);
    }
    return member;
}

QVariant SettingRTMPServerWidgetController::GetData(int key) {
    switch (key) {
        case W::kPushKey: return QVariant::fromValue(Data()->GetRTMPServers());
        case W::kPullKey: return QVariant::fromValue(Data()->GetRTMPPullServers());
        case W::kFeatureKey: return Feature();
        default: return QVariant();
    }
}

bool SettingRTMPServerWidgetController::Operate(int key, int type, int operation, const RTMPInfo& server) {
    // One change at a time: its answer says which key it was for.
    if (m_operate && m_operate->IsLoading()) return false;
    // The manager is reused, so type, operation and server are all set again before LoadData; a
    // value left out would be the previous request's.
    RTMPOperateManager* m = Made(m_operate);
    m->SetType(type);
    m->OnTypeChanged();
    m->SetOperateType(operation);
    m->OnOperateTypeChanged();
    m->SetServer(server);
    m->OnServerChanged();
    // Stored before LoadData, so the key is in place whenever the answer comes.
    m_pendingKey = key;
    m->LoadData();
    return true;
}

bool SettingRTMPServerWidgetController::ChangeData(int key, QVariant value) {
    if (!value.canConvert<RTMPInfo>()) return false;
    const RTMPInfo server = value.value<RTMPInfo>();
    switch (key) {
        case W::kPushKey: return Operate(key, kPush, kChange, server);
        case W::kPullKey: return Operate(key, kPull, kChange, server);
        case W::kPushAddKey: return Operate(key, kPush, kAdd, server);
        case W::kPullAddKey: return Operate(key, kPull, kAdd, server);
        case W::kPushDeleteKey:
        case W::kPullDeleteKey: {
            // The entry the question was about, by its id: one gone from the list sends nothing.
            const bool pull = key == W::kPullDeleteKey;
            RTMPInfo shown;
            if (!Find(pull ? Data()->GetRTMPPullServers() : Data()->GetRTMPServers(), server.GetId(), &shown))
                return false;
            // Sends the record DataCenter holds now; of the one passed in, only the id was used.
            return Operate(key, pull ? kPull : kPush, kDelete, shown);
        }
        default: return false;
    }
}

void SettingRTMPServerWidgetController::Query(int type) {
    RTMPOperateManager* m = Made(type == kPush ? m_pushQuery : m_pullQuery);
    // Restarting a read shows no failure, because OnCallApiDidFailed ignores canceled answers.
    m->Cancel();
    m->SetType(type);
    m->OnTypeChanged();
    m->SetOperateType(kQuery);
    m->OnOperateTypeChanged();
    m->LoadData();
}

void SettingRTMPServerWidgetController::OnPageShown() {
    // A round broken off after the push answer leaves bit 1 set, which must not count towards the
    // new round.
    m_loadedMask = 0;
    if (!Feature()) {
        // Nothing to read: the page is empty at once.
        m_loadedMask = kAllLoaded;
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    // A pull answer left from an earlier showing would set bit 2 early; the push answer would then
    // make 3 and notify the page before the new pull list is in.
    if (m_pullQuery) m_pullQuery->Cancel();
    Query(kPush);
}

QString SettingRTMPServerWidgetController::FailureText(int key, int result, bool answered, const QString& reason) {
    const bool pull = key == W::kPullKey || key == W::kPullDeleteKey || key == W::kPullAddKey;
    if (!answered) return reason;
    // Only the "no such server" code tells the lists apart: a pull delete refused with -2 gives
    // text 1232, a push delete 1230, and another code gives 1231 for both. A refused add falls
    // through to the reason.
    if (key == W::kPushDeleteKey || key == W::kPullDeleteKey)
        return settings_text::Text(result == kNoSuchServer ? (pull ? 1232 : 1230) : 1231);
    if (key == W::kPushKey || key == W::kPullKey)
        return settings_text::Text(result == kNoSuchServer ? (pull ? 1229 : 1227) : 1228);
    return reason;
}

void SettingRTMPServerWidgetController::OnOperated(ApiResponse* response, bool answered) {
    const int key = m_pendingKey;
    m_pendingKey = -1;
    if (answered && response->GetResult() == 0) {
        // DataCenter is not patched with the change; both lists are read again. An add then
        // reports under its own key and a change under the changed key (89 becomes 90), while a
        // delete sends no success notice and shows through the new lists.
        OnPageShown();
        if (key == W::kPushAddKey || key == W::kPullAddKey) NotifyChangeDataSucceed(key, QVariant());
        else if (key == W::kPushKey) NotifyChangeDataSucceed(W::kPushChangedKey, QVariant());
        else if (key == W::kPullKey) NotifyChangeDataSucceed(W::kPullChangedKey, QVariant());
        return;
    }
    const QString text = FailureText(key, response->GetResult(), answered, response->GetReason());
    // Adds and deletes fail under their own key; only changes are moved to the changed key.
    int failedKey = key;
    if (key == W::kPushKey) failedKey = W::kPushChangedKey;
    else if (key == W::kPullKey) failedKey = W::kPullChangedKey;
    NotifyChangeDataFailed(failedKey, text);
}

void SettingRTMPServerWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_operate) {
        OnOperated(response, true);
        return;
    }
    if (manager != m_pushQuery && manager != m_pullQuery) return;
    if (response->GetResult() != 0) {
        // A refused read keeps the lists known so far.
        if (RtmpPage()) RtmpPage()->ShowFailure(response->GetReason());
        return;
    }
    const QList<RTMPInfo> servers = static_cast<RTMPOperateResponse*>(response)->GetServers();
    if (manager == m_pushQuery) {
        Data()->UpdateRTMPServers(servers);
        m_loadedMask |= kPushLoaded;
        // The pull read waits for a stored push list, so a refused push read ends the round
        // without the kAllKey notice.
        Query(kPull);
    } else {
        Data()->UpdateRTMPPullServers(servers);
        m_loadedMask |= kPullLoaded;
    }
    if (m_loadedMask == kAllLoaded) {
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        m_loadedMask = 0;
    }
}

void SettingRTMPServerWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (response->isCanceled()) return;
    if (manager == m_operate) {
        OnOperated(response, false);
    } else if ((manager == m_pushQuery || manager == m_pullQuery) && RtmpPage()) {
        RtmpPage()->ShowFailure(response->GetReason());
    }
}

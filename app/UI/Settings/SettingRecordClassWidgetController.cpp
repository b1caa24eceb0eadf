/*
 * Supplies the recording-class page with the server address and the room name, and sends their
 * changes to the box. On showing, both reads start together; each answer sets its bit in
 * m_loadedMask, and the page is notified when both are set. To read just one value again, the mask
 * is first set to the other value's bit, so that a single answer completes it. Each of the four
 * requests has its own manager, and the answer handlers tell by pointer which one replied.
 */
#include "SettingRecordClassWidgetController.h"

#include "KRNotificationCenter.h"
#include "ServerPageTools.h"
#include "ServerTestWidgetController.h"
#include "SettingRecordClassWidget.h"

using W = SettingRecordClassWidget;

namespace {
// Used both to register the observer and to compare in OnReceiveNotification, so it must stay
// exactly the name that is posted.
const char kStatusChanged[] = "KOLTA classroom status changed";
constexpr int kServerLoaded = 1;
constexpr int kRoomLoaded = 2;
constexpr int kAllLoaded = kServerLoaded | kRoomLoaded;
}  // namespace

SettingRecordClassWidgetController::SettingRecordClassWidgetController() {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kStatusChanged);
}

SettingRecordClassWidgetController::~SettingRecordClassWidgetController() {
    // Deregistered before the managers go, so a notification can't start a room read on a deleted
    // one.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    delete m_getServerManager;
    delete m_setServerManager;
    delete m_roomManager;
    delete m_unbindManager;
}

QWidget* SettingRecordClassWidgetController::Widget() {
    if (!Page()) {
        auto* page = new SettingRecordClassWidget(this);
        // Connected where the page is made, so one click on the test row opens the test once.
        connect(page, &SettingRecordClassWidget::showServerTestPop, this,
                &SettingRecordClassWidgetController::OnShowServerTestPop);
        SetPage(page);
    }
    return Page();
}

SettingRecordClassWidget* SettingRecordClassWidgetController::RecordPage() const {
    return static_cast<SettingRecordClassWidget*>(Page());
}

// Serves all four manager types: the first use creates the manager and sets this object as its
// callback, later uses return the same one.
template <typename M>
M* SettingRecordClassWidgetController::Made(M*& member) {
    if (!member) {
        member = new M;
        member->SetCallback(this);
    }
    return member;
}

QVariant SettingRecordClassWidgetController::GetData(int key) {
    if (key == W::kServerKey) return m_serverAddress;
    // An empty name is what the page takes as "no room bound".
    if (key == W::kRoomKey) return m_roomName;
    return QVariant();
}

bool SettingRecordClassWidgetController::ChangeData(int key, QVariant value) {
    if (key == W::kServerKey) {
        KLSetServerManager* m = Made(m_setServerManager);
        m->SetAddress(value.toString());
        m->OnAddressChanged();
        m->LoadData();
        // True only means that the request was started; the outcome follows through a succeed or
        // failed notice.
        return true;
    }
    if (key == W::kRoomKey) {
        // Unbinding needs no value, so the one passed in is ignored.
        Made(m_unbindManager)->LoadData();
        return true;
    }
    return false;
}

void SettingRecordClassWidgetController::ReadServer() { Made(m_getServerManager)->LoadData(); }
void SettingRecordClassWidgetController::ReadRoom() { Made(m_roomManager)->LoadData(); }

void SettingRecordClassWidgetController::OnPageShown() {
    // Cleared before either read starts, so both answers must come in before the page is notified.
    m_loadedMask = 0;
    ReadServer();
    ReadRoom();
}

void SettingRecordClassWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kStatusChanged) return;
    // Only the room is read again. The server bit is preset, so the room answer makes 1 | 2 = 3
    // and notifies the page.
    m_loadedMask = kServerLoaded;
    ReadRoom();
}

void SettingRecordClassWidgetController::OnShowServerTestPop() {
    server_page::OpenServerTest(m_serverTest, kTestMode, Page());
}

void SettingRecordClassWidgetController::OnLoaded(int bit) {
    m_loadedMask |= bit;
    // The mask stays at 3 after the notice; whoever starts the next read sets its starting value.
    if (m_loadedMask == kAllLoaded) NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void SettingRecordClassWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // An answered request may still be a refusal; only result 0 counts as accepted.
    const bool taken = response->GetResult() == 0;
    if (manager == m_getServerManager || manager == m_roomManager) {
        // A refused read keeps what the page had and says why; the page is built all the same.
        if (!taken && RecordPage()) RecordPage()->ShowFailure(response->GetReason());
        if (manager == m_getServerManager) {
            if (taken) m_serverAddress = static_cast<KLGetServerResponse*>(response)->GetAddress();
            OnLoaded(kServerLoaded);
        } else {
            if (taken) m_roomName = static_cast<KLGetBindedRoomResponse*>(response)->GetRoomName();
            OnLoaded(kRoomLoaded);
        }
        return;
    }
    if (manager == m_setServerManager) {
        if (taken) NotifyChangeDataSucceed(W::kServerKey, QVariant());
        else NotifyChangeDataFailed(W::kServerKey, response->GetReason());
        // The page shows the address the box now holds.
        m_loadedMask = kRoomLoaded;
        // Runs after a refusal as well. With the room bit preset, the address answer alone
        // completes the mask.
        ReadServer();
        return;
    }
    if (manager == m_unbindManager) {
        // The room row follows the class-status push that comes after.
        if (taken) NotifyChangeDataSucceed(W::kRoomKey, QVariant());
        else NotifyChangeDataFailed(W::kRoomKey, response->GetReason());
    }
}

void SettingRecordClassWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (response->isCanceled()) return;
    if (manager == m_getServerManager || manager == m_roomManager) {
        // Unlike a refused read, a failed one sets no bit, so it shows its reason without a
        // kAllKey notice.
        if (RecordPage()) RecordPage()->ShowFailure(response->GetReason());
    } else if (manager == m_setServerManager) {
        NotifyChangeDataFailed(W::kServerKey, response->GetReason());
    } else if (manager == m_unbindManager) {
        NotifyChangeDataFailed(W::kRoomKey, response->GetReason());
    }
}

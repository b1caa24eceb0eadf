/*
 * Holds the account and server address of the management page, serves them by key and turns
 * changes into API requests. OnPageShown starts the reads that the feature flags allow and
 * ChangeData starts the writes; replies to both arrive in the two OnCallApi callbacks, where the
 * manager pointer tells which request was answered. Confirming relies on an earlier successful
 * look-up, which leaves its account in m_candidate. State is updated before the page is notified,
 * because the page rebuilds itself by calling GetData again.
 */
#include "SettingCenterManagerWidgetController.h"

#include "DataCenter.h"
#include "OVManager.h"
#include "ServerPageTools.h"
#include "ServerTestWidgetController.h"
#include "SettingCenterManagerWidget.h"
#include "SettingsText.h"

using W = SettingCenterManagerWidget;

namespace {
// One bit for each value the page reads; both together give 1 | 2 = 3.
constexpr int kAccountLoaded = 1;
constexpr int kServerLoaded = 2;
constexpr int kAllLoaded = kAccountLoaded | kServerLoaded;
}  // namespace

SettingCenterManagerWidgetController::~SettingCenterManagerWidgetController() {
    // Managers are created on demand by Made, so some can still be null here, which delete
    // accepts.
    delete m_infoManager;
    delete m_bindManager;
    delete m_confirmManager;
    delete m_unbindManager;
    delete m_cmsGetManager;
    delete m_cmsSetManager;
}

QWidget* SettingCenterManagerWidgetController::Widget() {
    if (!Page()) {
        auto* page = new SettingCenterManagerWidget(this);
        connect(page, &SettingCenterManagerWidget::showServerTestPop, this,
                &SettingCenterManagerWidgetController::OnShowServerTestPop);
        SetPage(page);
    }
    return Page();
}

SettingCenterManagerWidget* SettingCenterManagerWidgetController::CenterPage() const {
    // The cast holds because Widget() sets a page of exactly this type. Before that the result is
    // null, so the reply handlers check it.
    return static_cast<SettingCenterManagerWidget*>(Page());
}

bool SettingCenterManagerWidgetController::BindingFlag() const {
    return OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport().GetAccountBinding();
}

bool SettingCenterManagerWidgetController::ServerFlag() const {
    return OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport().GetManagementServer();
}

// Takes the member by reference so that the new manager is stored in it. Later calls reuse the
// same object, which is what lets KeyOf recognise a reply by comparing pointers. The callback is
// set here, before the caller can start a request.
template <typename M>
M* SettingCenterManagerWidgetController::Made(M*& member) {
    if (!member) {
        member = new M;
        member->SetCallback(this);
    }
    return member;
}

QVariant SettingCenterManagerWidgetController::GetData(int key) {
    switch (key) {
        case W::kAccountKey: {
            // The id stands in for a missing name, and the mail is used only when there is no
            // mobile number. Name "Lab" with mobile "555" gives "Lab (555)"; an id "x1" with
            // nothing else gives plain "x1".
            QString text = m_bound.GetName().isEmpty() ? m_bound.GetTallimerId() : m_bound.GetName();
            if (!m_bound.GetMobile().isEmpty()) text += QStringLiteral(" (%1)").arg(m_bound.GetMobile());
            else if (!m_bound.GetMail().isEmpty()) text += QStringLiteral(" (%1)").arg(m_bound.GetMail());
            return text;
        }
        // The id alone decides whether an account is bound, so an account without a name still
        // counts.
        case W::kBoundKey: return !m_bound.GetTallimerId().isEmpty();
        case W::kServerKey: return m_serverAddress;
        case W::kBindingFlagKey: return BindingFlag();
        case W::kServerFlagKey: return ServerFlag();
        default: return QVariant();
    }
}

// True means that a request was started, not that the change took effect; the page shows its
// indicator on true and learns the outcome from a later notification. Managers are reused, so each
// case sets its value again before LoadData.
bool SettingCenterManagerWidgetController::ChangeData(int key, QVariant value) {
    switch (key) {
        case W::kLookUpKey: {
            SystemBindTallimerIdManager* m = Made(m_bindManager);
            m->SetTallimerId(value.toString());
            m->OnTallimerIdChanged();
            m->LoadData();
            return true;
        }
        case W::kConfirmKey: {
            SystemBindTallimerIdConfirmManager* m = Made(m_confirmManager);
            // Uses the stored look-up result and ignores the value passed in, so a look-up must
            // have succeeded before this key is used.
            m->SetTallimerId(m_candidate.GetTallimerId());
            m->OnTallimerIdChanged();
            m->LoadData();
            return true;
        }
        case W::kUnbindKey: {
            SystemUnbindTallimerIdManager* m = Made(m_unbindManager);
            m->SetTallimerId(m_bound.GetTallimerId());
            m->OnTallimerIdChanged();
            m->LoadData();
            return true;
        }
        case W::kServerKey: {
            LocalCMSSetManager* m = Made(m_cmsSetManager);
            m->SetBackend(value.toString());
            m->OnBackendChanged();
            m->LoadData();
            return true;
        }
        default: return false;
    }
}

void SettingCenterManagerWidgetController::OnPageShown() {
    // Values are read again at each showing. A part whose flag is off counts as loaded at once:
    // with only the account flag on, the mask becomes 2 and the page waits for the reply; with
    // both off it becomes 3 and the page is notified below.
    m_loadedMask = 0;
    if (BindingFlag()) Made(m_infoManager)->LoadData();
    else m_loadedMask |= kAccountLoaded;
    if (ServerFlag()) Made(m_cmsGetManager)->LoadData();
    else m_loadedMask |= kServerLoaded;
    // Nothing to read: the page is what it is at once (the menu offers it only with a flag).
    if (m_loadedMask == kAllLoaded) NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void SettingCenterManagerWidgetController::OnShowServerTestPop() {
    server_page::OpenServerTest(m_serverTest, kTestMode, Page());
}

void SettingCenterManagerWidgetController::OnLoaded(int) {
    // Each read rebuilds the page with what is known so far.
    m_loadedMask = kAllLoaded;
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

int SettingCenterManagerWidgetController::KeyOf(ApiManager* manager) const {
    // Managers not used yet are null too, so a null argument would match the first of them without
    // this test. The two read managers have no change key and also end at -1.
    if (!manager) return -1;
    if (manager == m_bindManager) return W::kLookUpKey;
    if (manager == m_confirmManager) return W::kConfirmKey;
    if (manager == m_unbindManager) return W::kUnbindKey;
    if (manager == m_cmsSetManager) return W::kServerKey;
    return -1;
}

void SettingCenterManagerWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // A reply that arrived may still be a refusal; only result 0 counts as taken. This is settled
    // before the response is cast to its own type.
    const bool taken = response->GetResult() == 0;
    if (manager == m_infoManager || manager == m_cmsGetManager) {
        if (!taken) {
            // A refused read keeps what the page had and says why.
            OnLoaded(0);
            if (CenterPage()) CenterPage()->ShowFailure(response->GetReason());
            return;
        }
        if (manager == m_infoManager) {
            // The response type follows from the manager that answered, so this cast has to match
            // the comparison above it.
            auto* a = static_cast<GetSystemTallimerIdInfoResponse*>(response);
            TallimerIdBindInfo bound;
            bound.SetTallimerId(a->GetTallimerId());
            bound.SetName(a->GetName());
            bound.SetMobile(a->GetMobile());
            bound.SetMail(a->GetMail());
            m_bound = bound;
            OnLoaded(kAccountLoaded);
        } else {
            m_serverAddress = static_cast<LocalCMSGetResponse*>(response)->GetBackend();
            OnLoaded(kServerLoaded);
        }
        return;
    }
    const int key = KeyOf(manager);
    if (key < 0) return;
    if (!taken) {
        NotifyChangeDataFailed(key, response->GetReason());
        return;
    }
    switch (key) {
        case W::kLookUpKey: {
            auto* a = static_cast<SystemBindTallimerIdResponse*>(response);
            TallimerIdBindInfo candidate;
            candidate.SetName(a->GetName());
            candidate.SetTallimerId(a->GetTallimerId());
            candidate.SetPhoto(a->GetPhoto());
            candidate.SetMobile(a->GetMobile());
            candidate.SetMail(a->GetMail());
            // Stored before the notification, because the page opens the card during that call and
            // a confirmation later takes its id from m_candidate.
            m_candidate = candidate;
            NotifyChangeDataSucceed(key, QVariant::fromValue(m_candidate));
            break;
        }
        case W::kConfirmKey:
            m_bound = m_candidate;
            // The confirmed candidate becomes the bound account without another read. Its photo is
            // dropped, which leaves the same fields filled as a read by m_infoManager does.
            m_bound.SetPhoto(QString());
            if (CenterPage()) CenterPage()->ShowWarningToast(settings_text::Text(1142));
            NotifyChangeDataSucceed(key, QVariant());
            break;
        case W::kUnbindKey:
            // The empty id makes kBoundKey false, so the rebuild that follows the notification
            // offers binding again.
            m_bound = TallimerIdBindInfo();
            if (CenterPage()) CenterPage()->ShowWarningToast(settings_text::Text(1145));
            NotifyChangeDataSucceed(key, QVariant());
            break;
        case W::kServerKey:
            // The address is taken from the reply, not from the text that was sent, and is set
            // before the page reads it back.
            m_serverAddress = static_cast<LocalCMSSetResponse*>(response)->GetBackend();
            NotifyChangeDataSucceed(key, m_serverAddress);
            break;
        default: break;
    }
}

void SettingCenterManagerWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled request ends silently, with neither a rebuild nor a message.
    if (response->isCanceled()) return;
    if (manager == m_infoManager || manager == m_cmsGetManager) {
        // The page is rebuilt from the values held so far before the reason is shown, so a failed
        // read does not leave it without a form.
        OnLoaded(0);
        if (CenterPage()) CenterPage()->ShowFailure(response->GetReason());
        return;
    }
    const int key = KeyOf(manager);
    if (key >= 0) NotifyChangeDataFailed(key, response->GetReason());
}

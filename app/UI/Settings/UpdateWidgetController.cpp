/*
 * Runs a system upgrade as a chain of requests whose answers come back through the two OnCallApi
 * methods. A check is two requests, the look for a newer version and then the system information,
 * whose answer replaces both records and rebuilds the page. A running download is followed by a
 * standing status request that updates only the download block. The check, download and install
 * requests are null while idle, so a non-null one keeps a second start out. The page gets the
 * records as plain pointers through GetData, while this controller owns them.
 */
#include "UpdateWidgetController.h"

#include <QTimer>

#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "SettingsText.h"
#include "UpdatePageTools.h"
#include "UpdateWidget.h"

using settings_text::Text;

using update_page::Drop;
using update_page::Made;

namespace {
const char kWillInstall[] = "box will install upgrade";
constexpr int kCheckFailed = -1;
constexpr int kNothingNewer = 0;
constexpr int kInstallTaken = 1;
// Names the box's system above its version form, as an app's page names the app.
constexpr int kSubjectText = 92411;
}  // namespace

UpdateWidgetController::UpdateWidgetController() = default;

// The requests go before the records that their answers write to.
UpdateWidgetController::~UpdateWidgetController() {
    delete m_checkManager;
    delete m_systemInfoManager;
    delete m_downloadManager;
    delete m_statusManager;
    delete m_installManager;
    delete m_upgradeInfo;
    delete m_downloadInfo;
}

QWidget* UpdateWidgetController::Widget() {
    if (!Page()) {
        auto* page = new UpdateWidget(this);
        page->SetSubject(Text(kSubjectText));
        connect(page, &UpdateWidget::returnButtonClicked, this, &UpdateWidgetController::back);
        // Queued, so the click has returned before its handler runs: an answer can rebuild the
        // page, and that deletes the block the click came from.
        connect(page, &UpdateWidget::downloadButtonClicked, this, &UpdateWidgetController::OnDownload,
                Qt::QueuedConnection);
        connect(page, &UpdateWidget::checkButtonClicked, this, &UpdateWidgetController::OnCheckButton,
                Qt::QueuedConnection);
        connect(page, &UpdateWidget::installButtonClicked, this, &UpdateWidgetController::OnInstall,
                Qt::QueuedConnection);
        SetPage(page);
    }
    return Page();
}

QVariant UpdateWidgetController::GetData(int key) {
    switch (key) {
        case UpdateWidget::kVersionKey: return m_systemVersion;
        case UpdateWidget::kUpgradeKey: return QVariant::fromValue(static_cast<void*>(m_upgradeInfo));
        case UpdateWidget::kDownloadKey: return QVariant::fromValue(static_cast<void*>(m_downloadInfo));
        default: return QVariant();
    }
}

void UpdateWidgetController::OnPageShown() { CheckUpgrade(); }

void UpdateWidgetController::Toast(const QString& text) { update_page::Toast(Widget(), text); }

void UpdateWidgetController::CheckUpgrade() {
    // A check is two requests in turn, so either one being there means it is still going on.
    if (m_checkManager || m_systemInfoManager) return;
    Made(m_checkManager, this)->LoadData();
}

void UpdateWidgetController::OnCheckButton() {
    // If a check is already going on, its end takes this loading sign away: OnSystemInfo does so,
    // and so do the failures of both its requests.
    KRProgressHUD::showHUDInWidget(Widget(), BaseSettingsWidget::kLoadingGraceMs);
    CheckUpgrade();
}

void UpdateWidgetController::QueryDownloadStatus() {
    if (!m_statusManager) {
        // Standing: the box answers each time the download moves, until it ends.
        Made(m_statusManager, this)->SetRequestType(ApiManager::kRequestTypeSubscribe);
    }
    // A request that is already there is loaded again rather than replaced.
    m_statusManager->LoadData();
}

void UpdateWidgetController::StopDownloadStatus() { Drop(m_statusManager); }

void UpdateWidgetController::OnDownload() {
    if (m_downloadManager) return;
    Made(m_downloadManager, this)->LoadData();
}

void UpdateWidgetController::OnInstall() {
    if (m_installManager) return;
    Made(m_installManager, this)->LoadData();
}

// The second half of a check. A result other than 0 leaves the version and both records as they
// were. A check state of -1 or 0 only adds a toast, and the answer's data is still taken over.
void UpdateWidgetController::OnSystemInfo(ApiResponse* response) {
    KRProgressHUD::hideHUDForWidget(Widget());
    if (response->GetResult() != 0) {
        Toast(Text(342));
        return;
    }
    auto* a = static_cast<GetSystemInfoResponse*>(response);
    if (a->GetCheckState() == kCheckFailed) Toast(Text(332));
    if (a->GetCheckState() == kNothingNewer) Toast(Text(333));
    m_systemVersion = a->GetSystemVersion();
    delete m_upgradeInfo;
    m_upgradeInfo = new UpgradeInfo(a->GetUpgradeInfo());
    // The old download record goes even when nothing is offered, so that the page then gets null
    // for kDownloadKey.
    delete m_downloadInfo;
    m_downloadInfo = nullptr;
    if (m_upgradeInfo->HasUpgrade()) {
        m_downloadInfo = new UpgradeDownloadInfo;
        // Only the status is filled in here; the first differing status answer overwrites the
        // whole record.
        m_downloadInfo->SetStatus(m_upgradeInfo->GetDownloadStatus());
        m_downloadInfo->OnStatusChanged();
        const int status = m_downloadInfo->GetStatus();
        if (status == UpgradeDownloadInfo::kDownloading || status == UpgradeDownloadInfo::kPaused) QueryDownloadStatus();
    }
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void UpdateWidgetController::OnStatus(UpdateDownloadStatusResponse* response) {
    // A refusal carries no state of the download.
    if (response->GetResult() != 0) return;
    const UpgradeDownloadInfo state = response->GetStatus();
    // An unchanged state ends here, with no toast and no notice to the page.
    if (m_downloadInfo && m_downloadInfo->IsSame(&state)) return;
    // Written in place, so that the address GetData has handed out stays valid.
    if (m_downloadInfo) *m_downloadInfo = state;
    else m_downloadInfo = new UpgradeDownloadInfo(state);
    // This deletes the request from inside its own answer; state is a copy, and the response is
    // not used any more from here on.
    if (m_downloadInfo->IsFinished()) StopDownloadStatus();
    if (m_downloadInfo->IsExceptional()) Toast(Text(341));
    NotifyDataChanged(UpdateWidget::kDownloadKey, QVariant::fromValue(static_cast<void*>(m_downloadInfo)));
}

void UpdateWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The branches below compare pointers, and a null manager would equal an idle request's null
    // member.
    if (!manager) return;
    if (manager == m_checkManager) {
        // The next request is made straight after this one is dropped, so a check still counts as
        // going on.
        Drop(m_checkManager);
        Made(m_systemInfoManager, this)->LoadData();
    } else if (manager == m_systemInfoManager) {
        OnSystemInfo(response);
        // Dropped only after the answer is taken in, so CheckUpgrade refuses a second check until
        // then.
        Drop(m_systemInfoManager);
    } else if (manager == m_statusManager) {
        OnStatus(static_cast<UpdateDownloadStatusResponse*>(response));
    } else if (manager == m_downloadManager) {
        // Results 1 and 3 start following the download; 0 and 2 end quietly, and another result
        // shows its message if it has one.
        if (update_page::DownloadRuns(Widget(), response)) QueryDownloadStatus();
        Drop(m_downloadManager);
    } else if (manager == m_installManager) {
        if (response->GetResult() == kInstallTaken) {
            const int seconds = static_cast<UpdateInstallResponse*>(response)->GetWaitSeconds();
            Toast(settings_text::TextWith(336, {QString::number(seconds)}));
            // Bound to this controller: a page closed meanwhile posts nothing.
            QTimer::singleShot(kInstallNoticeMs, this,
                               [] { KRNotificationCenter::DefaultCenter()->SendNotification(kWillInstall); });
            Drop(m_installManager);
        } else {
            // An install that was not taken is followed by a new check, so the page shows the
            // box's present state again.
            Toast(Text(341));
            Drop(m_installManager);
            CheckUpgrade();
        }
    }
}

void UpdateWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A failed status request shows nothing and is kept, and the page stays at the last state
    // received.
    if (!manager || manager == m_statusManager) return;
    // The answer's message is preferred; the reason stands in when that is empty.
    const QString message = response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage();
    if (manager == m_checkManager) {
        KRProgressHUD::hideHUDForWidget(Widget());
        Toast(message);
        Drop(m_checkManager);
    } else if (manager == m_systemInfoManager) {
        KRProgressHUD::hideHUDForWidget(Widget());
        Toast(message);
        Drop(m_systemInfoManager);
    } else if (manager == m_downloadManager) {
        Toast(message);
        Drop(m_downloadManager);
    } else if (manager == m_installManager) {
        Toast(message);
        Drop(m_installManager);
    }
}

/*
 * Runs the upgrade page of one app installed on the box: check, download, install. A check that
 * finds a newer version subscribes to the download's state, and the first report then refreshes
 * the whole page; later ones update only the download part. Installing uses two managers, one for
 * the request and one for the report that ends it. A manager exists only while its request is
 * under way, so a non-null member means busy and a second click is ignored. The page reads the
 * upgrade and download records through pointers that this controller owns.
 */
#include "ThirdAppUpdateWidgetController.h"

#include "KRProgressHUD.h"
#include "KRToast.h"
#include "SettingsText.h"
#include "UpdatePageTools.h"
#include "UpdateWidget.h"

using settings_text::Text;

using update_page::Drop;
using update_page::Made;

namespace {
constexpr int kNewerVersion = 1;
constexpr int kNothingNewer = 0;
constexpr int kInstallTaken = 1;
// A refused install whose reason the box wants shown.
constexpr int kInstallRefusedWithReason = -3;
constexpr int kInstalled = 0;
}  // namespace

ThirdAppUpdateWidgetController::ThirdAppUpdateWidgetController(const AppInfo& app) : m_app(app) {}

ThirdAppUpdateWidgetController::~ThirdAppUpdateWidgetController() {
    delete m_checkManager;
    delete m_statusManager;
    delete m_downloadManager;
    delete m_installManager;
    delete m_installNotifyManager;
    delete m_upgradeInfo;
    delete m_downloadInfo;
}

QWidget* ThirdAppUpdateWidgetController::Widget() {
    if (!Page()) {
        auto* page = new UpdateWidget(this);
        page->SetSubject(m_app.GetAppName());
        // Return is passed straight on as this controller's own signal. The other three are
        // queued, so their handlers run from the event loop after the page has finished emitting
        // the click.
        connect(page, &UpdateWidget::returnButtonClicked, this, &ThirdAppUpdateWidgetController::back);
        connect(page, &UpdateWidget::downloadButtonClicked, this, &ThirdAppUpdateWidgetController::OnDownload,
                Qt::QueuedConnection);
        connect(page, &UpdateWidget::checkButtonClicked, this, &ThirdAppUpdateWidgetController::CheckUpgrade,
                Qt::QueuedConnection);
        connect(page, &UpdateWidget::installButtonClicked, this, &ThirdAppUpdateWidgetController::Install,
                Qt::QueuedConnection);
        SetPage(page);
    }
    return Page();
}

QVariant ThirdAppUpdateWidgetController::GetData(int key) {
    switch (key) {
        case UpdateWidget::kVersionKey: return m_app.GetAppVersionName() + QStringLiteral("R");
        // The records travel as bare pointers and stay owned here. A receiver must not delete
        // them, nor keep them past the next ReplaceUpgrade or DropDownload. The download pointer
        // is null until a state has been reported.
        case UpdateWidget::kUpgradeKey: return QVariant::fromValue(static_cast<void*>(m_upgradeInfo));
        case UpdateWidget::kDownloadKey: return QVariant::fromValue(static_cast<void*>(m_downloadInfo));
        default: return QVariant();
    }
}

void ThirdAppUpdateWidgetController::Toast(const QString& text) { update_page::Toast(Widget(), text); }

// Takes ownership of the new record and deletes the old one, so it must not be given the record
// already held.
void ThirdAppUpdateWidgetController::ReplaceUpgrade(UpgradeInfo* upgrade) {
    delete m_upgradeInfo;
    m_upgradeInfo = upgrade;
}

void ThirdAppUpdateWidgetController::DropDownload() {
    delete m_downloadInfo;
    m_downloadInfo = nullptr;
}

void ThirdAppUpdateWidgetController::OnPageShown() {
    // An empty record takes the place of the last result, so that a version found on an earlier
    // visit is not shown while the new check runs.
    ReplaceUpgrade(new UpgradeInfo);
    DropDownload();
    CheckUpgrade();
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void ThirdAppUpdateWidgetController::CheckUpgrade() {
    if (m_checkManager) return;
    ThirdAppCheckUpdateManager* m = Made(m_checkManager, this);
    m->SetPkgName(m_app.GetAppPkgName());
    m->OnPkgNameChanged();
    m->LoadData();
    KRProgressHUD::hideHUDForWidget(Widget());
}

void ThirdAppUpdateWidgetController::QueryDownloadStatus() {
    if (!m_statusManager) {
        // Standing: the box answers each time the download moves, until it ends.
        Made(m_statusManager, this)->SetRequestType(ApiManager::kRequestTypeSubscribe);
    }
    // A repeated call reuses the standing manager and loads again; the subscription type was set
    // when it was made.
    m_statusManager->SetPkgName(m_app.GetAppPkgName());
    m_statusManager->OnPkgNameChanged();
    m_statusManager->LoadData();
}

void ThirdAppUpdateWidgetController::OnDownload() {
    if (m_downloadManager) return;
    ThirdAppDownloadUpdateManager* m = Made(m_downloadManager, this);
    m->SetPkgName(m_app.GetAppPkgName());
    m->OnPkgNameChanged();
    m->SetUpdateVersion(m_upgradeInfo ? m_upgradeInfo->GetVersion() : QString());
    m->OnUpdateVersionChanged();
    m->SetDownloadAction(0);
    m->OnDownloadActionChanged();
    m->LoadData();
}

void ThirdAppUpdateWidgetController::Install() {
    // Both must be gone, because an installation lasts until its report, well after the request
    // itself has been answered.
    if (m_installManager || m_installNotifyManager) return;
    // The report is subscribed to before the installation is requested, so that one which ends
    // quickly is not missed.
    ThirdAppInstallUpdateNotifyManager* notify = Made(m_installNotifyManager, this);
    notify->SetPkgName(m_app.GetAppPkgName());
    notify->OnPkgNameChanged();
    notify->LoadData();
    ThirdAppInstallUpdateManager* m = Made(m_installManager, this);
    m->SetPkgName(m_app.GetAppPkgName());
    m->OnPkgNameChanged();
    m->SetUpdateVersion(m_upgradeInfo ? m_upgradeInfo->GetVersion() : QString());
    m->OnUpdateVersionChanged();
    m->LoadData();
    KRProgressHUD::showHUDInWidget(Widget(), BaseSettingsWidget::kLoadingGraceMs);
}

// The common end of an installation, whether reported, refused or failed. Dropping both managers
// together lets Install run again.
void ThirdAppUpdateWidgetController::EndInstall() {
    Drop(m_installNotifyManager);
    Drop(m_installManager);
    KRProgressHUD::hideHUDForWidget(Widget());
}

void ThirdAppUpdateWidgetController::OnCheck(ThirdAppCheckUpdateResponse* response) {
    KRProgressHUD::hideHUDForWidget(Widget());
    const int result = response->GetResult();
    if (result == kNewerVersion) {
        auto* upgrade = new UpgradeInfo;
        upgrade->SetVersion(response->GetNewVersion());
        upgrade->OnVersionChanged();
        upgrade->SetNote(response->GetNewVersionNote());
        upgrade->OnNoteChanged();
        upgrade->SetStatus(1);
        upgrade->OnStatusChanged();
        ReplaceUpgrade(upgrade);
        QueryDownloadStatus();
        // The page is not refreshed yet. OnStatus does it on the first report, so that the new
        // version and its download state appear together.
        m_refreshPending = true;
        return;
    }
    Toast(result == kNothingNewer ? Text(333) : settings_text::FailureText(response->GetMessage()));
    // The record goes before the notification, so that the page reads a null download when it
    // refreshes.
    DropDownload();
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void ThirdAppUpdateWidgetController::OnStatus(ThirdAppDownloadUpdateStatusGetResponse* response) {
    // A refusal carries no state; a report on another app is not this page's.
    if (response->GetResult() != 0) return;
    // A report without a package name is taken as being about this app.
    if (!response->GetPkgName().isEmpty() && response->GetPkgName() != m_app.GetAppPkgName()) return;
    UpgradeDownloadInfo state;
    state.SetStatus(response->GetStatus());
    state.OnStatusChanged();
    state.SetSize(double(response->GetSize()));
    state.OnSizeChanged();
    state.SetDownloadedSize(double(response->GetDownloadedSize()));
    state.OnDownloadedSizeChanged();
    state.SetSpeed(double(response->GetSpeed()));
    state.OnSpeedChanged();
    state.SetIsThirdApp(true);
    state.OnIsThirdAppChanged();
    // A report equal to the state already held stops here, without a redraw or a repeated toast.
    if (m_downloadInfo && m_downloadInfo->IsSame(&state)) return;
    // An existing record is overwritten in place, so the pointer already handed to the page stays
    // valid.
    if (m_downloadInfo) *m_downloadInfo = state;
    else m_downloadInfo = new UpgradeDownloadInfo(state);
    // A finished download has nothing more to report, so the subscription ends; a later query
    // makes a new one.
    if (m_downloadInfo->IsFinished()) Drop(m_statusManager);
    if (m_refreshPending) {
        // This is the refresh held back by OnCheck. It covers the download too, so the narrower
        // notification below is skipped for this report.
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        m_refreshPending = false;
        return;
    }
    if (m_downloadInfo->IsExceptional()) {
        Toast(Text(730));
    } else if (m_downloadInfo->GetStatus() == UpgradeDownloadInfo::kIdle) {
        // An idle download of the app is offered for installation.
        m_downloadInfo->SetStatus(UpgradeDownloadInfo::kReady);
        m_downloadInfo->OnStatusChanged();
    }
    NotifyDataChanged(UpdateWidget::kDownloadKey, QVariant::fromValue(static_cast<void*>(m_downloadInfo)));
}

void ThirdAppUpdateWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (!manager) return;
    if (manager == m_checkManager) {
        OnCheck(static_cast<ThirdAppCheckUpdateResponse*>(response));
        Drop(m_checkManager);
    } else if (manager == m_statusManager) {
        OnStatus(static_cast<ThirdAppDownloadUpdateStatusGetResponse*>(response));
    } else if (manager == m_downloadManager) {
        if (update_page::DownloadRuns(Widget(), response)) QueryDownloadStatus();
        Drop(m_downloadManager);
    } else if (manager == m_installManager) {
        const int result = response->GetResult();
        // Both managers and the progress indicator stay in place until the report arrives.
        if (result == kInstallTaken) return;  // the end comes with the report
        // The message is copied first, because EndInstall drops the manager that brought this
        // response.
        const QString message = response->GetMessage();
        EndInstall();
        CheckUpgrade();
        // Only this refusal shows its message; after the others the page just checks again.
        if (result == kInstallRefusedWithReason) Toast(settings_text::FailureText(message));
    } else if (manager == m_installNotifyManager) {
        auto* report = static_cast<ThirdAppInstallUpdateNotifyResponse*>(response);
        if (!report->GetPkgName().isEmpty() && report->GetPkgName() != m_app.GetAppPkgName()) return;
        // A refused subscription ends the installation as a failed report does.
        const int code = report->GetResult() != 0 ? report->GetResult() : report->GetInstallResult();
        // A result of 0 with an install result of 5 gives code 5 and the page stays open; 0 with 0
        // gives 0 and the page goes back. The signal comes last, when the installation has already
        // been cleared up.
        EndInstall();
        if (code == kInstalled) emit back();
    }
}

void ThirdAppUpdateWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (!manager) return;
    // The box's own message is preferred, and the general reason stands in when it is empty.
    const QString message = settings_text::FailureText(response->GetMessage().isEmpty() ? response->GetReason()
                                                                                        : response->GetMessage());
    if (manager == m_checkManager) {
        KRProgressHUD::hideHUDForWidget(Widget());
        Toast(message);
        Drop(m_checkManager);
    } else if (manager == m_downloadManager) {
        Toast(message);
        Drop(m_downloadManager);
    } else if (manager == m_installManager) {
        // Ended as a refused installation: the indicator goes and the page checks again.
        Toast(message);
        EndInstall();
        CheckUpgrade();
    }
}

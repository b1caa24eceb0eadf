/*
 * Feeds the detail page of one app and carries out its requests to the box. The page reads m_app
 * and m_hasUpdate through GetData, and ChangeData starts a clear or opens the update page inside
 * this one. Answers come back through the two OnCallApi methods, where the manager's address tells
 * which request was answered. A new record replaces m_app before the page is told to rebuild, so
 * the rebuild reads the new sizes.
 */
#include "AppDetailWidgetController.h"

#include "AppDetailWidget.h"
#include "AppSettingsKeys.h"
#include "DataCenter.h"
#include "OVManager.h"
#include "ThirdAppUpdateWidgetController.h"

using namespace AppSettingsKeys;

namespace {
// Takes the pointer by reference, so the manager made on first use is stored in the member and
// found there by later calls. The callback is set before a caller can load anything.
template <typename T>
T* Created(T*& member, ApiManagerCallback* callback) {
    if (!member) {
        member = new T;
        member->SetCallback(callback);
    }
    return member;
}
}  // namespace

AppDetailWidgetController::AppDetailWidgetController(const AppInfo& app) : m_app(app) {}

AppDetailWidgetController::~AppDetailWidgetController() {
    delete m_update;
    delete m_deleteData;
    delete m_deleteCache;
    delete m_deleteNotify;
    delete m_checkUpdate;
}

QWidget* AppDetailWidgetController::Widget() {
    if (!Page()) {
        auto* page = new AppDetailWidget(this);
        // The box's own app (named in its feature support) keeps its data.
        const QString boxApp = OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport().GetPackageName();
        // The page needs this before its first build. An app whose package name equals the box's
        // gets no clear rows; if the box names no app, clearing is offered for every app.
        page->SetClearingOffered(boxApp.isEmpty() || boxApp != m_app.GetAppPkgName());
        connect(page, &AppDetailWidget::returnButtonClicked, this, &AppDetailWidgetController::back);
        SetPage(page);
    }
    return Page();
}

QVariant AppDetailWidgetController::GetData(int key) {
    if (key == kHasUpdate) return m_hasUpdate;
    if (key == kApp) return QVariant::fromValue(m_app);
    return QVariant();
}

// True means a request is under way and the page should show its loading indicator. Opening the
// update page returns false, as do unknown keys.
bool AppDetailWidgetController::ChangeData(int key, QVariant) {
    if (key == kClearData) {
        Created(m_deleteData, this)->SetPkgName(m_app.GetAppPkgName());
        m_deleteData->OnPkgNameChanged();
        m_deleteData->LoadData();
        return true;
    }
    if (key == kClearCache) {
        Created(m_deleteCache, this)->SetPkgName(m_app.GetAppPkgName());
        m_deleteCache->OnPkgNameChanged();
        m_deleteCache->LoadData();
        return true;
    }
    // While an update page is open, another request for it does nothing.
    if (key == kUpdate && !m_update && Page()) {
        m_update = new ThirdAppUpdateWidgetController(m_app);
        Page()->AddWidget(m_update->Widget());
        Page()->ShowWidget(m_update->Widget());
        // Queued, because CloseUpdatePage deletes the controller that sends this signal.
        connect(m_update, &ThirdAppUpdateWidgetController::back, this, &AppDetailWidgetController::CloseUpdatePage,
                Qt::QueuedConnection);
    }
    return false;
}

// Each showing starts on the detail page itself, with a newly requested update check. The page is
// rebuilt at once from the record at hand; the check's answer rebuilds it again.
void AppDetailWidgetController::OnPageShown() {
    Created(m_deleteNotify, this)->LoadData();
    Created(m_checkUpdate, this)->SetPkgName(m_app.GetAppPkgName());
    m_checkUpdate->OnPkgNameChanged();
    m_checkUpdate->LoadData();
    CloseUpdatePage();
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void AppDetailWidgetController::CloseUpdatePage() {
    if (!m_update) return;
    if (Page()) Page()->RemoveWidget(m_update->Widget());
    // The member is cleared before the delete, so that UpdateController never returns a controller
    // that is being destroyed.
    ThirdAppUpdateWidgetController* update = m_update;
    m_update = nullptr;
    delete update;
}

void AppDetailWidgetController::OnCleared(int key, ApiResponse* response, const AppInfo& app) {
    if (response->GetResult() != 0) {
        NotifyChangeDataFailed(key, response->GetMessage());
    } else if (app.GetAppPkgName().isEmpty()) {
        // Success without a record: the page sets the cleared row to size 0 and keeps the rest.
        NotifyChangeDataSucceed(key, QVariant());
    } else {
        m_app = app;
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    }
}

void AppDetailWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_deleteData) {
        OnCleared(kClearData, response, static_cast<ThirdAppDeleteDataResponse*>(response)->GetAPPInfo());
    } else if (manager == m_deleteCache) {
        OnCleared(kClearCache, response, static_cast<ThirdAppDeleteCacheResponse*>(response)->GetAPPInfo());
    } else if (manager == m_deleteNotify) {
        const AppInfo app = static_cast<ThirdAppDeleteDataNotifyResponse*>(response)->GetAPPInfo();
        // A push about another app leaves this page alone.
        if (response->GetResult() != 0 || app.GetAppPkgName().isEmpty() ||
            app.GetAppPkgName() != m_app.GetAppPkgName())
            return;
        m_app = app;
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    } else if (manager == m_checkUpdate) {
        // Result 0 means no update and 1 means there is one. With another result, such as 2, the
        // earlier flag stands.
        if (response->GetResult() == 0) m_hasUpdate = false;
        if (response->GetResult() == 1) m_hasUpdate = true;
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    }
}

// Just the clears have a page waiting for them. A failed update check or notification request
// leaves the page as it is.
void AppDetailWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_deleteData) NotifyChangeDataFailed(kClearData, response->GetReason());
    if (manager == m_deleteCache) NotifyChangeDataFailed(kClearCache, response->GetReason());
}

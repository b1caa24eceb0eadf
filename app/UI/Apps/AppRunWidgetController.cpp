/*
 * Decides which of two windows to show for the box's apps and drives both from request answers.
 * The status picks the window; clicks and list choices become requests through managers created on
 * first use, and the answers come back to the two OnCallApi methods, which tell them apart by
 * manager pointer. m_currentApp links the parts: list rows and decoded icons update the run window
 * when their package name matches it. m_starting and m_homeRequested are changed before a switch
 * request goes out, because its answer and the closing that follows read them.
 */
#include "AppRunWidgetController.h"

#include <QStandardItemModel>

#include "AppIcon.h"
#include "Base64Pictures.h"
#include "AppListWidget.h"
#include "AppManager.h"
#include "AppRunWidget.h"
#include "DataCenter.h"
#include "KRProgressHUD.h"
#include "KRToast.h"

namespace {
const QString kHomePackage = QStringLiteral("home");
constexpr int kRunWidth = 910;
constexpr int kRunHeight = 469;
constexpr unsigned kToastSeconds = 3;

ThirdPartAppStatus Status() { return AppManager::DefaultManager()->GetDataCenter()->GetThirdPartAppStatus(); }

void Warn(QWidget* widget, const QString& text) {
    showOVToastInWidget(widget, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}
}  // namespace

AppRunWidgetController::AppRunWidgetController() : KRWidgetController(nullptr) {
    m_model = new QStandardItemModel(this);
    connect(this, &KRWidgetController::widgetClosed, this, &AppRunWidgetController::OnClosed);
}

// The list goes before the model it displays. The window is fetched through the base accessor
// because this class's Widget() would create one just to delete it. m_model is also a child of
// this object; deleting it here detaches it from the parent, so it is not deleted twice.
AppRunWidgetController::~AppRunWidgetController() {
    delete m_listWidget.data();
    delete KRWidgetController::Widget();
    delete m_listManager;
    delete m_switchManager;
    delete m_cleanManager;
    delete m_model;
}

bool AppRunWidgetController::IsAppRunning() {
    const ThirdPartAppStatus status = Status();
    return status.GetAppPkgName() != kHomePackage && status.GetRunning();
}

QWidget* AppRunWidgetController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* window = new AppRunWidget;
        window->SetCallback(this);
        window->setFixedSize(kRunWidth, kRunHeight);
        SetWidget(window);
    }
    return KRWidgetController::Widget();
}

AppRunWidget* AppRunWidgetController::RunWidget() { return static_cast<AppRunWidget*>(Widget()); }

// In file mode the status itself supplies the name, and the picture is a fixed one. Otherwise name
// and icon come with the list's answer, which OnAppList matches against the package stored in
// m_currentApp below.
void AppRunWidgetController::ShowRunningApp() {
    const ThirdPartAppStatus status = Status();
    const bool fileMode = status.IsFileMode();
    if (!IsAppRunning()) {
        LoadAppList();
        OpenList();
        return;
    }
    AppRunWidget* window = RunWidget();
    if (fileMode) {
        window->SetAppIcon(QPixmap(QStringLiteral(":/disk_file_ppt.png")));
        window->SetAppName(status.GetAppPkgName());
    } else {
        LoadAppList();
    }
    window->SetFileMode(fileMode);
    m_currentApp.SetAppPkgName(status.GetAppPkgName());
    m_currentApp.OnAppPkgNameChanged();
    Show();
    window->show();
}

AppListWidget* AppRunWidgetController::OpenList() {
    if (!m_listWidget) {
        m_listWidget = new AppListWidget(m_model);
        connect(m_listWidget, &AppListWidget::selectApp, this, &AppRunWidgetController::StartApp);
        connect(m_listWidget, &AppListWidget::clearBackground, this, &AppRunWidgetController::ClearBackground);
        // Queued, so the list finishes its own closing before the listeners of widgetClosed run.
        // OnClosed then sends the box home unless that was already requested.
        connect(m_listWidget, &KRMessageBox::rejected, this, &KRWidgetController::widgetClosed, Qt::QueuedConnection);
    }
    m_listWidget->open();
    return m_listWidget;
}

void AppRunWidgetController::LoadAppList() {
    if (!m_listManager) {
        m_listManager = new RemoteThirdAppListManager;
        m_listManager->SetCallback(this);
    }
    m_listManager->LoadData();
}

// Clearing m_homeRequested makes a later closing send the box home again. The run window appears
// only when the answer reports success, see OnSwitched.
void AppRunWidgetController::StartApp(const AppInfo& info) {
    m_currentApp = info;
    m_starting = true;
    m_homeRequested = false;
    SendSwitch(info.GetAppPkgName(), true, 0);
}

void AppRunWidgetController::OnSwitchHomeClicked() { SwitchHome(); }

// After a start from the list, stopping takes two requests: the stop's answer emits widgetClosed,
// OnClosed finds m_homeRequested false and sends the switch home, and the widgetClosed from that
// second answer ends at the check.
void AppRunWidgetController::OnStopAppClicked() {
    m_starting = false;
    SendSwitch(m_currentApp.GetAppPkgName(), false, Status().GetFromType());
}

void AppRunWidgetController::SwitchHome() {
    m_starting = false;
    m_homeRequested = true;
    SendSwitch(kHomePackage, true, Status().GetFromType());
}

void AppRunWidgetController::OnClosed() {
    if (m_homeRequested) return;
    SwitchHome();
}

// One manager serves start, stop and home, so all three fields are set on each call; a field left
// out would keep the value of the previous request.
void AppRunWidgetController::SendSwitch(const QString& package, bool start, int fromType) {
    if (!m_switchManager) {
        m_switchManager = new AppSwitchManager;
        m_switchManager->SetCallback(this);
    }
    m_switchManager->SetAppPkgName(package);
    m_switchManager->OnAppPkgNameChanged();
    m_switchManager->SetIsStart(start);
    m_switchManager->OnIsStartChanged();
    m_switchManager->SetFromType(fromType);
    m_switchManager->OnFromTypeChanged();
    m_switchManager->LoadData();
}

void AppRunWidgetController::ClearBackground() {
    if (!m_cleanManager) {
        m_cleanManager = new ThirdAppCleanManager;
        m_cleanManager->SetCallback(this);
    }
    m_cleanManager->LoadData();
}

void AppRunWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    KRProgressHUD::hideHUDForWidget(KRWidgetController::Widget());
    if (manager == m_listManager) {
        OnAppList(static_cast<RemoteThirdAppListResponse*>(response));
    } else if (manager == m_switchManager) {
        OnSwitched(response);
    } else if (manager == m_cleanManager && response->GetResult() == 0) {
        emit widgetClosed();
    }
}

void AppRunWidgetController::OnAppList(RemoteThirdAppListResponse* answer) {
    // On an error result the rows already shown stay, as the model is cleared only after this
    // check.
    if (answer->GetResult() != 0) return;
    m_model->clear();
    for (const AppInfo& info : answer->GetAppInfoList()) {
        const QPixmap icon = Icons()->Picture(info.GetAppPkgName(), info.GetAppIcon());
        auto* item = new QStandardItem(info.GetAppName());
        item->setData(icon, Qt::DecorationRole);
        item->setData(QVariant::fromValue(info), AppListWidget::kAppInfoRole);
        item->setEditable(false);
        m_model->appendRow(item);
        if (info.GetAppPkgName() == m_currentApp.GetAppPkgName()) {
            m_currentApp = info;
            RunWidget()->SetAppIcon(icon);
            RunWidget()->SetAppName(info.GetAppName());
        }
    }
}

Base64Pictures* AppRunWidgetController::Icons() {
    if (!m_icons) {
        m_icons = new Base64Pictures(QSize(kMaxAppIconSide, kMaxAppIconSide), CommonTool::kMaxBase64ImageLength, this);
        connect(m_icons, &Base64Pictures::ready, this, &AppRunWidgetController::OnIconReady);
    }
    return m_icons;
}

// Rows are found by package name, since the list may have been rebuilt while the picture was
// decoding. The loop does not stop at the first match, so duplicates all get the icon.
void AppRunWidgetController::OnIconReady(const QString& packageName, const QPixmap& icon) {
    for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row);
        if (item->data(AppListWidget::kAppInfoRole).value<AppInfo>().GetAppPkgName() == packageName)
            item->setData(icon, Qt::DecorationRole);
    }
    if (packageName == m_currentApp.GetAppPkgName()) RunWidget()->SetAppIcon(icon);
}

void AppRunWidgetController::OnSwitched(ApiResponse* answer) {
    if (answer->GetResult() != 0) {
        Warn(NoticeWidget(), answer->GetMessage());
        return;
    }
    if (!m_starting) {
        emit widgetClosed();
        return;
    }
    AppRunWidget* window = RunWidget();
    window->SetFileMode(false);
    window->SetAppIcon(Icons()->Picture(m_currentApp.GetAppPkgName(), m_currentApp.GetAppIcon()));
    window->SetAppName(m_currentApp.GetAppName());
    Show();
    window->show();
}

void AppRunWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    KRProgressHUD::hideHUDForWidget(KRWidgetController::Widget());
    if (manager == m_listManager && m_listWidget) Warn(m_listWidget, response->GetReason());
}

// The result can be null: with neither window visible it falls back to the run window, which may
// not have been created.
QWidget* AppRunWidgetController::NoticeWidget() {
    QWidget* run = KRWidgetController::Widget();
    if (run && run->isVisible()) return run;
    if (m_listWidget && m_listWidget->isVisible()) return m_listWidget;
    return run;
}

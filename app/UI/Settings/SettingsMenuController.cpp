/*
 * Decides which pages the settings menu offers, guards the window with the admin password when the
 * box asks for it, and supplies the window with entries and pages. LoadAdminPasswordConfig starts
 * the process: depending on the answer the window opens, a password dialog comes first, or a toast
 * reports the failure. The table in Entries is filtered once by the feature flags, and the index
 * in the filtered list is the position used for the buttons, the page controllers and PageWidget
 * alike. The page controllers are created together at the first request for a page and are owned
 * here.
 */
#include "SettingsMenuController.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "AppManageSettingsWidgetController.h"
#include "CameraSettingsWidgetController.h"
#include "CastSettingsWidgetController.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "DisplaySettingsWidgetController.h"
#include "ExtendDisplaySettingsWidgetController.h"
#include "GroupSettingsWidgetController.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "NetworkSettingsWidgetController.h"
#include "NetworkV7SettingsWidgetController.h"
#include "OLCRSettingsWidgetController.h"
#include "OVManager.h"
#include "PasswordWidget.h"
#include "PersonalSettingsWidgetController.h"
#include "RecordSettingsWidgetController.h"
#include "SettingCampusRadioWidgetController.h"
#include "SettingCenterManagerWidgetController.h"
#include "SettingRTMPServerWidgetController.h"
#include "SettingRecordClassWidgetController.h"
#include "SettingStorageWidgetController.h"
#include "SettingsMenu.h"
#include "SettingsWindowSize.h"
#include "SystemSettingsWidgetController.h"
#include "TimeSettingsWidgetController.h"
#include "WQLBSettingsWidgetController.h"

namespace {
const char kReconnected[] = "reconnect and logged in";
constexpr int kTextWrongPassword = 324;
constexpr int kTextPasswordTip = 317;
constexpr int kTextRequestFailed = 474;  // a failure that carries no message of the box
constexpr int kToastSeconds = 3;
constexpr int kNewerBoxFeature = 5;      // feature 1
constexpr int kOnlineClassroomFeature = 1;  // feature 6
constexpr int kCameraTitleFeature = 2;      // feature 6
constexpr int kExtendDisplayFeature = 3;    // feature 6

using kr::Text;

// A text that has lost its "%1" (a translation, or the text ids of the tests) still shows the value.
QString WithValue(const QString& text, const QString& value) {
    // With "abc", "Tip: %1" becomes "Tip: abc" and a bare "Tip" becomes "Tip abc".
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text + QLatin1Char(' ') + value;
}

// Returns the base type so that both branches of a conditional agree and a lambda's deduced return
// type fits Entry::create.
template <typename T>
BaseSettingsWidgetController* Make() {
    return new T;
}
}  // namespace

// One row of the menu table. The two functions are plain pointers, so the lambdas given for them
// cannot capture; what they need comes in through the flags.
struct SettingsMenuController::Entry {
    int group;
    int text;
    int cameraTitleText;  // the text with the camera-title flag, 0 when the same
    const char* image;
    bool (*shown)(const Flags&);
    BaseSettingsWidgetController* (*create)(const Flags&);
};

// The rows stand in menu order, and rows of one group must stay together, because MenuItems starts
// a new group whenever the number changes. m_shown keeps pointers into this list, which is why it
// is static and constant.
const QList<SettingsMenuController::Entry>& SettingsMenuController::Entries() {
    using F = const Flags&;
    // The "input_output" and "display" rows have opposite conditions, so one of them is shown,
    // both leading to the same page type. The two OLCR rows share a controller type and differ in
    // its argument; their lambdas name the return type because they use new directly.
    static const QList<Entry> entries = {
        {1, 84, 0, "personal", [](F) { return true; }, [](F) { return Make<PersonalSettingsWidgetController>(); }},
        {1, 100, 0, "time", [](F) { return true; }, [](F) { return Make<TimeSettingsWidgetController>(); }},
        {1, 85, 0, "wifi", [](F) { return true; },
         [](F f) { return f.newerBox ? Make<NetworkV7SettingsWidgetController>() : Make<NetworkSettingsWidgetController>(); }},
        {2, 94, 0, "orvanta", [](F) { return true; }, [](F) { return Make<CastSettingsWidgetController>(); }},
        {2, 103, 0, "storage", [](F) { return true; }, [](F) { return Make<SettingStorageWidgetController>(); }},
        {2, 96, 0, "record", [](F) { return true; }, [](F) { return Make<RecordSettingsWidgetController>(); }},
        {2, 98, 0, "input_output", [](F f) { return f.newerBox; },
         [](F) { return Make<DisplaySettingsWidgetController>(); }},
        {2, 97, 0, "display", [](F f) { return !f.newerBox; },
         [](F) { return Make<DisplaySettingsWidgetController>(); }},
        {3, 86, 0, "group", [](F f) { return f.groups; }, [](F) { return Make<GroupSettingsWidgetController>(); }},
        {3, 87, 88, "camera", [](F f) { return f.cameraPage; },
         [](F) { return Make<CameraSettingsWidgetController>(); }},
        {3, 89, 0, "extend_display", [](F f) { return f.extendDisplay && !f.sharing; },
         [](F) { return Make<ExtendDisplaySettingsWidgetController>(); }},
        {3, 91, 0, "wqlb", [](F f) { return f.pens; }, [](F) { return Make<WQLBSettingsWidgetController>(); }},
        {4, 93, 0, "centermanager", [](F f) { return f.managementServer; },
         [](F) { return Make<SettingCenterManagerWidgetController>(); }},
        {4, 104, 0, "campus", [](F) { return true; }, [](F) { return Make<SettingCampusRadioWidgetController>(); }},
        {4, 90, 0, "olcr", [](F f) { return f.onlineClassroom && !f.sharing; },
         [](F) -> BaseSettingsWidgetController* { return new OLCRSettingsWidgetController(false); }},
        {4, 108, 0, "inspect", [](F f) { return f.inspection; },
         [](F) -> BaseSettingsWidgetController* { return new OLCRSettingsWidgetController(true); }},
        {4, 105, 0, "rtmp", [](F) { return true; }, [](F) { return Make<SettingRTMPServerWidgetController>(); }},
        {4, 106, 0, "recordcourse", [](F f) { return f.recordingClass; },
         [](F) { return Make<SettingRecordClassWidgetController>(); }},
        {5, 101, 0, "app_manage", [](F f) { return f.apps; },
         [](F) { return Make<AppManageSettingsWidgetController>(); }},
        {5, 102, 0, "settings", [](F) { return true; }, [](F) { return Make<SystemSettingsWidgetController>(); }},
    };
    return entries;
}

// These flags are taken once, at construction: a sharing state that changes later does not alter
// this menu. newerBox and managementServer are read later, in ShownEntries.
SettingsMenuController::SettingsMenuController() : KRWidgetController(nullptr) {
    DataCenter* data = OVManager::ShareInstance()->GetDataCenter();
    const FeatureSupport f = data->GetFeatureSupport();
    m_flags.groups = f.GetGroups();
    m_flags.cameraPage = f.GetCameraSettings();
    m_flags.apps = f.GetApps();
    m_flags.cameraTitle = f.IsFeature6Enable(kCameraTitleFeature);
    m_flags.extendDisplay = f.IsFeature6Enable(kExtendDisplayFeature);
    m_flags.pens = f.GetSmartPenReceivers() > 0;
    m_flags.onlineClassroom = f.IsFeature6Enable(kOnlineClassroomFeature);
    // Only status 2 counts as sharing; it hides the "extend_display" and "olcr" entries.
    m_flags.sharing = data->GetShareStatus().GetStatus() == 2;
    m_flags.recordingClass = f.GetClassRecording();
    m_flags.inspection = f.GetInspection();
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kReconnected);
}

// The window goes before the page controllers: clearing its callback returns the shown page to its
// owner, and afterwards no button can ask for a page. Requests still running are cancelled before
// their managers are deleted.
SettingsMenuController::~SettingsMenuController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    if (m_window) {
        m_window->SetMenuCallback(nullptr);
        delete m_window.data();
    }
    qDeleteAll(m_pages);
    m_pages.clear();
    if (m_configManager) m_configManager->Cancel();
    delete m_configManager;
    if (m_checkManager) m_checkManager->Cancel();
    delete m_checkManager;
    delete m_dialog.data();
}

// Filters the table on the first call and keeps the result. The list must not change afterwards,
// since positions already given to buttons also index m_pages. The separate flag marks the work as
// done even if the list were empty.
QList<const SettingsMenuController::Entry*> SettingsMenuController::ShownEntries() {
    if (!m_shownRead) {
        m_shownRead = true;
        const FeatureSupport f = OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport();
        m_flags.newerBox = f.IsFeature1Enable(kNewerBoxFeature);
        m_flags.managementServer = f.GetManagementServer() || f.GetAccountBinding();
        for (const Entry& entry : Entries())
            if (entry.shown(m_flags)) m_shown.append(&entry);
    }
    return m_shown;
}

SettingsMenuGroups SettingsMenuController::MenuItems() {
    SettingsMenuGroups groups;
    int lastGroup = -1;
    const QList<const Entry*> shown = ShownEntries();
    // Positions run on across the groups: entries of groups 1, 1, 1, 2 give a group with positions
    // 0 to 2 and one with position 3.
    for (int position = 0; position < shown.size(); ++position) {
        const Entry& entry = *shown.at(position);
        if (entry.group != lastGroup) {
            groups.append(QList<SettingsMenuItem>());
            lastGroup = entry.group;
        }
        SettingsMenuItem item;
        item.position = position;
        // With the camera-title flag the "camera" entry takes text 88 instead of 87; the other
        // rows have 0 there and keep their text.
        item.text = Text(m_flags.cameraTitle && entry.cameraTitleText ? entry.cameraTitleText : entry.text);
        // "wifi" gives ":/icon_wifi_normal.png" here and ":/icon_wifi_pressed.png" for the checked
        // picture.
        item.normalImage = QStringLiteral(":/icon_%1_normal.png").arg(QLatin1String(entry.image));
        item.checkedImage = QStringLiteral(":/icon_%1_pressed.png").arg(QLatin1String(entry.image));
        groups.last().append(item);
    }
    return groups;
}

// Creates one controller for each shown entry in the same order, so that the index in m_pages
// equals the position. Pages that can log the user out have that signal passed on as this
// controller's own.
void SettingsMenuController::CreatePageControllers() {
    if (!m_pages.isEmpty()) return;
    for (const Entry* entry : ShownEntries()) {
        BaseSettingsWidgetController* page = entry->create(m_flags);
        if (auto* personal = qobject_cast<PersonalSettingsWidgetController*>(page))
            connect(personal, &PersonalSettingsWidgetController::logout, this, &SettingsMenuController::logout);
        else if (auto* network = qobject_cast<NetworkSettingsWidgetController*>(page))
            connect(network, &NetworkSettingsWidgetController::logout, this, &SettingsMenuController::logout);
        else if (auto* newer = qobject_cast<NetworkV7SettingsWidgetController*>(page))
            connect(newer, &NetworkV7SettingsWidgetController::logout, this, &SettingsMenuController::logout);
        m_pages.append(page);
    }
}

// All controllers are made at the first call, but a page's widget is requested only when its entry
// is chosen.
QWidget* SettingsMenuController::PageWidget(int position) {
    CreatePageControllers();
    BaseSettingsWidgetController* page = PageController(position);
    return page ? page->Widget() : nullptr;
}

// A position out of range gives null, including the -1 that CheckedPosition returns when nothing
// is checked.
BaseSettingsWidgetController* SettingsMenuController::PageController(int position) const {
    return position >= 0 && position < m_pages.size() ? m_pages.at(position) : nullptr;
}

QWidget* SettingsMenuController::Widget() {
    if (!m_window) {
        m_window = new SettingsMenu();
        SetWidget(m_window);
        // This calls straight back into MenuItems and PageWidget(0), so the window has its menu
        // and first page before it is shown. It needs the flags from the constructor.
        m_window->SetMenuCallback(this);
        m_window->setMinimumSize(kSettingsWindowWidth, kSettingsWindowHeight);
        m_window->setResizeEnable(true);
    }
    return m_window;
}

void SettingsMenuController::LoadAdminPasswordConfig(QString pageTitle) {
    // Stored before the early return, so a second call during a pending one sends no new request
    // but still changes the page that will open.
    m_pageTitle = pageTitle;
    if (GatePending()) return;
    m_configManager = new GetAdminPasswordConfigManager;
    m_configManager->SetCallback(this);
    m_configManager->LoadData();
}

void SettingsMenuController::ShowWindow() {
    // Read before Show, because showing can resize the window and its resizeEvent then stores that
    // size in the settings.
    const QSize size = SettingsWindowSize();
    Show();
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // Centres the window: 1000 by 700 on a 1920 by 1080 screen is placed at 460, 190.
    m_window->setGeometry((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2, size.width(),
                          size.height());
    SelectPage(m_pageTitle);
    emit succeed();
}

// Compares with the text shown in the menu, so the caller must pass the title in the current
// language. Checking the button makes the window switch pages. An empty or unknown title leaves
// the current page.
void SettingsMenuController::SelectPage(const QString& title) {
    if (title.isEmpty()) return;
    for (const QList<SettingsMenuItem>& group : MenuItems()) {
        for (const SettingsMenuItem& item : group) {
            if (item.text != title) continue;
            if (QPushButton* button = m_window->Button(item.position)) button->setChecked(true);
            return;
        }
    }
}

void SettingsMenuController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The manager's pointer tells which request was answered and therefore which response type the
    // cast may assume. What is needed from the answer is copied out before the manager is deleted;
    // afterwards neither is touched.
    if (manager == m_configManager) {
        const auto* answer = static_cast<GetAdminPasswordConfigResponse*>(response);
        const bool ok = answer->GetResult() == 0;
        const bool enabled = answer->GetEnable();
        const QString message = answer->GetMessage();
        delete m_configManager;
        m_configManager = nullptr;
        if (!ok) {
            // A refusal releases the request: the window stays closed and the next opening asks again.
            qWarning() << "[SettingsMenuController] the box refused the password configuration";
            ShowFailure(message);
        } else if (enabled) {
            m_dialog = new PasswordWidget(PasswordWidget::kCheckMode, QApplication::activeWindow());
            // Both connections are queued, so the slots run after the dialog's signal has returned
            // and can dispose of the dialog.
            connect(m_dialog, &PasswordWidget::onApply, this, &SettingsMenuController::OnPasswordApply,
                    Qt::QueuedConnection);
            connect(m_dialog, &KRMessageBox::rejected, this, &SettingsMenuController::OnPasswordRejected,
                    Qt::QueuedConnection);
            m_dialog->open();
        } else {
            ShowWindow();
        }
        return;
    }
    if (manager == m_checkManager) {
        const auto* answer = static_cast<CheckAdminPasswordResponse*>(response);
        const bool ok = answer->GetResult() == 0;
        // The tip is the box's text: shown plain and no longer than a tip may be.
        const QString tip = answer->GetTip().left(PasswordWidget::kMaxTipLength);
        delete m_checkManager;
        m_checkManager = nullptr;
        // The right password closes the dialog and opens the window. A wrong one keeps the dialog
        // open with an error and the tip, and the user can apply again; a dialog already gone
        // needs nothing.
        if (ok) {
            DeleteDialog();
            ShowWindow();
        } else if (m_dialog) {
            m_dialog->SetError(Text(kTextWrongPassword));
            m_dialog->SetTip(WithValue(Text(kTextPasswordTip), tip));
        }
    }
}

// The member is cleared before the manager is deleted, so that a new request can start. An open
// password dialog stays, which lets the user apply again after a failed check. Managers other than
// these two are ignored.
void SettingsMenuController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_configManager) {
        m_configManager = nullptr;
    } else if (manager == m_checkManager) {
        m_checkManager = nullptr;
    } else {
        return;
    }
    // Copied before the delete, as the response is not used after it.
    const QString message = response->GetMessage();
    delete manager;
    ShowFailure(message);
}

void SettingsMenuController::ShowFailure(const QString& message) {
    showOVToastInWidget(nullptr, message.isEmpty() ? Text(kTextRequestFailed) : message,
                        QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

void SettingsMenuController::OnPasswordApply() {
    // The call was queued, so the dialog may have gone in the meantime.
    if (!m_dialog) return;
    // An earlier check is dropped, so only the password entered last gets an answer.
    delete m_checkManager;
    m_checkManager = new CheckAdminPasswordManager;
    m_checkManager->SetCallback(this);
    m_checkManager->SetPassword(m_dialog->FirstInputText());
    m_checkManager->OnPasswordChanged();
    m_checkManager->LoadData();
}

// Giving up at the password leaves the window closed and tells the listener through canceled.
void SettingsMenuController::OnPasswordRejected() {
    DeleteDialog();
    emit canceled();
}

// m_dialog is cleared first, so code run by hide or before the delayed deletion no longer finds
// the dialog. The local pointer keeps it reachable for the two calls.
void SettingsMenuController::DeleteDialog() {
    if (PasswordWidget* dialog = m_dialog) {
        m_dialog = nullptr;
        dialog->hide();
        dialog->deleteLater();
    }
}

// After a reconnect only the page in view is refreshed, through the same OnPageShown as on showing
// it. Nothing happens while the window is missing or hidden.
void SettingsMenuController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kReconnected || !m_window || !m_window->isVisible()) return;
    if (BaseSettingsWidgetController* page = PageController(m_window->CheckedPosition())) page->OnPageShown();
}

/*
 * Keeps the dialog in step with the box's theme status and turns the user's clicks into requests.
 * Either notification leads to UpdateStatus(), which reads both statuses from DataCenter and
 * shows, hides and sets the dialog. A click goes to one of three request managers, made on first
 * use and kept until the destructor, whose answers return through OnCallApiDidSuccess(). Only the
 * answer about the groups is written back to DataCenter there.
 */
#include "WelcomeThemeWidgetController.h"

#include <QPushButton>

#include "ApiResponse.h"
#include "AppManager.h"
#include "DataCenter.h"
#include "GroupWelcomeShowManager.h"
#include "GroupWelcomeShowResponse.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "WelcomeThemeExitManager.h"
#include "WelcomeThemePlayMusicListManager.h"
#include "WelcomeThemeWidget.h"

namespace {
using kr::Text;
const char kWelcomeThemeChanged[] = "welcome theme status changed";
const char kShareChanged[] = "share status changed";
constexpr int kStateOff = 0;
constexpr int kStateNoMusic = 2;
constexpr int kStateShared = 3;
constexpr int kShareFullScreen = 2;
constexpr int kGroupShowUnavailable = -1;
constexpr int kGroupShown = 1;
// Values for the request, apart from the status values above: hiding is asked for with 2, while a
// shown status reads 1 and an unavailable one -1.
constexpr int kShowOnGroups = 1;
constexpr int kHideOnGroups = 2;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

WelcomeThemeWidgetController::WelcomeThemeWidgetController(QObject* parent) : KRWidgetController(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kWelcomeThemeChanged);
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kShareChanged);
}

// The observers go first, so that no notification reaches a controller whose dialog and managers
// are being deleted. The dialog was made without a parent, so it is deleted here; if it is already
// gone, the QPointer is null and the delete does nothing.
WelcomeThemeWidgetController::~WelcomeThemeWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kWelcomeThemeChanged);
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kShareChanged);
    delete m_widget.data();
    delete m_playMusicManager;
    delete m_exitManager;
    delete m_groupShowManager;
}

QWidget* WelcomeThemeWidgetController::Widget() {
    // The QPointer turns null when the dialog is deleted elsewhere, and the next call builds a new
    // one. The widgetClosed connection belongs to the controller and outlasts a dialog, so it is
    // made unique to keep a rebuild from doubling the exit request.
    if (!m_widget) {
        m_widget = new WelcomeThemeWidget();
        connect(m_widget, &WelcomeThemeWidget::playMusic, this, &WelcomeThemeWidgetController::OnPlayMusic);
        connect(m_widget, &WelcomeThemeWidget::exitTheme, this, &WelcomeThemeWidgetController::OnExitTheme);
        connect(m_widget, &WelcomeThemeWidget::showToGroup, this, &WelcomeThemeWidgetController::OnShowToGroup);
        // Closing the dialog ends the theme on the box.
        connect(this, &KRWidgetController::widgetClosed, this, &WelcomeThemeWidgetController::OnExitTheme,
                Qt::UniqueConnection);
        SetWidget(m_widget);
    }
    return m_widget;
}

void WelcomeThemeWidgetController::UpdateStatus() {
    const ShareStatus share = Data()->GetShareStatus();
    const WelcomeThemeStatus status = Data()->GetWelcomeThemeStatus();
    if (status.GetState() == kStateOff) {
        Hide();
        return;
    }
    // Widget() builds the dialog if needed, so m_widget can be used from here on. A dialog already
    // visible is not shown again at each notification.
    if (!Widget()->isVisible()) {
        Show();
        m_widget->show();
    }
    QPushButton* music = m_widget->MusicButton();
    // State 2 turns the music button off whatever GetMusic() says. In state 1 with music available
    // and GetMusicPlaying() at 1, the button is enabled, checked and labelled 1179; with any other
    // playing value it is unchecked and labelled 1178.
    const bool musicOn = status.GetState() != kStateNoMusic && status.GetMusic();
    music->setEnabled(musicOn);
    music->setChecked(musicOn && status.GetMusicPlaying() == 1);
    music->setText(Text(music->isChecked() ? 1179 : 1178));

    // Both conditions must hold: in state 3 with a share status other than 2 the buttons stay.
    // Setting the flag on each update also brings them back afterwards.
    const bool hideButtons = status.GetState() == kStateShared && share.GetStatus() == kShareFullScreen;
    for (QPushButton* button : {music, m_widget->ExitButton(), m_widget->GroupButton()}) button->setHidden(hideButtons);

    QPushButton* group = m_widget->GroupButton();
    // A status of -1 disables the button, 0 leaves it enabled and unchecked, 1 enabled and
    // checked.
    group->setEnabled(status.GetGroupShowStatus() != kGroupShowUnavailable);
    group->setChecked(status.GetGroupShowStatus() == kGroupShown);
}

void WelcomeThemeWidgetController::OnPlayMusic(bool checked) {
    if (!m_playMusicManager) {
        m_playMusicManager = new WelcomeThemePlayMusicListManager();
        m_playMusicManager->SetCallback(this);
    }
    // The choice is set on the manager before LoadData() starts the request.
    m_playMusicManager->SetPlay(checked);
    m_playMusicManager->OnPlayChanged();
    m_playMusicManager->LoadData();
}

void WelcomeThemeWidgetController::OnShowToGroup(bool checked) {
    if (!m_groupShowManager) {
        m_groupShowManager = new GroupWelcomeShowManager();
        m_groupShowManager->SetCallback(this);
    }
    m_groupShowManager->SetShowStatus(checked ? kShowOnGroups : kHideOnGroups);
    m_groupShowManager->OnShowStatusChanged();
    m_groupShowManager->LoadData();
}

// Reached from the exit button and from closing the dialog. It only asks the box; after the
// button, the dialog is hidden by UpdateStatus() once the state reads 0.
void WelcomeThemeWidgetController::OnExitTheme() {
    if (!m_exitManager) {
        m_exitManager = new WelcomeThemeExitManager();
        m_exitManager->SetCallback(this);
    }
    m_exitManager->LoadData();
}

// One callback serves the three managers, told apart by pointer. An answer with a result other
// than 0 counts as refused and its message is shown; the dialog may be gone by then, hence the
// checks of m_widget.
void WelcomeThemeWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_playMusicManager || manager == m_exitManager) {
        if (m_widget) KRProgressHUD::hideHUDForWidget(m_widget->MainWidget());
        if (response->GetResult() != 0 && m_widget) m_widget->ShowWarningToastIfNeeded(response->GetMessage());
    } else if (manager == m_groupShowManager) {
        if (response->GetResult() != 0) {
            if (m_widget) m_widget->ShowWarningToastIfNeeded(response->GetMessage());
            return;
        }
        auto* answer = static_cast<GroupWelcomeShowResponse*>(response);
        // This is a local copy, so the new group status reaches DataCenter only through
        // UpdateWelcomeThemeStatus(). A refused request has returned above and leaves the stored
        // status as it was.
        WelcomeThemeStatus status = Data()->GetWelcomeThemeStatus();
        status.SetGroupShowStatus(answer->GetGroupShowStatus());
        status.OnGroupShowStatusChanged();
        Data()->UpdateWelcomeThemeStatus(status);
    }
}

// A request that got no answer of the box shows nothing.
void WelcomeThemeWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

// Either notification triggers the full update, because hiding the buttons depends on the theme
// and the share status together. The name is a std::string, so it is compared by content and not
// by address.
void WelcomeThemeWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    if (name == kWelcomeThemeChanged || name == kShareChanged) UpdateStatus();
}

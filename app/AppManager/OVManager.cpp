/*
 * Owns the program's windows and decides which one is on screen: the login window first, then the
 * main window for a control session or the sender screen for a cast-only one. Window signals,
 * login hooks and box notifications come in here and lead to box commands, to a window being made
 * or to one being dropped. Controllers are made on first use and their members cleared when they
 * go, so a null member means that the window is not open. The data center holds the session state
 * that these choices read. Classroom work is handed to two managers, which must be told the
 * current parent window whenever it changes.
 */
#include "OVManager.h"

#include "LoginManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>

#include "AboutDlg.h"
#include "AnnotationController.h"
#include "AppCache.h"
#include "AppRunWidgetController.h"
#include "CampusLiveWidgetController.h"
#include "CastWidgetController.h"
#include "CloudSpaceMainWidgetController.h"
#include "ConfigWidgetController.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "ActivitySelectWidget.h"
#include "BottomMenuWidget.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "PlayerContainer.h"
#include "PlayerWidgetController.h"
#include "HttpNetworkManager.h"
#include "KLClassroomManager.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "LoginWidgetController.h"
#include "PhotosWidgetController.h"
#include "PipeSupport.h"
#include "ModalBaseWidget.h"
#include "QRShareWidgetController.h"
#include "RecordWidgetController.h"
#include "RemoteCCMSUpdateWidgetController.h"
#include "RemoteEditWidgetController.h"
#include "SelectDiskPopupWidget.h"
#include "SendGroupFileWidgetController.h"
#include "SettingsMenuController.h"
#include "TcpTestWidgetController.h"

namespace {

// A logout the teacher did not ask for (another teacher's lesson on the box, a cast-only sender
// stopping): the lesson stays on the box. Only the teacher's own Log out ends it.
constexpr bool kKeepLesson = true;
// The box no longer takes this computer's saved login: told on the PIN keypad it asks for.
constexpr int kTextSavedLoginRefused = 90620;

// Guards the creation of the instance in ShareInstance(), not the use of its members.
QMutex g_instanceMutex;
OVManager* g_instance = nullptr;

// The constructor subscribes to these names and OnReceiveNotification() compares them as text, one
// branch for each. A name changed or added here needs the same change there, or its notification
// is ignored.
const char* const kObservedNames[] = {
    "wallpaper set successed",
    "box will install upgrade",
    "box will restart",
    "annotation status changed",
    "third part app status changed",
    "share status changed",
    "record space left time changed",
    "online classroom class state changed",
    "QR share status changed",
    "Campus live status changed",
    "Campus live web need close",
    "HDKT classroom status changed",
};

using kr::Text;

// Clears the member and hands back what it held.
template <typename T>
T* Take(T*& member) {
    // The member is cleared before the caller deletes the object, so code that runs during the
    // destructor finds null and not a half-destroyed window.
    T* old = member;
    member = nullptr;
    return old;
}
template <typename T>
T* Take(QPointer<T>& member) {
    T* old = member.data();
    member = nullptr;
    return old;
}

// Deletes now and clears.
template <typename M>
bool Drop(M& member) {
    // Deletes at once, so it must not be used on an object that is still running one of its own
    // signals; DropLater() is for that. The result tells whether there was anything to delete.
    auto* old = Take(member);
    delete old;
    return old != nullptr;
}

// Deletes on the next turn of the event loop and clears.
template <typename M>
bool DropLater(M& member) {
    // The member is null at once although the object lives until the event loop turns, so a new
    // window can be made in the meantime.
    auto* old = Take(member);
    if (old) old->deleteLater();
    return old != nullptr;
}

}  // namespace

OVManager* OVManager::ShareInstance() {
    // The mutex is held while the constructor runs and is not recursive: nothing the constructor
    // calls may ask for ShareInstance(), or the thread would wait for itself.
    QMutexLocker lock(&g_instanceMutex);
    if (!g_instance) {
        g_instance = new OVManager();
    }
    return g_instance;
}

OVManager::OVManager() : AppManager(), m_pipeName(QStringLiteral("App_Pipe_Orvanta")) {
    // Queued connections copy their arguments and look the types up by name, so the types must be
    // registered before the first queued signal that carries them.
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<LoginInfo>("LoginInfo");
    // loginSucceed(LoginInfo&) is queued: the receiver gets a copy.
    qRegisterMetaType<LoginInfo>("LoginInfo&");
    qRegisterMetaType<QList<PhotoModel>>("QList<PhotoModel>");
    for (const char* name : kObservedNames) {
        KRNotificationCenter::DefaultCenter()->AddObserver(this, name);
    }
}

OVManager::~OVManager() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, "");
    StopLocalServer();
    Drop(m_loginController);
    Drop(m_castController);
    Drop(m_homeController);
    Drop(m_settingsController);
    Drop(m_photosController);
    Drop(m_recordController);
    Drop(m_annotationController);
    Drop(m_appRunController);
    Drop(m_aboutDlg);
    Drop(m_selectDiskPopup);
    Drop(m_remoteUpdateController);
    Drop(m_configController);
    Drop(m_qrShareController);
    Drop(m_sendGroupFileController);
    Drop(m_tcpTestController);
    Drop(m_remoteEditController);
    Drop(m_cloudSpaceController);
    Drop(m_classroomManager);
}

// --- the windows held now ---

SettingsMenuController* OVManager::SettingsController() const { return m_settingsController; }
PhotosWidgetController* OVManager::PhotosController() const { return m_photosController; }
AboutDlg* OVManager::About() const { return m_aboutDlg; }
SelectDiskPopupWidget* OVManager::SelectDiskPopup() const { return m_selectDiskPopup; }
ConfigWidgetController* OVManager::ConfigController() const { return m_configController; }
QRShareWidgetController* OVManager::QRShareController() const { return m_qrShareController; }
SendGroupFileWidgetController* OVManager::SendGroupFileController() const { return m_sendGroupFileController; }
CampusLiveWidgetController* OVManager::CampusLiveController() const { return m_campusLiveController; }
TcpTestWidgetController* OVManager::TcpTestController() const { return m_tcpTestController; }
RemoteEditWidgetController* OVManager::RemoteEditController() const { return m_remoteEditController; }
CloudSpaceMainWidgetController* OVManager::CloudSpaceController() const { return m_cloudSpaceController; }

// Ties a window's closing signal to its member in two steps. The first clears the member at once,
// so that anything asking for the window during the close makes a new one. The second waits for
// the event loop, because the window is still inside its own signal, then deletes it and runs the
// follow-up. The members are held by address, so they must be members of this object.
template <typename T, typename Signal, typename Then>
void OVManager::DropOnClose(QPointer<T>& member, Signal closed, Then afterwards) {
    T* instance = member.data();
    QPointer<T>* held = &member;
    connect(instance, closed, this, [held, instance] {
        // A member that already points to a newer window is left alone.
        if (*held == instance) *held = nullptr;
    });
    connect(instance, closed, this, [held, closing = QPointer<T>(instance), afterwards] {
        if (!closing) return;  // another path deleted it already
        closing->deleteLater();
        // If the window was opened again before this ran, the follow-up is skipped: it would, for
        // example, bring the main window up over the new one.
        if (!*held) afterwards();
    }, Qt::QueuedConnection);
}

bool OVManager::DropFeatureWindows(int windows) {
    bool any = false;
    // DropLater() stands left of the "or" on purpose: with the operands swapped, the first window
    // found would short-circuit the rest and leave them open.
    if (windows & kSettingsWindow) any = DropLater(m_settingsController) || any;
    if (windows & kPhotosWindow) any = DropLater(m_photosController) || any;
    if (windows & kRemoteEditWindow) any = DropLater(m_remoteEditController) || any;
    if (windows & kAboutWindow) any = DropLater(m_aboutDlg) || any;
    if (windows & kDiskPopupWindow) any = DropLater(m_selectDiskPopup) || any;
    if (windows & kAppRunWindow) any = DropLater(m_appRunController) || any;
    return any;
}

// --- forwarders ---

OLCRClass OVManager::FindClassById(QString classId, OLCRAttendClass attendClass) {
    return ClassroomManager()->FindClassById(attendClass, classId);
}
QList<ClassModelSyncData> OVManager::GetClassModelSyncData() { return ClassroomManager()->GetClassModelSyncData(); }
int OVManager::SlaveClassNumber(OLCRAttendClass attendClass) { return ClassroomManager()->SlaveClassNumber(attendClass); }
OLCRAttendClass OVManager::FindMemberByClassId(QString classId) { return ClassroomManager()->FindMemberByClassId(classId); }
OLCRAttendClass OVManager::GetMyClassroom() { return ClassroomManager()->GetMyClassroom(); }
OLCRGetClassStatusData OVManager::GetClassStatusData() { return ClassroomManager()->GetClassStatusData(); }
OLCRRoom OVManager::GetOLCRRoom() { return ClassroomManager()->GetRoom(); }
void OVManager::LoadCourseInClass() { ClassroomManager()->LoadCourseInClass(); }
void OVManager::SetClassModelSyncData(QList<ClassModelSyncData> list) { ClassroomManager()->SetClassModelSyncData(list); }

void OVManager::ShowKLLogin() {
    // Covers statuses 1, 5 and 2 alone; ResumeKLClassroom() treats these three the same way and
    // goes on from 3 and 4 as well.
    const int status = GetDataCenter()->GetKLStatus().GetStatus();
    if (status == 1 || status == 5) {
        KLManager()->ShowLoginWidget(0);
    } else if (status == 2) {
        KLManager()->LoadDepartments();
    }
}

void OVManager::ResumeKLClassroom() {
    // Reopens the classroom at the step its status has reached: 1 or 5 the login, 2 the
    // departments, 3 the lesson list, 4 the lesson detail. Other statuses open nothing.
    const int status = GetDataCenter()->GetKLStatus().GetStatus();
    switch (status) {
    case 1:
    case 5:
        KLManager()->ShowLoginWidget(0);
        break;
    case 2:
        KLManager()->LoadDepartments();
        break;
    case 3:
        KLManager()->LoadLessonList();
        break;
    case 4:
        KLManager()->LoadLessonDetail();
        break;
    default:
        break;
    }
}

void OVManager::ShowRemoteEdit() {
    if (!m_remoteEditController) {
        m_remoteEditController = new RemoteEditWidgetController();
        // The main window is hidden while the editor is up, so closing the editor has to bring it
        // back.
        DropOnClose(m_remoteEditController, &KRWidgetController::widgetClosed, [this] { ShowHomeWidget(); });
    }
    m_remoteEditController->ShowEditor();
    if (m_homeController) {
        m_homeController->HideHome();
    }
}

void OVManager::ClearAppCache() { ClearWebEngineCache(); }

HDKTClassroomManager* OVManager::ClassroomManager() {
    // Made on first use. Code that only wants to tidy up tests m_classroomManager itself, since
    // calling this would create the manager and start its subscriptions.
    if (!m_classroomManager) {
        m_classroomManager = new HDKTClassroomManager();
        connect(m_classroomManager, &HDKTClassroomManager::loginBox, this, &OVManager::OnLoginDevice);
        connect(m_classroomManager, &HDKTClassroomManager::showQuestionMenu, this, &OVManager::OnShowQuestionMenu);
        // Queued, so that the logout, which tears windows down, starts after the manager has
        // finished the method that sent the signal.
        connect(m_classroomManager, &HDKTClassroomManager::finishClass, this, [this] { Logout(false); },
                Qt::QueuedConnection);
        connect(m_classroomManager, &HDKTClassroomManager::leaveBox, this, [this] {
            Logout(kKeepLesson);
            ForgetLessonLeft();  // another teacher's lesson: not named when it ends
        }, Qt::QueuedConnection);
        connect(m_classroomManager, &HDKTClassroomManager::checkLessonComplete, this, &OVManager::OnCheckLessonComplete,
                Qt::QueuedConnection);
        connect(m_classroomManager, &HDKTClassroomManager::remotePicture, this, &OVManager::ShowRemoteEdit);
        connect(m_classroomManager, &HDKTClassroomManager::memberList, this, [this] {
            // The main window may be gone by the time the classroom asks for it.
            if (m_homeController) m_homeController->ShowMemberList();
        });
        connect(m_classroomManager, &HDKTClassroomManager::cloudSpace, this, [this] {
            if (!m_cloudSpaceController) {
                m_cloudSpaceController = new CloudSpaceMainWidgetController();
                DropOnClose(m_cloudSpaceController, &KRWidgetController::widgetClosed, [this] { ShowHomeWidget(); });
                connect(m_cloudSpaceController, &CloudSpaceMainWidgetController::sendGroupFile, this,
                        &OVManager::OnSendGroupFile);
            }
            m_cloudSpaceController->ShowMain();
            if (m_homeController) m_homeController->HideHome();
        });
        // Subscribing reaches back here (an online lesson's sign-in loads the course in class), so it
        // starts once the manager is stored and wired.
        m_classroomManager->RenewSubscriptions();
    }
    return m_classroomManager;
}

KLClassroomManager* OVManager::KLManager() {
    if (!m_klManager) {
        m_klManager = new KLClassroomManager();
    }
    return m_klManager;
}

// --- windows ---

void OVManager::ShowLoginWidget() {
    // The signals are connected once, when the controller is made; later calls just show the same
    // window again.
    if (!m_loginController) {
        m_loginController = new LoginWidgetController();
        LoginWidgetController* login = m_loginController;
        // Queued because several of these handlers end the login window: OnBoxLoginSucceed()
        // deletes the controller at once, which would pull it away from under its own signal.
        const auto queued = Qt::QueuedConnection;
        connect(login, &LoginWidgetController::showAbout, this, &OVManager::ShowAbout, queued);
        connect(login, &LoginWidgetController::loginSucceed, this,
                [this](LoginInfo& info) { OnBoxLoginSucceed(info); }, queued);
        connect(login, &LoginWidgetController::showPhotos, this, [this] { ShowPhotos(0); }, queued);
        connect(login, &LoginWidgetController::loginEduCloud, this,
                [this] { ClassroomManager()->BeginClassroom(false); }, queued);
        connect(login, &LoginWidgetController::showPersonalCenter, this,
                [this] { ClassroomManager()->ShowPersonalCenter(); }, queued);
        connect(login, &LoginWidgetController::showLessonStatistics, this,
                [this] { ClassroomManager()->ShowLessonStatistics(); }, queued);
        connect(login, &LoginWidgetController::connectDevice, this, &OVManager::OnConnectDevice, queued);
        // Start class belongs to the box it was pressed for, and ends with that box's failed login.
        connect(login, &LoginWidgetController::startNewClassroom, this, [this, login] {
            // A queued call still arrives after its sender is gone. The comparison keeps a
            // replaced login window from being asked for its box.
            if (m_loginController == login) ClassroomManager()->BeginClassroomFor(login->GetDevice());
        }, queued);
        // Direct, unlike its neighbours: the start is ended before the login window goes on to
        // anything else.
        connect(login, &LoginWidgetController::loginAbandoned, this, [this] { ClassroomManager()->EndStartNewLesson(); });
        connect(login, &LoginWidgetController::showConfig, this, [this] {
            if (!m_configController) {
                m_configController = new ConfigWidgetController();
                DropOnClose(m_configController, &KRWidgetController::widgetClosed);
            }
            m_configController->Show();
        }, queued);
        // Closing the login window is the one way the program ends.
        connect(login, &KRWidgetController::widgetClosed, this, [] { QCoreApplication::exit(0); }, queued);
        connect(login, &LoginWidgetController::accountLogout, this,
                [this] { ClassroomManager()->ClearLoginAccount(); }, queued);
        connect(login, &LoginWidgetController::showSwitchUser, this,
                [this] { ClassroomManager()->LoginWithSavedAccount(); }, queued);
    }
    // The login window holds no OpenGL view: made without OpenGL, it is on screen before the
    // OpenGL driver is loaded (with the web pages' share context, once it is shown).
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, !m_loginShownBefore);
    m_loginController->ShowCentered();
    // The attribute applies to the whole application, so it is switched off again before other
    // windows are made.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    SetActivationWidget(m_loginController->Widget());
    GetHttpNetworkManager()->CheckWebNetStatus();  // one check; the cloud login repeats its own
    // The classroom's windows now belong to the login window; ShowHomeWidget() moves them to the
    // main window and OnBoxLoginSucceed() detaches them before this window is deleted.
    ClassroomManager()->SetParentWidget(m_loginController->Widget());
    // At start the first window goes on screen before the cloud login is made.
    ClassroomManager()->RestoreAutoLogin(!m_loginShownBefore);
    m_loginShownBefore = true;
}

void OVManager::ShowHomeWidget() {
    // Used both to open the main window after a login and to return to it when a feature window
    // closes. An existing window keeps its controller and connections; the parents below are set
    // each time, because the settings window may have taken them over.
    if (!m_homeController) {
        m_homeController = new HomeWidgetController();
        ConnectHomeController(m_homeController);
    }
    m_homeController->ShowHome();
    SetActivationWidget(m_homeController->Widget());
    ClassroomManager()->SetParentWidget(m_homeController->Widget());
    KLManager()->SetParentWidget(m_homeController->Widget());
    // Takes back the true that ShowSettings() set.
    KLManager()->SetFromSettings(false);
}

void OVManager::ConnectHomeController(HomeWidgetController* home) {
    // Queued, because a handler such as the logout can lead to ResetToLogin(), which deletes the
    // main window at once.
    const auto queued = Qt::QueuedConnection;
    connect(home, &HomeWidgetController::showAbout, this, &OVManager::ShowAbout, queued);
    connect(home, &HomeWidgetController::showSetting, this, &OVManager::ShowSettings, queued);
    connect(home, &HomeWidgetController::showStoreageSet, this, &OVManager::OnShowStoreageSet, queued);
    connect(home, &HomeWidgetController::showPhotos, this, [this] { ShowPhotos(1); }, queued);
    connect(home, &HomeWidgetController::showThirdPartApps, this, &OVManager::OnShowThirdPartApps, queued);
    connect(home, &HomeWidgetController::recordClicked, this, &OVManager::OnRecordClicked, queued);
    connect(home, &HomeWidgetController::shareClicked, this,
            [this](bool checked, QStringList uuidList) { Share(checked, uuidList); }, queued);
    connect(home, &HomeWidgetController::anotationClicked, this,
            [this](bool checked) { Annotation(checked, kAnnotationBoard); }, queued);
    connect(home, &HomeWidgetController::whiteboardClicked, this,
            [this](bool checked) { Annotation(checked, kWhiteboardBoard); }, queued);
    // The button reports the state before the click: checked means a cast runs.
    connect(home, &HomeWidgetController::castClicked, this, [this](bool checked) {
        if (checked) {
            StopOrvanta();
        } else {
            StartOrvanta();
        }
    }, queued);
    connect(home, &HomeWidgetController::onlineClassroomChangeState, this, &OVManager::OnOnlineClassroomChangeState,
            queued);
    // An empty class member is passed, as the question is chosen from the menu and not for a
    // particular class.
    connect(home, &HomeWidgetController::showQuestion, this,
            [this](int type) { ClassroomManager()->ShowQuestion(type, OLCRAttendClass()); }, queued);
    connect(home, &HomeWidgetController::logout, this, [this](bool standBy) { Logout(standBy); }, queued);
    connect(home, &HomeWidgetController::closeClassroomWidget, this, [this] { ClassroomManager()->CloseAllWindows(); },
            queued);
    connect(home, &HomeWidgetController::activityCheck, this, [this] { ClassroomManager()->ShowActivityMenu(true); },
            queued);
    connect(home, &HomeWidgetController::showQRShare, this, &OVManager::OnShowQRShare, queued);
    connect(home, &HomeWidgetController::showCampusLive, this, &OVManager::OnShowCampusLive, queued);
    connect(home, &HomeWidgetController::showKLClassUI, this, &OVManager::ResumeKLClassroom, queued);
    connect(home, &HomeWidgetController::sendGroupFile, this, &OVManager::OnSendGroupFile);
}

void OVManager::OnShowQuestionMenu() {
    // With no main window there is nothing to anchor the menu to, and with classroom status 0 no
    // menu is offered.
    if (!m_homeController || GetDataCenter()->GetHDKTStatus() == 0) {
        return;
    }
    HomeWidget* home = m_homeController->GetHomeWidget();
    QAbstractButton* button = home->BottomMenu()->ButtonGroup()->button(kActivityButton);
    if (!button) {
        return;
    }
    button->setChecked(true);
    // Both rectangles are in screen coordinates, since the button and the player area have
    // different parents.
    const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
    QWidget* playArea = home->PlayerArea();
    const QRect area(playArea->mapToGlobal(QPoint(0, 0)), playArea->size());
    home->ActivityMenu()->Popup(anchor, area, 0);
}

void OVManager::ShowCastWidget() {
    if (!m_castController) {
        m_castController = new CastWidgetController();
        const auto queued = Qt::QueuedConnection;
        connect(m_castController, &CastWidgetController::showAbout, this, &OVManager::ShowAbout, queued);
        // The answer arrives in one of two hooks: OnApplyRemoteSucceed() deletes this screen
        // together with its progress display, OnApplyRemoteFailed() hides the display and shows
        // the reason.
        connect(m_castController, &CastWidgetController::castToCtrl, this, [this] {
            if (m_castController) KRProgressHUD::showHUDInWidget(m_castController->Widget(), 500);
            ApplyRemote();
        });
        connect(m_castController, &CastWidgetController::showPhotos, this, [this] { ShowPhotos(0); }, queued);
        connect(m_castController, &CastWidgetController::castStart, this, [this] { StartOrvanta(); }, queued);
        connect(m_castController, &CastWidgetController::castStop, this, &OVManager::OnCastStop, queued);
        connect(m_castController, &KRWidgetController::widgetClosed, this, &OVManager::OnCastStop, queued);
    }
    m_castController->ShowSender();
    SetActivationWidget(m_castController->Widget());
}

void OVManager::ShowSettings(QString page) {
    if (!m_settingsController) {
        m_settingsController = new SettingsMenuController();
        const auto queued = Qt::QueuedConnection;
        // Closing and cancelling are separate signals, and either one must drop the window and
        // bring the main window back.
        DropOnClose(m_settingsController, &KRWidgetController::widgetClosed, [this] { ShowHomeWidget(); });
        DropOnClose(m_settingsController, &SettingsMenuController::canceled, [this] { ShowHomeWidget(); });
        connect(m_settingsController, &SettingsMenuController::succeed, this, [this] {
            // The main window stays visible until the settings report success, so a cancelled
            // password step does not leave the screen empty.
            if (m_homeController) m_homeController->HideHome();
        }, queued);
        connect(m_settingsController, &SettingsMenuController::logout, this, [this](bool standBy) { Logout(standBy); },
                queued);
    }
    m_settingsController->LoadAdminPasswordConfig(page);
    // While the settings are open, the KL classroom's windows belong to them; the next
    // ShowHomeWidget() reverses this line and the one below.
    KLManager()->SetParentWidget(m_settingsController->Widget());
    KLManager()->SetFromSettings(true);
}

void OVManager::ShowPhotos(int mode) {
    if (!m_photosController) {
        // The mode counts only when the window is made: one that is already open keeps the mode it
        // started with.
        m_photosController = new PhotosWidgetController(mode);
        DropOnClose(m_photosController, &KRWidgetController::widgetClosed, [this] { OnPhotosClosed(); });
        connect(m_photosController, &PhotosWidgetController::sendGroupFile, this, &OVManager::OnSendGroupFile);
    }
    m_photosController->ShowPhotos();
    // Photos can be opened from the main, login and sender windows; whichever of them exists is
    // hidden, and OnPhotosClosed() picks the one to return to.
    if (m_homeController) m_homeController->HideHome();
    if (m_loginController) m_loginController->Hide();
    if (m_castController) m_castController->Hide();
}

void OVManager::OnPhotosClosed() {
    // Reads the login again and does not remember the window the photos came from, since the
    // session may have changed meanwhile. A cast-only login returns to the sender screen, none at
    // all to the login window, a control session to the main window.
    const LoginInfo info = GetDataCenter()->GetLoginInfo();
    if (info.IsOnlyCast()) {
        ShowCastWidget();
    } else if (!info.IsLoggedIn()) {
        ShowLoginWidget();
    } else {
        ShowHomeWidget();
        KRNotificationCenter::DefaultCenter()->SendNotification("source photos update", nullptr);
    }
}

void OVManager::ShowAbout() {
    if (!m_aboutDlg) {
        m_aboutDlg = new AboutDlg();
        DropOnClose(m_aboutDlg, &KRFrame::closed);
        connect(m_aboutDlg, &AboutDlg::showApiTest, this, [this] {
            // The TCP test tool is for a control session only.
            const LoginInfo info = GetDataCenter()->GetLoginInfo();
            if (!info.IsLoggedIn() || info.IsOnlyCast()) {
                return;
            }
            if (!m_tcpTestController) {
                m_tcpTestController = new TcpTestWidgetController();
                DropOnClose(m_tcpTestController, &KRWidgetController::widgetClosed);
            }
            m_tcpTestController->ShowTool();
        }, Qt::QueuedConnection);
    }
    // A dialog that is on screen, or that already has an explicit position, stays where it is and
    // is just raised.
    if (!m_aboutDlg->isVisible() && !m_aboutDlg->testAttribute(Qt::WA_Moved)) {
        KRWidgetController::CentreWindow(m_aboutDlg);
    }
    m_aboutDlg->show();
    m_aboutDlg->raise();
    m_aboutDlg->activateWindow();
}

void OVManager::ShowQRShare(int type, bool statusOnly, QWidget* over) {
    if (!m_qrShareController) {
        m_qrShareController = new QRShareWidgetController(nullptr, nullptr);
        DropOnClose(m_qrShareController, &KRWidgetController::widgetClosed);
    }
    auto* window = qobject_cast<ModalBaseWidget*>(m_qrShareController->Widget());
    if (over && window) window->SetWindowBelow(over);
    // A share the box reports ended closes the controller at once (it goes later, queued); the
    // start still goes out through it, and the box's next report opens a new one.
    const QPointer<QRShareWidgetController> controller = m_qrShareController;
    // Brings the window in line with the share the box reports.
    controller->UpdateStatus();
    // The notification branch passes statusOnly, so that showing a share which the box has
    // reported does not request another one.
    if (!statusOnly && controller) {
        controller->StartShare(type);
    }
}

RecordWidgetController* OVManager::RecordController(QWidget* parent) {
    if (!m_recordController) {
        m_recordController = new RecordWidgetController();
        const auto queued = Qt::QueuedConnection;
        // Record() takes 0 to stop, 1 to start or resume and 2 to pause.
        connect(m_recordController, &RecordWidgetController::pause, this, [this] { Record(2); }, queued);
        connect(m_recordController, &RecordWidgetController::resume, this, [this] { Record(1); }, queued);
        connect(m_recordController, &RecordWidgetController::stop, this, [this] { Record(0); }, queued);
    }
    // Set on each call, because the controller is kept between calls and the main window may have
    // been rebuilt since.
    m_recordController->SetParentWindow(parent);
    return m_recordController;
}

QWidget* OVManager::HomeWindow() { return m_homeController ? m_homeController->Widget() : nullptr; }

void OVManager::ShowWarningToast(QWidget* widget, const QString& text) {
    showOVToastInWidget(widget, text, ToastIcon(ToastKind::Warning), 3);
}

// A command the box carried out: the same toast with the picture of a success.
void OVManager::ShowDoneToast(QWidget* widget, const QString& text) {
    showOVToastInWidget(widget, text, ToastIcon(ToastKind::Success), 3);
}

void OVManager::ShowHomeAgain() {
    // Unlike ShowHomeWidget() this never creates the main window, so a notification that closes
    // feature windows cannot open it over the login window or the sender screen.
    if (m_homeController) {
        m_homeController->ShowHome();
    }
}

void OVManager::OnRecordClicked(bool checked) {
    // With KL status 4 the button leads to the lesson detail and no recording command is sent.
    // Otherwise a checked button opens the recording controls and an unchecked one starts a
    // recording.
    if (GetDataCenter()->GetKLStatus().GetStatus() == 4) {
        KLManager()->LoadLessonDetail();
    } else if (checked) {
        RecordController(HomeWindow())->ShowCentered();
    } else {
        Record(1);
    }
}

void OVManager::OnShowStoreageSet() {
    if (!m_selectDiskPopup) {
        m_selectDiskPopup = new SelectDiskPopupWidget(HomeWindow());
        DropOnClose(m_selectDiskPopup, &KRFrame::closed);
    }
    m_selectDiskPopup->open();
}

void OVManager::OnShowThirdPartApps() {
    // At most one of these windows is kept, and it needs the main window to exist. OnStatusReady()
    // and the app status notification apply the same rule.
    if (m_homeController && !m_appRunController) {
        m_appRunController = new AppRunWidgetController();
        m_appRunController->ShowRunningApp();
    }
}

void OVManager::OnShowQRShare() {
    const LoginInfo info = GetDataCenter()->GetLoginInfo();
    if (info.IsLoggedIn() && info.IsOnlyCast()) {
        ShowWarningToast(HomeWindow(), Text(52));
    } else {
        ShowQRShare(1, false, HomeWindow());
    }
}

void OVManager::OnShowCampusLive() {
    // Web data and the token are cleared before the page opens, so that it starts without those of
    // an earlier use.
    ClearAppCache();
    GetDataCenter()->UpdateCampusTokenItem(CampusTokenItem());
    if (!m_campusLiveController) {
        m_campusLiveController = new CampusLiveWidgetController(nullptr, nullptr);
        DropOnClose(m_campusLiveController, &KRWidgetController::widgetClosed);
    }
    m_campusLiveController->ShowModal();
}

void OVManager::OnOnlineClassroomChangeState(bool checked) {
    if (checked) {
        ClassroomManager()->HavingClassroom();
        return;
    }
    DataCenter* data = GetDataCenter();
    const NamePwdInfo account = data->GetLoginAccount();
    if (data->GetHDKTStatus() == 0 && data->GetEduCloudServerStatus() == 1 && !account.GetName().isEmpty()) {
        // The lesson lookup answers later through OnCheckLessonComplete(). False makes that answer
        // begin the classroom on the box already logged in to; OnLoginDevice() sets true to have
        // it log in first.
        m_loginAfterLessonCheck = false;
        ClassroomManager()->GetAccountLessons(account.GetAccountId());
    } else {
        ClassroomManager()->BeginClassroom(true);
    }
}

// --- login ---

void OVManager::OnBoxLoginSucceed(LoginInfo info) {
    // Runs after the login window has reported success. The classroom's windows are closed and
    // detached first, because they may belong to the login window that is deleted next.
    if (m_classroomManager) {
        m_classroomManager->CloseAllWindows();
        m_classroomManager->SetParentWidget(nullptr);
    }
    Drop(m_loginController);
    ClassroomManager()->CloseCloudLogin();
    // Connect type 1 marks a login that may only cast. It is set before OnLoginSucceed(), which
    // chooses the sender screen or the main window by it.
    info.SetOnlyCast(ConnectManager::ShareInstance()->GetConnectType() == 1);
    info.OnOnlyCastChanged();
    OnLoginSucceed(info);
}

void OVManager::OnConnectDevice(Device device) {
    DataCenter* data = GetDataCenter();
    // Applies with a cloud login and bit 0x2 set in the box's status: status 2 or 3 enters here,
    // status 1 or 4 goes straight to the login. Teacher kind 2 or 3 is left to the classroom
    // manager, the user's own class is joined, and for another teacher's class the login window
    // asks. Each of these ends the method, so no second login starts below.
    if (data->GetCloudLoginStatus() != 0 && (device.GetStatus() & 0x2)) {
        if (device.GetTeacherKind() == 2 || device.GetTeacherKind() == 3) {
            ClassroomManager()->ProcessAfterLogin();
        } else if (ClassroomManager()->IsCurrentUser(device.GetClassTeacherId())) {
            OnLoginDevice();
        } else if (m_loginController) {
            m_loginController->ShowNewClassPrompt();
        }
        return;
    }
    OnLoginDevice();
}

void OVManager::OnLoginDevice() {
    if (!m_loginController) {
        return;
    }
    // Box and flags are read now, because the login window that holds them is deleted when the
    // login succeeds.
    const Device device = m_loginController->GetDevice();
    const bool startNewLesson = m_loginController->GetStartNewLessonFlag();
    ClassroomManager()->SetDeviceLoginFlag(m_loginController->GetDeviceLoginFlag());
    DataCenter* data = GetDataCenter();
    const NamePwdInfo account = data->GetLoginAccount();
    bool lessonsFirst = false;
    if (data->GetEduCloudServerStatus() == 1 && !account.GetName().isEmpty() && startNewLesson) {
        // A teacher starting a new lesson with a saved account has the open lessons looked up
        // first. The lookup is skipped when the box already runs this teacher's own class with
        // status exactly 2: that class is simply joined.
        lessonsFirst = !(account.GetAccountId() == device.GetClassTeacherId() && device.GetStatus() == 2);
    }
    if (lessonsFirst) {
        m_loginAfterLessonCheck = true;
        ClassroomManager()->GetAccountLessons(account.GetAccountId());
    } else {
        StartControlLogin();
    }
}

void OVManager::OnCheckLessonComplete() {
    // Both ways of starting a lesson share the lookup, so the flag tells which one waits: the
    // login from OnLoginDevice() or the start from OnOnlineClassroomChangeState().
    if (m_loginAfterLessonCheck) {
        StartControlLogin();
    } else {
        ClassroomManager()->BeginClassroom(true);
    }
}

void OVManager::StartControlLogin() {
    // The lesson lookup takes time, and the login window may have gone before its answer.
    if (!m_loginController) {
        return;
    }
    if (GetDataCenter()->GetCloudLoginStatus() != 0) {
        m_loginController->SetUserIdList(ClassroomManager()->GetUserIdList());
    }
    m_loginController->ControlLogin();
}

void OVManager::OnCastStop() {
    // The sender screen's close asks up to three times (its window, its controller, its close):
    // the first one that still finds the screen acts, the later ones find it dropped.
    if (!m_castController) {
        return;
    }
    StopOrvanta();
    // Deleted later, because the request may come from the screen's own closing.
    DropLater(m_castController);
    // After a change to control the login is no longer cast-only, and stopping the cast must not
    // end the session.
    if (GetDataCenter()->GetLoginInfo().IsOnlyCast()) {
        Logout(kKeepLesson);
    }
}

// --- hooks ---

void OVManager::OnShowLogin() {
    // Run() opens the first window here, once the application object exists.
    if (!m_translatorInstalled) {
        // Installed ahead of the first window, whose texts are set while it is built. The flag
        // keeps later returns to the login from installing the translator again.
        m_translatorInstalled = true;
        InstallTranslator();
    }
    ShowLoginWidget();
}

void OVManager::OnDisconnected() {
    const LoginInfo info = GetDataCenter()->GetLoginInfo();
    // Checked before StopOrvanta() ends the cast: afterwards it could not be told that one was
    // running. OnReLoginSucceed() reads the flag to start it again.
    if (GetDataCenter()->IsCasting()) {
        SetRecoverCast(true);
        OnRecoverCastChanged();
    }
    StopOrvanta();
    // A control session always tries to log in again. A cast-only one does so if a cast is to be
    // recovered; otherwise there is nothing to resume and it goes back to the login window.
    if (!info.IsOnlyCast()) {
        qDebug() << "disconnect and re login";
        StartReLogin();
    } else if (GetRecoverCast()) {
        StartReLogin();
    } else {
        ResetToLogin();
    }
}

void OVManager::OnLoginSucceed(LoginInfo& info) {
    AppManager::OnLoginSucceed(info);
    GetDataCenter()->UpdateCampusTokenItem(CampusTokenItem());
    if (info.IsOnlyCast()) {
        qDebug() << "[OVManager::OnLoginSucceed] cast only: start casting, sender screen";
        StartOrvanta();
        ShowCastWidget();
    } else {
        qDebug() << "[OVManager::OnLoginSucceed] control: main window, status sync";
        // The main window comes before the status sync, because the handlers of the reported
        // status, such as SyncAnnotation(), do nothing without it.
        ShowHomeWidget();
        StartStatusSync();
        ClassroomManager()->RenewSubscriptions();
    }
}

void OVManager::OnReLoginSucceed() {
    // The windows of the session are still there after a lost connection, so none is opened here;
    // just the status and an interrupted cast are started again.
    if (!GetDataCenter()->GetLoginInfo().IsOnlyCast()) {
        StartStatusSync();
    }
    if (GetRecoverCast()) {
        StartOrvanta();
    }
}

void OVManager::OnResetToLogin() {
    // Code and box are copied first, so that the resets below cannot take them away.
    const int code = ReLoginRefusedCode();
    const Device box = ReLoginRefusedBox();
    Reset();
    ResetToLogin();
    // The box is back but asks for its PIN (it lost this computer's pairing or session): the
    // keypad of that box says why, in place of a silent box list.
    // A paired box that can no longer prove itself: the login to it says so and offers the PIN.
    const bool unproven = code == LoginManager::kReasonUnproven;
    const bool wantsPin = unproven || code == 2 || code == 3 || code == 11 || code == 12;
    // ResetToLogin() has just made a new login window. Without an address there is no box to offer
    // the keypad for, and the plain box list stays.
    if (wantsPin && m_loginController && !box.GetIpv4().isEmpty()) {
        if (GetDataCenter()->GetCloudLoginStatus() != 0)
            m_loginController->SetUserIdList(ClassroomManager()->GetUserIdList());
        m_loginController->LogInAgainWithPin(box, unproven ? 0 : kTextSavedLoginRefused);
    }
}

void OVManager::OnApplyRemoteSucceed() {
    // A cast-only login chose no device login: nothing of an earlier box's choice carries over.
    if (m_classroomManager) m_classroomManager->SetDeviceLoginFlag(false);
    // With the member cleared, a stop request still queued from the sender screen finds no screen
    // in OnCastStop() and returns, so the new control session is not affected.
    Drop(m_castController);
    ShowHomeWidget();
    StartStatusSync();
}

void OVManager::OnApplyRemoteFailed(QString message) {
    if (m_castController) {
        KRProgressHUD::hideHUDForWidget(m_castController->Widget());
        ShowWarningToast(m_castController->Widget(), message);
    }
}

void OVManager::OnReturnToLogin() { ResetToLogin(); }

void OVManager::OnStatusReady() {
    // Notifications report changes; an annotation that was already running at login has to be
    // picked up here.
    SyncAnnotation(GetDataCenter()->IsAnnotationRunning());
    if (GetDataCenter()->GetFeatureSupport().GetRemoteCMSUpdate()) {
        if (!m_remoteUpdateController) {
            m_remoteUpdateController = new RemoteCCMSUpdateWidgetController();
        }
        m_remoteUpdateController->StartListen();
    }
    if (AppRunWidgetController::IsAppRunning() && m_homeController && !m_appRunController) {
        m_appRunController = new AppRunWidgetController();
        m_appRunController->ShowRunningApp();
    }
}

void OVManager::OnStatusSyncFailed() {}

void OVManager::OnRecordResult(int result) {
    // The old controls go with every result, even when there is no main window to show a toast in.
    Drop(m_recordController);
    if (!m_homeController) {
        return;
    }
    QWidget* home = HomeWindow();
    switch (result) {
    case 0: {
        const StorageDisk disk = GetDataCenter()->GetStorageDisk();
        // Stays empty for a disk that is none of the three kinds; the text is then shown without a
        // disk name.
        QString kind;
        if (disk.IsUsbDisk()) {
            kind = Text(386);
        } else if (disk.IsCloudDisk()) {
            kind = Text(387);
        } else if (disk.IsHardDisk()) {
            kind = Text(388);
        }
        ShowDoneToast(home, Text(372).arg(kind));
        break;
    }
    case 1:
        ShowDoneToast(home, Text(370));
        // Makes new controls in place of those dropped above and keeps them hidden until they are
        // asked for.
        RecordController(home)->Hide();
        break;
    case 2:
        ShowDoneToast(home, Text(371));
        break;
    default:
        break;
    }
}

void OVManager::OnCastFailed(quint32, QString message) {
    if (m_homeController) ShowWarningToast(HomeWindow(), message);
}

void OVManager::OnShareResult(bool started) {
    if (m_homeController) ShowDoneToast(HomeWindow(), Text(started ? 382 : 381));
}

void OVManager::OnShareFailed(quint32, QString message) {
    if (m_homeController) ShowWarningToast(HomeWindow(), message);
}

void OVManager::OnCastStatusChanged(quint32) {}

void OVManager::OnCommandFailed(quint32, QString message) {
    if (m_homeController) ShowWarningToast(HomeWindow(), message);
}

// --- reset ---

void OVManager::ResetToLogin() {
    // Returns from any session to the login window. The controllers are deleted at once, so a
    // signal of theirs that can lead here must be connected queued. The classroom manager is kept,
    // and its cloud login is reset only if the manager exists.
    Reset();
    if (m_classroomManager) {
        m_classroomManager->ResetCloudLogin();
    }
    Drop(m_recordController);
    // Goes before the main window, which it holds as its callback.
    Drop(m_annotationController);
    Drop(m_settingsController);
    Drop(m_photosController);
    Drop(m_castController);
    Drop(m_appRunController);
    Drop(m_selectDiskPopup);
    Drop(m_homeController);
    Drop(m_qrShareController);
    Drop(m_remoteEditController);
    Drop(m_cloudSpaceController);
    ShowLoginWidget();
}

void OVManager::ReleaseFeatureControllers() {
    // The About window is not in this set and stays open. The main window is shown again only if
    // something was closed, so that it does not come to the front for nothing.
    if (DropFeatureWindows(kSettingsWindow | kPhotosWindow | kRemoteEditWindow | kDiskPopupWindow | kAppRunWindow)) {
        ShowHomeAgain();
    }
    if (m_classroomManager) {
        m_classroomManager->CloseAllWindows();
    }
}

void OVManager::SyncAnnotation(bool running) {
    // Brings the annotation tools in line with the box and may be called repeatedly: a second
    // "running" closes feature windows but keeps the existing tools, and a second "stopped" finds
    // nothing to do.
    if (!m_homeController) {
        return;
    }
    const int boardType = GetDataCenter()->GetBoardType();
    if (running) {
        ReleaseFeatureControllers();
        if (m_annotationController) {
            return;
        }
        m_annotationController = new AnnotationController();
        connect(m_homeController->PlayerController(), &PlayerWidgetController::screenScale, m_annotationController,
                &AnnotationController::OnReceiveScaling);
        // Features, share button and callback are set before the start, so that the tools open in
        // the right state.
        m_annotationController->SetFeatureSupport(GetDataCenter()->GetFeatureSupport());
        m_annotationController->SetShareBtnState(GetDataCenter()->GetShareStatus().GetValue() != 2);
        m_annotationController->SetCallback(m_homeController);
        m_annotationController->StartOrStop(true, boardType);
        // Queued, because stopping ends in the branch below, which deletes the controller at once.
        const auto queued = Qt::QueuedConnection;
        connect(m_annotationController, &AnnotationController::stop, this,
                [this] { Annotation(true, GetDataCenter()->GetBoardType()); }, queued);
        connect(m_annotationController, &AnnotationController::startRecord, this, [this](bool flag) {
            if (flag) {
                if (m_homeController) RecordController(HomeWindow())->ShowCentered();
            } else {
                Record(1);
            }
        }, queued);
        connect(m_annotationController, &AnnotationController::startShare, this,
                [this](bool flag) { Share(!flag, QStringList()); }, queued);
        connect(m_annotationController, &AnnotationController::startScreenShot, this, [this] {
            if (m_homeController) m_homeController->OnCallCapture(true);
        }, queued);
        connect(m_annotationController, &AnnotationController::sendGroupFile, this, &OVManager::OnSendGroupFile, queued);
        connect(m_annotationController, &AnnotationController::startQRShare, this, [this] { ShowQRShare(0, false); },
                queued);
    } else if (m_annotationController) {
        m_annotationController->StartOrStop(false, boardType);
        Drop(m_annotationController);
    }
}

void OVManager::ShowRecordSpaceWarning() {
    const RecordStatus status = GetDataCenter()->GetRecordStatus();
    if (status.GetRecording() && status.GetLeftTime() > 0 && m_homeController) {
        // Whole minutes: a left time of 630 gives 630 / 60 = 10.
        ShowWarningToast(HomeWindow(), Text(378).arg(status.GetLeftTime() / 60));
    }
}

void OVManager::OnSendGroupFile(QList<PhotoModel> list, bool bAll) {
    // The photos window is preferred as parent because the main window is hidden while it is open.
    QWidget* parent = m_photosController ? m_photosController->Widget() : HomeWindow();
    QList<SurfaceItem> groups;
    for (const SurfaceItem& item : GetDataCenter()->GetSurfaceItemData().GetGroupList()) {
        // Groups are the items of type 8; the rest of the list is ignored.
        if (item.GetType() == 8) groups << item;
    }
    QWidget* toastParent = parent ? parent->nativeParentWidget() : nullptr;
    // Tested before the loop below: allOffline starts as true, so an empty list would otherwise be
    // reported as groups that are all offline.
    if (groups.isEmpty()) {
        ShowWarningToast(toastParent, Text(1213));
        return;
    }
    bool allOffline = true;
    for (const SurfaceItem& group : groups) {
        // State 1 counts as offline. One group in another state is enough to go on: states 1, 1, 0
        // give false.
        allOffline = allOffline && group.GetState() == 1;
    }
    if (allOffline) {
        ShowWarningToast(toastParent, Text(1214));
        return;
    }
    if (!m_sendGroupFileController) {
        m_sendGroupFileController = new SendGroupFileWidgetController(parent);
        DropOnClose(m_sendGroupFileController, &KRWidgetController::widgetClosed);
    }
    m_sendGroupFileController->SendGroupFile(list, bAll);
}

// --- notifications ---

void OVManager::OnReceiveNotification(const KRNotification& notification) {
    // Maps each box notification to the windows that must give way. Feature windows are dropped
    // later, not at once, since a notification can arrive while one of them is handling a signal.
    const std::string name = notification.GetName();
    DataCenter* data = GetDataCenter();
    if (name == "wallpaper set successed") {
        // Only a settings window gives way to the main window (a sender screen stays as it is).
        if (DropLater(m_settingsController)) ShowHomeWidget();
    } else if (name == "box will install upgrade" || name == "box will restart") {
        Logout(false);
    } else if (name == "annotation status changed") {
        SyncAnnotation(data->IsAnnotationRunning());
    } else if (name == "share status changed") {
        if (!m_homeController || !data->IsSharing()) {
            return;
        }
        // The running-app window closes for any share. Status 1 adds the settings; status 2 with a
        // second value of 1 adds all the other feature windows in the mask; status 2 with another
        // second value adds none.
        int windows = kAppRunWindow;
        const int status = data->GetShareStatus().GetStatus();
        if (status == 1) {
            windows |= kSettingsWindow;
        } else if (status == 2 && data->GetShareStatus().GetSecond() == 1) {
            windows |= kSettingsWindow | kPhotosWindow | kRemoteEditWindow | kAboutWindow | kDiskPopupWindow;
        }
        if (DropFeatureWindows(windows)) {
            ShowHomeAgain();
        }
    } else if (name == "record space left time changed") {
        ShowRecordSpaceWarning();
    } else if (name == "third part app status changed") {
        if (!AppRunWidgetController::IsAppRunning()) {
            DropLater(m_appRunController);
        } else if (m_homeController && !m_appRunController) {
            m_appRunController = new AppRunWidgetController();
            m_appRunController->ShowRunningApp();
        }
    } else if (name == "online classroom class state changed") {
        if (data->GetHDKTLessonHeaderData().GetType() == 2 && DropFeatureWindows(kEveryFeatureWindow)) {
            ShowHomeAgain();
        }
    } else if (name == "QR share status changed") {
        ReleaseFeatureControllers();
        // The share already runs on the box, so its state is shown and no start is sent.
        ShowQRShare(data->GetQRShareStatus().GetShareType(), true);
    } else if (name == "Campus live status changed") {
        if (m_homeController && data->IsMutexByLiveReceiver()) {
            DropFeatureWindows(kEveryFeatureWindow);
            ShowHomeAgain();
        }
    } else if (name == "Campus live web need close") {
        if (m_campusLiveController) {
            // If Close() sends the closing signal, DropOnClose() has already cleared the member
            // and deletes the window itself; Drop() then finds null. If it does not, Drop()
            // deletes it.
            m_campusLiveController->Close();
            Drop(m_campusLiveController);
        }
    } else if (name == "HDKT classroom status changed") {
        // From status 3 on the classroom takes the screen; at 2 the feature windows stay open.
        if (data->GetHDKTStatus() >= 3 &&
            DropFeatureWindows(kSettingsWindow | kPhotosWindow | kAboutWindow | kDiskPopupWindow | kAppRunWindow)) {
            ShowHomeAgain();
        }
    }
}

// --- local pipe ---

bool OVManager::StartLocalServer() {
    qDebug() << "Start local server";
    if (!m_localServer) {
        m_localServer = new QLocalServer(this);
    }
    // A second start is answered with success and keeps the running server.
    if (m_localServer->isListening()) {
        qDebug() << "Server is started";
        return true;
    }
    if (ListenUserOnly(m_localServer, m_pipeName)) {
        // The server object outlives StopLocalServer(), so a restart comes through here again; the
        // unique connection keeps one client from being handled twice.
        connect(m_localServer, &QLocalServer::newConnection, this, &OVManager::OnNewConnect, Qt::UniqueConnection);
        return true;
    }
    qDebug() << QStringLiteral("Unable to start the server: %1").arg(m_localServer->errorString());
    return false;
}

void OVManager::StopLocalServer() {
    qDebug() << "Stop local server";
    if (m_localServer && m_localServer->isListening()) {
        m_localServer->close();
    }
}

void OVManager::OnNewConnect() {
    qDebug() << "new local socket connect";
    QLocalSocket* socket = m_localServer ? m_localServer->nextPendingConnection() : nullptr;
    if (!socket) {
        return;
    }
    // Connected before the check below, so that the socket is freed however the connection ends.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!IsSameUserPeer(socket)) {
        qDebug() << "local socket of another user refused";
        socket->abort();
        // The abort may already have asked for the deletion through the signal above; asking twice
        // is harmless in Qt.
        socket->deleteLater();
        return;
    }
    // Connected after the user check, so data from a refused socket never reaches OnReceiveData().
    connect(socket, &QLocalSocket::readyRead, this, &OVManager::OnReceiveData);
}

void OVManager::OnReceiveData() {
    // Works only as a slot of the socket's signal: called directly, sender() is null and the
    // method returns.
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket || socket->bytesAvailable() <= 0) {
        return;
    }
    const QByteArray bytes = socket->read(kPipeMessageLimit);
    const qint64 dropped = socket->bytesAvailable();
    // The rest is thrown away, as it would otherwise be read as the start of the next message.
    // With 10 bytes over the limit, the first kPipeMessageLimit bytes are passed on and 10 are
    // dropped.
    if (dropped > 0) {
        socket->skip(dropped);
        qDebug() << "receive data: message over" << kPipeMessageLimit << "bytes, dropped" << dropped;
    }
    qDebug().noquote() << "receive data: " + EscapeForLog(bytes);
    emit ReceiveMessageFromPipe(QString::fromUtf8(bytes));
}

/*
 * Runs a box session from login to logout and reports each turn through overridable hooks. Request
 * managers are created on first use and all answer to this one object, which tells them apart by
 * pointer. Accepted answers update the DataCenter, which the relogin reads back to log in again
 * after a lost connection; refusals and failures meet in NotAccepted(). The flags for relogin,
 * logout and status sync decide whether a late answer or a lost connection still counts, so they
 * are set before the requests they guard.
 */
#include "AppManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocale>
#include <QSysInfo>

#include "ConnectManager.h"
#include "ControlFraming.h"
#include "DataCenter.h"
#include "DeviceFinder.h"
#include "HttpNetworkManager.h"
#include "KRNotificationCenter.h"
#include "LocalSettings.h"
#include "LoginManager.h"
#include "SQLManager.h"

namespace {
// Points to the manager constructed last; the destructor clears it only if it still points to the
// object being destroyed.
AppManager* g_defaultManager = nullptr;
}

AppManager::AppManager(QObject* parent) : KRAppManager(parent) {
    // A name the program has already set on its application object is kept. Without such an
    // object, any other name is replaced.
    if (QCoreApplication::applicationName().isEmpty() ||
        (QCoreApplication::instance() == nullptr && QCoreApplication::applicationName() != QLatin1String("Orvanta"))) {
        QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    }
    g_defaultManager = this;
    m_dataCenter = new DataCenter(this);
    m_settings = new LocalSettings;
    // The settings must be loaded before the font size is taken from them and before
    // ApplySettingsToServices() hands their values on.
    m_settings->LoadDefault();
    m_fontSizeType = m_settings->GetFontSizeType();
    m_sqlManager = new SQLManager;
    m_httpNetworkManager = new HttpNetworkManager(this);
    // Single shot, because NotAccepted() arms it again after each failed attempt; a repeating
    // timer could start an attempt while the previous one is still waiting for its answer.
    m_reloginTimer.setSingleShot(true);
    connect(&m_reloginTimer, &QTimer::timeout, this, &AppManager::TryReLogin);
    ConnectManager* connection = ConnectManager::ShareInstance();
    connect(connection, &ConnectManager::disconnected, this, &AppManager::OnConnectionLost);
    ApplySettingsToServices();
}

// The request managers are made without a parent, so they are deleted by hand, and those not yet
// used are null, which delete accepts. A new manager member has to be added to this list and to
// the one in Reset(). The DataCenter and the HTTP manager are children of this object and go with
// it.
AppManager::~AppManager() {
    for (ApiManager* m : std::initializer_list<ApiManager*>{m_reloginManager, m_featureManager, m_statusGetManager,
                                                             m_statusNotifyManager, m_castManager, m_recordManager,
                                                             m_shareManager, m_annotationManager, m_applyRemoteManager,
                                                             m_logoutManager, m_diskGetManager,
                                                             m_diskNotifyManager, m_qrShareNotifyManager,
                                                             m_hdktStatusNotifyManager, m_olcrStatusNotifyManager,
                                                             m_olcrUnauthorizedManager, m_klStatusNotifyManager,
                                                             m_klWillEndNotifyManager}) {
        delete m;
    }
    delete m_sqlManager;
    delete m_settings;
    if (g_defaultManager == this) g_defaultManager = nullptr;
}

AppManager* AppManager::DefaultManager() { return g_defaultManager; }

void AppManager::ApplySettingsToServices() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    // The floors keep a zero or negative setting from making the timers spin or requests expire at
    // once: a heartbeat setting of 10 becomes 50, one of 3000 stays 3000.
    connection->SetHeartbeatInterval(qMax(50, m_settings->GetHeartbeatInterval()));
    connection->SetSilenceTimeout(qMax(100, m_settings->GetSilenceTimeout()));
    connection->SetRequestTimeout(qMax(100, m_settings->GetRequestTimeout()));
    DeviceFinder* finder = DeviceFinder::ShareInstance();
    finder->SetPort(static_cast<quint16>(m_settings->GetDiscoveryPort()));
    finder->SetVanishTime(m_settings->GetDeviceVanishTime());
}

// Takes the member pointer by reference, so the first call fills it in and later calls return the
// same object. The request class follows from the member's type, and the callback is set here,
// before a load can be answered.
template <typename T>
T* AppManager::Manager(T*& member) {
    if (!member) {
        member = new T;
        member->SetCallback(this);
    }
    return member;
}

// The database is tried again on each call until it opens. A failure is logged but does not stop
// the program; the base class alone decides the result.
bool AppManager::CanRun() {
    if (!m_databaseOpen) {
        m_databaseOpen = m_sqlManager->Open(m_settings->GetDirectiory(LocalSettings::DataDirectory));
        if (!m_databaseOpen) qWarning() << "the local database is not available";
    }
    return KRAppManager::CanRun();
}

// Looks in three places in order: the environment variable, then a file beside the program, then
// the copy in the Qt resources. The path from the environment is returned without checking that it
// exists.
QString AppManager::AppVersionFilePath() {
    const QString env = qEnvironmentVariable("ORVANTA_VERSION_FILE");
    if (!env.isEmpty()) return env;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/version.json");
    return QFile::exists(beside) ? beside : QStringLiteral(":/version.json");
}

QStringList AppManager::TranslatorDirectories() {
    // The translations stand beside the program when it has any; a program without them loads
    // none and has nothing to report.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/");
    return QFileInfo(beside).isDir() ? QStringList{beside} : QStringList();
}

QString AppManager::Language() {
    const QString language = m_settings->GetLanguage();
    return language.isEmpty() ? QLocale::system().name() : language;
}

QString AppManager::DefaultLanguage() { return QStringLiteral("en"); }

// The token and password are blanked in the returned copy only; the database row keeps its values.
TokenMap AppManager::GetDeviceToken(const QString& hwid, const QString& address) const {
    Q_UNUSED(address)  // a pairing proves its box at whatever address it answers
    TokenMap token = m_sqlManager->GetDeviceToken(hwid);
    if (token.GetSecret().isEmpty() || token.GetStation().isEmpty()) {
        // Saved without a pairing (an earlier version, or a box that offers none): nothing of it is
        // sent; the box asks for its PIN and is paired.
        token.SetToken(QString());
        token.SetPassword(QString());
    }
    return token;
}

QString AppManager::GetDeiviceName() const { return QHostInfo::localHostName(); }
QString AppManager::GetDeviceId() const { return QString::fromLatin1(QSysInfo::machineUniqueId()); }
QString AppManager::GetSystemVersion() const { return QSysInfo::prettyProductName(); }

// The member is set before the save, so the new size holds for this run even when writing the
// settings fails.
void AppManager::SaveFontSizeType(int type) {
    m_fontSizeType = type;
    m_settings->SetFontSizeType(type);
    m_settings->OnFontSizeTypeChanged();
    if (!m_settings->Save(QString())) qWarning() << "the font size was not saved";
}

// ---- start ----

bool AppManager::Run() {
    // Applied again after the constructor, so settings changed in between reach the services
    // before discovery starts. Discovery that cannot start is only logged, and the login is shown
    // all the same.
    ApplySettingsToServices();
    if (!DeviceFinder::ShareInstance()->Start()) {
        qWarning() << "box discovery is not available";
    }
    OnShowLogin();  // hook 1
    return true;
}

// ---- hooks (base behaviour) ----

void AppManager::OnShowLogin() {}

void AppManager::OnDisconnected() { StartReLogin(); }

// The record passed in is also an output: an empty session id is filled from the connection. The
// device is pieced together from the login answer and the live connection, stored in the
// DataCenter for a later relogin, then saved if it has a hardware id.
void AppManager::OnLoginSucceed(LoginInfo& info) {
    ConnectManager* connection = ConnectManager::ShareInstance();
    Device device;
    device.SetPropertyWithJsonObject(connection->GetLoginData().value(QStringLiteral("Device")).toObject());
    // The box is the one at the address we logged in to, whatever its answer names: the relogin and
    // the saved secrets go there and nowhere else.
    const QString chosen = connection->GetLoginHWId();
    // This test only decides on the warning. The lines below overwrite the address, and the
    // hardware id if one was chosen, whether or not the answer agreed.
    if ((!device.GetIpv4().isEmpty() && device.GetIpv4() != connection->GetHost()) ||
        (!chosen.isEmpty() && !device.GetHWId().isEmpty() && device.GetHWId() != chosen)) {
        qWarning() << "the login answer names another box; kept to the one logged in to";
    }
    if (!chosen.isEmpty()) device.SetHWId(chosen);
    device.SetIpv4(connection->GetHost());
    device.SetControlPort(connection->GetPort());
    device.SetLocalIpv4(connection->GetLocalAddress());
    if (info.GetSessionId().isEmpty()) info.SetSessionId(connection->GetSessionId());
    m_dataCenter->UpdateDevice(device);
    m_dataCenter->UpdateLoginInfo(info);
    // Saved rows are looked up by hardware id, so a box without one is usable for this session but
    // leaves nothing to find later.
    if (!device.GetHWId().isEmpty()) SaveSession(device, info);
}

// Three cases: a new pairing is stored with the session; a box proven by its saved pairing gets
// the new session with the old station and secret carried over; otherwise the method returns
// before the save and the stored row stays as it was.
void AppManager::SaveSession(const Device& device, const LoginInfo& info) {
    ConnectManager* connection = ConnectManager::ShareInstance();
    const TokenMap saved = m_sqlManager->GetDeviceToken(device.GetHWId());
    QString station;
    QByteArray secret;
    TokenMap token;
    token.SetHWId(device.GetHWId());
    token.SetToken(info.GetSessionId());
    token.SetPassword(info.GetPassword());
    token.SetAddress(device.GetIpv4());
    if (connection->GetNewPairing(&station, &secret)) {
        // Paired just now by the PIN the teacher typed: this pairing replaces any other.
        token.SetStation(station);
        // The secret is raw bytes and the field is text, so it is kept as hex, two characters for
        // each byte.
        token.SetSecret(QString::fromLatin1(secret.toHex()));
    } else if (connection->IsProven() && !saved.GetSecret().isEmpty()) {
        // The whole record is written anew, so the saved station and secret have to be copied into
        // it or the pairing would be missing from what is saved.
        token.SetStation(saved.GetStation());
        token.SetSecret(saved.GetSecret());
    } else {
        // A box that is not proven keeps nothing here: what is saved goes only to a paired box.
        if (!saved.GetSecret().isEmpty()) qWarning() << "the box did not prove itself: the pairing of its hardware id stays";
        return;
    }
    m_sqlManager->SaveDeviceToken(token);
}

void AppManager::OnReLoginSucceed() {}
// The reset comes first so that the login screen opens with the old connection closed and its
// requests cancelled. An override that leaves out Reset() has to do this itself.
void AppManager::OnResetToLogin() {
    Reset();
    OnShowLogin();
}
void AppManager::OnApplyRemoteSucceed() {}
void AppManager::OnApplyRemoteFailed(QString) {}
void AppManager::OnReturnToLogin() {
    Reset();
    OnShowLogin();
}
void AppManager::OnStatusReady() {}
void AppManager::OnStatusSyncFailed() {}
void AppManager::OnRecordResult(int) {}
void AppManager::OnCastFailed(quint32, QString) {}
void AppManager::OnShareResult(bool) {}
void AppManager::OnShareFailed(quint32, QString) {}
void AppManager::OnCastStatusChanged(quint32) {}
void AppManager::OnCommandFailed(quint32, QString) {}

// ---- connection loss and relogin ----

void AppManager::OnConnectionLost() {
    if (m_reloginActive || m_loggingOut) {
        return;  // the relogin carries on; a logout finishes anyway
    }
    // Sent before the hook, so listeners hear of the loss before the base behaviour starts the
    // relogin.
    KRNotificationCenter::DefaultCenter()->SendNotification("box disconnected", nullptr);
    OnDisconnected();  // hook 2
}

void AppManager::StartReLogin() {
    if (m_reloginActive) return;
    // Forgets the refusal of an earlier relogin, so that what is read after this one belongs to
    // this one.
    m_reloginRefusedBox = Device();
    m_reloginRefusedCode = 0;
    const LoginInfo info = m_dataCenter->GetLoginInfo();
    const Device device = m_dataCenter->GetDevice();
    if (device.GetIpv4().isEmpty()) {
        qWarning() << "relogin without a box";
        // Queued so that the caller, often the handler of the lost connection, returns before the
        // reset tears down the session.
        QMetaObject::invokeMethod(this, [this]() { OnResetToLogin(); }, Qt::QueuedConnection);
        return;
    }
    m_reloginActive = true;
    // The limit covers the whole series, not one attempt, and is looked at only when an attempt
    // fails. With a limit of 30000 ms, a failure at 29000 still arms another try, and that one may
    // succeed after 30000.
    m_reloginDeadline = QDateTime::currentMSecsSinceEpoch() + m_settings->GetReLoginTimeout();
    TryReLogin();
}

// Each attempt copies the device and session afresh from the DataCenter. The flag is tested again
// because the timer calls this too, and the relogin may have been stopped by then.
void AppManager::TryReLogin() {
    if (!m_reloginActive) return;
    const LoginInfo info = m_dataCenter->GetLoginInfo();
    LoginManager* login = Manager(m_reloginManager);
    login->SetConnectType(ConnectManager::ShareInstance()->GetConnectType());
    login->SetDevice(m_dataCenter->GetDevice());
    login->SetSessionId(info.GetSessionId());
    login->SetPassword(info.GetPassword());
    login->SetStartNewLessonFlag(false);
    login->SetUserIdList(info.GetEduUserIdList());
    login->LoadData();
}

// Reads the lesson statuses and the box from the DataCenter, so it has to run before Reset()
// clears the box state. The time stored with them limits how long they count.
void AppManager::KeepLessonLeft() {
    m_lessonLeft = LessonLeft{m_dataCenter->GetDevice().GetHWId(), m_dataCenter->GetHDKTStatus(),
                              m_dataCenter->GetOLCRStatus(), QDateTime::currentMSecsSinceEpoch()};
}

// The flag falls before the cancel, so a login answer already on its way is dropped by the
// handlers, which test it first.
void AppManager::StopReLogin() {
    m_reloginActive = false;
    m_reloginTimer.stop();
    if (m_reloginManager) m_reloginManager->Cancel();
}

// ---- status sync ----

void AppManager::StartStatusSync() {
    // The flags are set before anything is loaded, so answers from an earlier sync cannot count as
    // this one's readiness. Only the feature and status answers are waited for; the other loads
    // may come at any time.
    m_syncing = true;
    m_featureReady = false;
    m_statusReady = false;
    Manager(m_featureManager)->LoadData();
    Manager(m_statusGetManager)->LoadData();
    BoxStatusNotifyManager* notify = Manager(m_statusNotifyManager);
    // A subscription still standing is left alone, so running the sync again does not subscribe a
    // second time.
    if (!notify->IsSubscribed()) notify->LoadData();
    // The box's disks follow the status; they are not needed for the status to be ready.
    Manager(m_diskGetManager)->LoadData();
    DiskStatusNotifyManager* disks = Manager(m_diskNotifyManager);
    if (!disks->IsSubscribed()) disks->LoadData();
    QRShareStatusNotifyManager* qrShare = Manager(m_qrShareNotifyManager);
    if (!qrShare->IsSubscribed()) qrShare->LoadData();
    // The school platform's status is read as it stands when the subscription starts (a box's
    // platform is at some step before it pushes a change); the rest arrive as pushes.
    Manager(m_klStatusNotifyManager)->SetRequestType(ApiManager::kRequestTypeSubscribe);
    // The classroom statuses are asked for at every login, relogins included: the box may have
    // kept the lesson (stand-by) or lost it (a restart) while the program was away.
    for (ApiManager* m : std::initializer_list<ApiManager*>{Manager(m_hdktStatusNotifyManager),
                                                             Manager(m_olcrStatusNotifyManager)}) {
        m->SetRequestType(ApiManager::kRequestTypeSubscribe);
        // Loaded without testing IsSubscribed(), unlike the others: the fresh answer, which is not
        // marked as pushed, is what the success handler compares with the status held.
        m->LoadData();
    }
    // The online classroom's loss of authorisation and the school platform's end arrive as pushes.
    for (ApiManager* m : std::initializer_list<ApiManager*>{Manager(m_olcrUnauthorizedManager),
                                                             Manager(m_klStatusNotifyManager),
                                                             Manager(m_klWillEndNotifyManager)}) {
        if (!m->IsSubscribed()) m->LoadData();
    }
}

// Called after either answer, since they may come in any order. Clearing the flag before the hook
// makes it fire once for each sync, and a sync that has failed has cleared it already.
void AppManager::CheckStatusReady() {
    if (m_syncing && m_featureReady && m_statusReady) {
        m_syncing = false;
        OnStatusReady();  // hook 9
    }
}

// ---- commands ----

bool AppManager::StartOrvanta() {
    // True means that the request was sent, not that casting has begun; that is told later by
    // OnCastStatusChanged() or OnCastFailed().
    if (!ConnectManager::ShareInstance()->IsLoggedIn()) return false;
    CastControlManager* m = Manager(m_castManager);
    m->SetStart(true);
    m->OnStartChanged();
    m->LoadData();
    return true;
}

void AppManager::StopOrvanta() {
    if (!ConnectManager::ShareInstance()->IsLoggedIn()) {
        // With no login there is no box to ask, so the local state alone is set to stopped.
        m_dataCenter->UpdateCasting(false);
        return;
    }
    CastControlManager* m = Manager(m_castManager);
    m->SetStart(false);
    m->OnStartChanged();
    m->LoadData();
}

void AppManager::Record(int operate) {
    RecordControlManager* m = Manager(m_recordManager);
    // The operation stays on the manager, and the answer handler reads it from there to tell
    // OnRecordResult() what was done.
    m->SetOperate(operate);
    m->OnOperateChanged();
    m->LoadData();
}

// The first argument is the present state and the request asks for the opposite: Share(false,
// files) sends Start as true, and on success OnShareResult(true) follows.
void AppManager::Share(bool sharing, QStringList files) {
    ShareControlManager* m = Manager(m_shareManager);
    m->SetStart(!sharing);
    m->OnStartChanged();
    m->SetFileList(files);
    m->OnFileListChanged();
    m->LoadData();
}

// Works as a toggle like Share(): passing true for a running annotation sends Start as false.
void AppManager::Annotation(bool running, int boardType) {
    AnnotationControlManager* m = Manager(m_annotationManager);
    m->SetStart(!running);
    m->OnStartChanged();
    m->SetBoardType(boardType);
    m->OnBoardTypeChanged();
    m->LoadData();
}

void AppManager::ApplyRemote() { Manager(m_applyRemoteManager)->LoadData(); }

// Ends the lesson unless standBy is set, and stops a running relogin first so that it cannot log
// in again behind the logout. Without a login there is nothing to send, and the return to the
// login is queued so that the caller finishes first.
void AppManager::Logout(bool standBy) {
    StopReLogin();
    // Stand-by leaves the lesson on the box: should the box lose it meanwhile, the return names it.
    if (standBy && ConnectManager::ShareInstance()->IsLoggedIn()) KeepLessonLeft();
    else m_lessonLeft = LessonLeft();
    if (!ConnectManager::ShareInstance()->IsLoggedIn()) {
        QMetaObject::invokeMethod(this, [this]() { OnReturnToLogin(); }, Qt::QueuedConnection);  // hook 8
        return;
    }
    // Set before the request goes out: should the box drop the connection while answering,
    // OnConnectionLost() must not take it for a loss and start a relogin.
    m_loggingOut = true;
    LogoutManager* m = Manager(m_logoutManager);
    m->SetEndLesson(!standBy);
    m->OnEndLessonChanged();
    m->LoadData();
}

// Reached when the box accepts the logout and also when it refuses or does not answer, so the user
// gets back to the login either way.
void AppManager::FinishLogout() {
    m_loggingOut = false;
    ConnectManager::ShareInstance()->Disconnect();
    OnReturnToLogin();  // hook 8
}

void AppManager::Reset() {
    StopReLogin();
    m_syncing = false;
    // The relogin manager is not listed because StopReLogin() has cancelled it above. Members
    // still null have not been used and are skipped.
    for (ApiManager* m : std::initializer_list<ApiManager*>{m_featureManager, m_statusGetManager, m_statusNotifyManager,
                                                             m_qrShareNotifyManager,
                                                             m_castManager, m_recordManager, m_shareManager,
                                                             m_annotationManager, m_applyRemoteManager,
                                                             m_logoutManager, m_diskGetManager,
                                                             m_diskNotifyManager, m_hdktStatusNotifyManager,
                                                             m_olcrStatusNotifyManager, m_olcrUnauthorizedManager, m_klStatusNotifyManager,
                                                             m_klWillEndNotifyManager}) {
        if (m) {
            // With the callback off, nothing reported during Cancel() reaches this object. A
            // cancelled answer that is queued and arrives after the callback is back is dropped by
            // the isCanceled() test.
            m->SetCallback(nullptr);
            m->Cancel();
            m->SetCallback(this);
        }
    }
    m_loggingOut = false;
    ConnectManager::ShareInstance()->Disconnect();
    m_dataCenter->ClearBoxState();
    m_recoverCast = false;
}

// ---- answers ----

void AppManager::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Handled ahead of the general refusal test, because a refusal here is only logged and must
    // not reach a hook.
    if (manager == m_diskGetManager || manager == m_diskNotifyManager) {
        if (response->GetResult() == 0)
            m_dataCenter->UpdateDiskStatus(static_cast<DiskStatusResponse*>(response)->GetStatus());
        else
            qWarning() << "the box did not give its disks:" << response->GetResult();
        return;
    }
    if (response->GetResult() != 0) {
        NotAccepted(manager, response);  // the box refused: the same hooks as a request that failed
        return;
    }
    if (manager == m_reloginManager) {
        auto* login = static_cast<LoginResponse*>(response);
        if (!m_reloginActive) return;
        // The frame was accepted, yet the login itself may be refused. That is final and ends the
        // relogin at once, while a request that merely failed is tried again until the deadline.
        if (login->GetErrorCode() != 0) {
            qWarning() << "relogin refused, code" << login->GetErrorCode();
            StopReLogin();
            // The lesson and the refused box are copied before OnResetToLogin(), whose reset
            // clears the box state they are read from.
            KeepLessonLeft();
            m_reloginRefusedBox = m_dataCenter->GetDevice();
            m_reloginRefusedCode = login->GetErrorCode();
            OnResetToLogin();  // hook 5
            return;
        }
        // Cleared before the notification and the hook, so that another loss from here on can
        // start a new relogin.
        m_reloginActive = false;
        LoginInfo info = m_dataCenter->GetLoginInfo();
        info.SetSessionId(login->GetSessionId());
        m_dataCenter->UpdateLoginInfo(info);
        KRNotificationCenter::DefaultCenter()->SendNotification("reconnect and logged in", nullptr);
        OnReLoginSucceed();  // hook 4
        return;
    }
    if (manager == m_hdktStatusNotifyManager || manager == m_olcrStatusNotifyManager) {
        // A push is a change; the subscription's answer is the box's status as the login finds
        // it, announced only where it differs from what the program holds.
        auto* status = static_cast<ClassroomStatusResponse*>(response);
        ClassroomStatus record = status->GetStatus();
        const bool hdkt = manager == m_hdktStatusNotifyManager;
        record.SetAtLogin(!status->GetPushed());
        if (record.GetAtLogin()) {
            int held = hdkt ? m_dataCenter->GetHDKTStatus() : m_dataCenter->GetOLCRStatus();
            // A login anew after the box was lost (or left on stand-by), and the lesson followed
            // then is gone: announced as the end of that lesson. It is remembered for the next
            // login to that box only, and not for ever.
            int& left = hdkt ? m_lessonLeft.hdkt : m_lessonLeft.olcr;
            const bool sameBox = m_lessonLeft.hwid == m_dataCenter->GetDevice().GetHWId();
            const bool recent = QDateTime::currentMSecsSinceEpoch() - m_lessonLeft.keptAtMs < m_lessonLeftLifetimeMs;
            // Example: the program left with status 2 and now holds 0. If the box reports 0, held
            // becomes 2, the two differ, and the end of the lesson is announced. If the box still
            // reports 2, held stays 0 and the lesson is announced as found.
            if (held == 0 && left != 0 && record.GetStatus() == 0 && sameBox && recent) held = left;
            // The memory is used up by the first answer from the same box, or dropped once too
            // old. A login to another box in the meantime leaves it in place. Each classroom kind
            // has its own value, so one answer does not clear the other's.
            if (sameBox || !recent) left = 0;
            if (record.GetStatus() == held) {
                // The same status may be another lesson's (a box back from a restart): its header
                // is read again all the same.
                if (record.GetStatus() != 0)
                    KRNotificationCenter::DefaultCenter()->SendNotification(
                        hdkt ? "HDKT classroom status confirmed" : "online classroom status confirmed", nullptr);
                return;
            }
            // The earlier status is passed along because it may come from the remembered lesson,
            // while the DataCenter itself holds 0.
            if (hdkt) m_dataCenter->UpdateHDKTStatusFrom(record, held);
            else m_dataCenter->UpdateOLCRStatusFrom(record, held);
            return;
        }
        if (hdkt) {
            m_dataCenter->UpdateHDKTStatus(record);
        } else {
            m_dataCenter->UpdateOLCRStatus(record);
        }
        return;
    }
    if (manager == m_klStatusNotifyManager) {
        // The subscription's answer carries the status as it stands; each push a new one.
        m_dataCenter->UpdateKLStatus(static_cast<KLClassStatusResponse*>(response)->GetStatus());
        return;
    }
    if (manager == m_klWillEndNotifyManager) {
        auto* willEnd = static_cast<KLClassWillEndResponse*>(response);
        // The answer to the subscription itself is passed over; only a push announces an end.
        if (willEnd->GetPushed()) m_dataCenter->UpdateKLEndDuration(willEnd->GetEndDuration());
        return;
    }
    if (manager == m_olcrUnauthorizedManager) {
        if (static_cast<ClassroomPushResponse*>(response)->GetPushed()) m_dataCenter->NotifyOnlineClassroomUnauthorized();
        return;
    }
    if (manager == m_qrShareNotifyManager) {
        m_dataCenter->UpdateQRShareStatus(static_cast<QRShareStatusResponse*>(response)->GetStatus());
        return;
    }
    if (manager == m_featureManager) {
        m_dataCenter->UpdateFeatureSupport(static_cast<FeatureSupportResponse*>(response)->GetFeature());
        m_featureReady = true;
        CheckStatusReady();
        return;
    }
    if (manager == m_statusGetManager || manager == m_statusNotifyManager || manager == m_castManager ||
        manager == m_shareManager || manager == m_annotationManager || manager == m_recordManager) {
        // Taken before the status is applied, so the hook fires on a change only: the answer to a
        // start command turns casting on, and a status push repeating it stays silent.
        const bool wasCasting = m_dataCenter->IsCasting();
        m_dataCenter->ApplyBoxStatus(static_cast<BoxStatusResponse*>(response)->GetStatus());
        if (wasCasting != m_dataCenter->IsCasting()) OnCastStatusChanged(m_dataCenter->IsCasting() ? 1 : 0);  // hook 15
        if (manager == m_statusGetManager) {
            m_statusReady = true;
            CheckStatusReady();
        } else if (manager == m_shareManager) {
            OnShareResult(m_shareManager->GetStart());  // hook 13
        } else if (manager == m_recordManager) {
            OnRecordResult(m_recordManager->GetOperate());  // hook 11
        }
        return;
    }
    if (manager == m_applyRemoteManager) {
        // TryReLogin() takes the connect type from the connection, so a relogin after this point
        // also uses type 0.
        ConnectManager::ShareInstance()->SetConnectType(0);
        LoginInfo info = m_dataCenter->GetLoginInfo();
        info.SetOnlyCast(false);
        m_dataCenter->UpdateLoginInfo(info);
        OnApplyRemoteSucceed();  // hook 6
        return;
    }
    if (manager == m_logoutManager) {
        FinishLogout();
    }
}

// Cancelled requests end here, since this class cancels them itself in Reset() and StopReLogin()
// and has already moved on.
void AppManager::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (response->isCanceled()) return;
    if (manager == m_diskGetManager || manager == m_diskNotifyManager) return;  // the disks stay as they were
    NotAccepted(manager, response);
}

void AppManager::NotAccepted(ApiManager* manager, ApiResponse* response) {
    // The box's own message is preferred; the general reason text stands in when there is none, as
    // after a time-out.
    const QString text = response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage();
    // Hooks take an unsigned code, so a result of -1, the default in CallFailed(), arrives as
    // 4294967295.
    const quint32 code = static_cast<quint32>(response->GetResult());
    if (manager == m_reloginManager) {
        if (!m_reloginActive) return;
        // A box that does not prove itself is not tried again: it was reset, or is another device.
        if (QDateTime::currentMSecsSinceEpoch() >= m_reloginDeadline ||
            response->GetReasonCode() == LoginManager::kReasonUnproven) {
            qWarning() << "relogin gave up:" << ControlFraming::ForLog(text);
            const bool unproven = response->GetReasonCode() == LoginManager::kReasonUnproven;
            StopReLogin();
            KeepLessonLeft();
            if (unproven) {
                // The teacher is told at that box's login, and pairs again only by choice.
                m_reloginRefusedBox = m_dataCenter->GetDevice();
                m_reloginRefusedCode = LoginManager::kReasonUnproven;
            }
            OnResetToLogin();  // hook 5
            return;
        }
        m_reloginTimer.start(qMax(50, m_settings->GetReLoginInterval()));
        return;
    }
    if (manager == m_featureManager || manager == m_statusGetManager || manager == m_statusNotifyManager) {
        // The first of these failures ends the sync and calls the hook; further ones find the flag
        // down and are ignored, as is a failure outside a sync.
        if (m_syncing) {
            m_syncing = false;
            OnStatusSyncFailed();  // hook 10
        }
        return;
    }
    if (manager == m_castManager) {
        // The direction last asked for tells a failed start from a failed stop, which has no hook
        // of its own and goes to the general one.
        if (m_castManager->GetStart()) OnCastFailed(code, text);  // hook 12
        else OnCommandFailed(code, text);                          // hook 16
        return;
    }
    if (manager == m_shareManager) {
        OnShareFailed(code, text);  // hook 14
        return;
    }
    if (manager == m_recordManager || manager == m_annotationManager) {
        OnCommandFailed(code, text);  // hook 16
        return;
    }
    if (manager == m_applyRemoteManager) {
        OnApplyRemoteFailed(text);  // hook 7
        return;
    }
    if (manager == m_logoutManager) {
        FinishLogout();
    }
}

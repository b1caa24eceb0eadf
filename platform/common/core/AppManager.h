#pragma once

#include <QStringList>
#include <QTimer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRAppManager.h"
#include "common_export.h"

class DataCenter;
class HttpNetworkManager;
class LocalSettings;
class LoginManager;
class SQLManager;

// The application manager of Common: owns the box connection's life cycle and the shared services,
// and calls the virtual hooks below when the connection changes. Which event calls which hook:
//   1  OnShowLogin            Run(), once, to open the first window.
//   2  OnDisconnected         the control connection of a logged-in session was lost (box closed it,
//                             broke, sent bad data or stayed silent past the silence time-out).
//   3  OnLoginSucceed         called by the program after its login window succeeded; the base records
//                             the session (DataCenter, saved token) and must be called by overrides.
//   4  OnReLoginSucceed       StartReLogin() logged in again; "reconnect and logged in" was posted first.
//   5  OnResetToLogin         StartReLogin() gave up: the box refused the saved session, or it stayed
//                             unreachable for the relogin time-out.
//   6  OnApplyRemoteSucceed   ApplyRemote() (cast-only session becomes a control session) was accepted.
//   7  OnApplyRemoteFailed    ApplyRemote() failed; the argument is the box's (or the failure's) text.
//   8  OnReturnToLogin        Logout(bool) finished (the box answered, or could not be told).
//   9  OnStatusReady          StartStatusSync() has the feature flags and the box status.
//   10 OnStatusSyncFailed     StartStatusSync() failed to get them.
//   11 OnRecordResult         Record(int) was accepted: the operation (0 stop, 1 start or resume, 2 pause).
//   12 OnCastFailed           StartOrvanta() was refused: result code and text.
//   13 OnShareResult          Share(bool, ...) was accepted: true when sharing started, false when it stopped.
//   14 OnShareFailed          Share(bool, ...) was refused: result code and text.
//   15 OnCastStatusChanged    the box reported that this computer's cast started (1) or stopped (0).
//   16 OnCommandFailed        Record(int), Annotation(bool, int) or StopOrvanta() was refused: code and text.
// The base hooks do nothing, except 2 (StartReLogin), 3 (see above) and 5 and 8 (Reset, then OnShowLogin).
class COMMON_EXPORT AppManager : public KRAppManager, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit AppManager(QObject* parent = nullptr);
    ~AppManager() override;

    // The one application manager (null before it is made).
    static AppManager* DefaultManager();

    DataCenter* GetDataCenter() const { return m_dataCenter; }
    LocalSettings* GetSettings() const { return m_settings; }
    SQLManager* GetSQLManager() const { return m_sqlManager; }
    HttpNetworkManager* GetHttpNetworkManager() const { return m_httpNetworkManager; }

    // Loads the version record (KRAppManager) and opens the local database.
    bool CanRun() override;
    QString AppVersionFilePath() override;
    QStringList TranslatorDirectories() override;
    QString Language() override;
    QString DefaultLanguage() override;

    // The session id and password saved for a box, only when it is paired with this computer
    // (empty otherwise); they go to it sealed once it proved itself, at any address.
    TokenMap GetDeviceToken(const QString& hwid, const QString& address) const;

    // Whether the automatic connection of this run was used up.
    bool GetAutoControlHasTried() const { return m_autoControlHasTried; }
    void SetAutoControlHasTried(bool tried) { m_autoControlHasTried = tried; }
    void OnAutoControlHasTriedChanged() {}
    // Whether this computer was casting when the connection broke (cast again after the relogin).
    bool GetRecoverCast() const { return m_recoverCast; }
    void SetRecoverCast(bool recover) { m_recoverCast = recover; }
    void OnRecoverCastChanged() {}

    // Commands to the box.
    bool StartOrvanta();
    void StopOrvanta();
    void Record(int operate);
    // Share and Annotation take the state the feature is in now, as the buttons report it: true
    // (running) stops it, false starts it.
    void Share(bool sharing, QStringList files);
    void Annotation(bool running, int boardType);
    void ApplyRemote();
    // standBy keeps the lesson on the box for a later return; false ends it.
    void Logout(bool standBy);
    // Ends the session locally: relogin and status sync stop, the connection closes, box state is cleared.
    void Reset();
    void StartReLogin();
    bool IsReLoggingIn() const { return m_reloginActive; }
    // The box of the last relogin that the box refused and the login error code it gave (0 when
    // the last relogin was not refused); read by OnResetToLogin.
    Device ReLoginRefusedBox() const { return m_reloginRefusedBox; }
    int ReLoginRefusedCode() const { return m_reloginRefusedCode; }
    // How long a lesson lost with the box is remembered for the next login to that box.
    void SetLessonLeftLifetime(qint64 ms) { m_lessonLeftLifetimeMs = ms; }
    // A lesson left on the box that is not this computer's to follow (another teacher's).
    void ForgetLessonLeft() { m_lessonLeft = LessonLeft(); }
    void StartStatusSync();

    // Small helpers the pages use.
    QString GetDeiviceName() const;
    QString GetDeviceId() const;
    QString GetSystemVersion() const;
    int GetUIFontSizeType() const { return m_fontSizeType; }
    // Also kept in the local settings, read back at start.
    void SaveFontSizeType(int type);

public slots:
    virtual bool Run();
    virtual void OnShowLogin();
    virtual void OnDisconnected();
    virtual void OnLoginSucceed(LoginInfo& info);
    virtual void OnReLoginSucceed();
    virtual void OnResetToLogin();
    virtual void OnApplyRemoteSucceed();
    virtual void OnApplyRemoteFailed(QString message);
    virtual void OnReturnToLogin();
    virtual void OnStatusReady();
    virtual void OnStatusSyncFailed();
    virtual void OnRecordResult(int result);
    virtual void OnCastFailed(quint32 code, QString message);
    virtual void OnShareResult(bool started);
    virtual void OnShareFailed(quint32 code, QString message);
    virtual void OnCastStatusChanged(quint32 casting);
    virtual void OnCommandFailed(quint32 code, QString message);

protected:
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    // A request that the box refused (non-zero result) or that got no answer (not a cancel).
    void NotAccepted(ApiManager* manager, ApiResponse* response);
    void ApplySettingsToServices();
    // Saves the session (and a new session secret) of the box logged in to, where it may be saved.
    void SaveSession(const Device& device, const LoginInfo& info);
    void OnConnectionLost();
    void TryReLogin();
    void StopReLogin();
    void FinishLogout();
    void CheckStatusReady();
    // Before a relogin that failed clears the box state: the lesson followed on the box, so that
    // the next login to that box can tell whether the box still has it.
    void KeepLessonLeft();
    template <typename T>
    T* Manager(T*& member);

    DataCenter* m_dataCenter = nullptr;
    LocalSettings* m_settings = nullptr;
    SQLManager* m_sqlManager = nullptr;
    HttpNetworkManager* m_httpNetworkManager = nullptr;
    bool m_databaseOpen = false;

    bool m_autoControlHasTried = false;
    bool m_recoverCast = false;
    int m_fontSizeType = 0;

    // Relogin.
    LoginManager* m_reloginManager = nullptr;
    QTimer m_reloginTimer;
    qint64 m_reloginDeadline = 0;
    bool m_reloginActive = false;

    // Status sync.
    FeatureSupportGetManager* m_featureManager = nullptr;
    BoxStatusGetManager* m_statusGetManager = nullptr;
    BoxStatusNotifyManager* m_statusNotifyManager = nullptr;
    DiskStatusGetManager* m_diskGetManager = nullptr;
    DiskStatusNotifyManager* m_diskNotifyManager = nullptr;
    QRShareStatusNotifyManager* m_qrShareNotifyManager = nullptr;
    HDKTClassroomStatusNotifyManager* m_hdktStatusNotifyManager = nullptr;
    OLCRClassroomStatusNotifyManager* m_olcrStatusNotifyManager = nullptr;
    OLCRUnauthorizedNotifyManager* m_olcrUnauthorizedManager = nullptr;
    KLClassStatusNotifyManager* m_klStatusNotifyManager = nullptr;
    KLClassWillEndNotifyManager* m_klWillEndNotifyManager = nullptr;
    struct LessonLeft {
        QString hwid;
        int hdkt = 0;
        int olcr = 0;
        qint64 keptAtMs = 0;
    } m_lessonLeft;
    // Ours: a lost lesson is not named at a login more than a day later.
    static constexpr qint64 kLessonLeftLifetimeMs = 24 * 3600 * 1000LL;
    qint64 m_lessonLeftLifetimeMs = kLessonLeftLifetimeMs;
    Device m_reloginRefusedBox;
    int m_reloginRefusedCode = 0;
    bool m_featureReady = false;
    bool m_statusReady = false;
    bool m_syncing = false;

    // Commands.
    CastControlManager* m_castManager = nullptr;
    RecordControlManager* m_recordManager = nullptr;
    ShareControlManager* m_shareManager = nullptr;
    AnnotationControlManager* m_annotationManager = nullptr;
    ApplyRemoteManager* m_applyRemoteManager = nullptr;
    LogoutManager* m_logoutManager = nullptr;
    bool m_loggingOut = false;
};

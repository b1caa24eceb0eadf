#pragma once

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include "ApiManagerCallback.h"
#include "api_login.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"
#include "LoginWidgetCallback.h"

class HttpDownloadCacheManager;
class PictureDecoder;
class LoginManager;
class LoginResponse;
class LoginWidget;
class QSortFilterProxyModel;
class QStandardItemModel;
class QStandardItem;

// The start window's controller: the box list, the automatic connection, the control and
// cast-only logins with the PIN keypad, and the hand-over of a successful login.
class LoginWidgetController : public KRWidgetController,
                              public LoginWidgetCallback,
                              public ApiManagerCallback,
                              public KRNotificationCallback {
    Q_OBJECT
public:
    explicit LoginWidgetController(QObject* parent = nullptr);
    ~LoginWidgetController() override;

    QWidget* Widget() override;
    virtual void ShowCentered();

    Device GetDevice() const { return m_device; }
    bool GetStartNewLessonFlag() const { return m_startNewLesson; }
    bool GetDeviceLoginFlag() const { return m_deviceLoginFlag; }
    void SetUserIdList(QStringList ids) { m_userIds = ids; }
    void ControlLogin();
    void ShowNewClassPrompt();
    // The box refused the saved login of a session that was lost: logs in to that box again, and
    // when it asks for the PIN the keypad says why (reasonTextId).
    void LogInAgainWithPin(const Device& box, int reasonTextId);
    // A login is under way that the teacher chose, or the PIN keypad or a message is open: the
    // automatic login waits.
    bool TeacherBusy() const { return m_teacherLogin || m_keypadOpen || m_messageOpen; }
    bool AutoLoginPending() const { return m_autoLoginPending; }
    bool AutoRetryActive() const { return m_autoRetry.isActive(); }
    int AutoRetries() const { return m_autoRetries; }

    // Recent boxes (up to three, latest connection first) and the others (by name).
    static void GroupBoxes(QList<Device> boxes, QList<Device>* recent, QList<Device>* others);

    // The list as shown (after the search filter) and as built.
    QSortFilterProxyModel* ProxyModel() const { return m_proxy; }
    QStandardItemModel* SourceModel() const { return m_model; }
    LoginWidget* Window() const { return m_widget; }

    // LoginWidgetCallback
    void OnShowPhotos() override;
    void OnShowAbout() override;
    void OnLocalIpChanged() override;
    void OnDeviceSelected(Device device, bool cast) override;
    void OnLoginEduCloud() override;
    void OnStartNewClassroom(Device device) override;
    void OnShowPersonalCenter() override;
    void OnShowLessonStatistics() override;
    void OnShowConfig() override;
    void OnAccountLogout() override;
    void OnShowSwitchUser() override;

    // ApiManagerCallback
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void OnReceiveNotification(const KRNotification& notification) override;

signals:
    void loginSucceed(LoginInfo& info);
    void showPhotos();
    void showAbout();
    void loginEduCloud();
    void showPersonalCenter();
    void connectDevice(Device device);
    void startNewClassroom();
    void showLessonStatistics();
    void showConfig();
    void accountLogout();
    void showSwitchUser();
    // A login chosen here ended without a session (refused, failed or cancelled).
    void loginAbandoned();

public slots:
    void OnDeviceAppear(Device device);
    void OnDeviceUpdate(Device device);
    void OnDeviceDismiss(Device device);

private:
    // The list from the finder's boxes as they are now (on construction and a change of address).
    void RebuildList();
    // One box appeared or changed: its row alone is made or refreshed, and moved when its place changed.
    void ChangeBox(const Device& device);
    void PutBox(Device box);
    // Brings the model's rows into the order of the list rules, keeping the rows already there.
    void SyncList();
    QStandardItem* BoxRow(const QString& id);
    void FillBoxRow(QStandardItem* item, const Device& device);
    QPixmap RoundAvatar(const QString& teacherId);
    // Connect times of the boxes logged in to, read from the local database once and after a login.
    void LoadConnectTimes();
    void StartAvatarDownload(const QString& teacherId, const QString& url);
    void OnAvatarDownloaded(const QString& id, const QByteArray& data);
    void OnAvatarDecoded(const QString& id, const QImage& picture);
    void OnSearchTextChanged(const QString& text);
    // The automatic connection of this run, when device is its box and it was not tried yet.
    void AutoConnect(const Device& device);
    void CastLogin();
    bool OpenGLVersionSupport();
    LoginManager* Manager();
    void DealLoginFailed(LoginResponse* response);
    void CancelLogin(int errorCode);
    // Ends a login chosen here that gave no session: the choice and its Start class end with it.
    void EndLogin();
    // An automatic login still waiting for its answer is given up; its end arms no retry.
    void EndAutomaticLogin();
    // A choice of the teacher in this window (not the automatic login's own).
    void TeacherChose();
    // Modal message; false when the controller was deleted while it ran.
    bool ShowMessage(int textId);
    void ShowBusy();
    void HideBusy();
    QWidget* Body();

    Device m_device;
    bool m_startNewLesson = false;
    bool m_pinEntered = false;
    bool m_deviceLoginFlag = false;
    // The automatic login started by a box's appearance has not been answered yet.
    bool m_autoLoginPending = false;
    // Inside the automatic login's own choice of its box.
    bool m_autoSelecting = false;
    bool m_teacherLogin = false;
    bool m_keypadOpen = false;
    bool m_messageOpen = false;
    // Shown on the next PIN keypad: why the box asks for its PIN again (0: nothing).
    int m_pinReasonTextId = 0;
    QTimer m_autoRetry;
    int m_autoRetries = 0;
    QStringList m_userIds;
    LoginWidget* m_widget = nullptr;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    LoginManager* m_loginManager = nullptr;
    HttpDownloadCacheManager* m_downloader = nullptr;
    PictureDecoder* m_avatarDecoder = nullptr;  // downloaded teacher pictures, off the GUI thread
    // Avatar downloads asked for and not finished, and those that gave no picture: not asked again.
    QSet<QString> m_pendingAvatars;
    QSet<QString> m_failedAvatars;
    // The boxes listed (connect time filled in), their rows, and those whose row is out of date.
    QHash<QString, Device> m_boxes;
    QHash<QString, QStandardItem*> m_rows;
    QSet<QString> m_dirty;
    QStandardItem* m_recentHeader = nullptr;
    QStandardItem* m_othersHeader = nullptr;
    QHash<QString, qlonglong> m_connectTimes;
    QHash<QString, QPixmap> m_roundAvatars;  // by teacher id
};

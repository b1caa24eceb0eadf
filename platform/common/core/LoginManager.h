#pragma once

#include <QStringList>

#include "ApiManager.h"
#include "api_login.h"

// The box login: opens a fresh control connection to the box and sends the login as its first
// request. The answer is a LoginResponse; its ErrorCode says whether the box accepted it
// (0), wants a PIN (2, 11; 3, 12 after a wrong one) or refuses (1, 4, 13, ...).
class COMMON_EXPORT LoginManager : public ApiManager {
    Q_OBJECT
    Q_PROPERTY(QString SessionId READ GetSessionId WRITE SetSessionId)
    Q_PROPERTY(QString Password READ GetPassword WRITE SetPassword)
    Q_PROPERTY(bool StartNewLessonFlag READ GetStartNewLessonFlag WRITE SetStartNewLessonFlag)
    Q_PROPERTY(QStringList UserIdList READ GetUserIdList WRITE SetUserIdList)
    Q_PROPERTY(int ConnectType READ GetConnectType WRITE SetConnectType)
public:
    static constexpr quint16 kDefaultControlPort = 9070;
    // The failure reason (ApiResponse::GetReasonCode) of a login to a box of a paired hardware id
    // that did not prove itself: it was reset, or another device answers for it.
    static constexpr int kReasonUnproven = ApiResponse::ReasonMalformed + 100;

    explicit LoginManager(QObject* parent = nullptr);

    Device GetDevice() const { return m_device; }
    void SetDevice(const Device& device) { m_device = device; }
    void OnDeviceChanged() {}
    QString GetSessionId() const { return m_sessionId; }
    void SetSessionId(const QString& id) { m_sessionId = id; }
    void OnSessionIdChanged() {}
    QString GetPassword() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    void OnPasswordChanged() {}
    // Whether the box asked to keep the password (not sent to the box).
    bool GetSavedPassword() const { return m_savedPassword; }
    void SetSavedPassword(bool saved) { m_savedPassword = saved; }
    void OnSavedPasswordChanged() {}
    bool GetStartNewLessonFlag() const { return m_startNewLesson; }
    void SetStartNewLessonFlag(bool flag) { m_startNewLesson = flag; }
    void OnStartNewLessonFlagChanged() {}
    QStringList GetUserIdList() const { return m_userIds; }
    void SetUserIdList(const QStringList& ids) { m_userIds = ids; }
    // 0 control, 1 cast only.
    int GetConnectType() const { return m_connectType; }
    void SetConnectType(int type) { m_connectType = type; }
    bool GetCastMode() const { return m_connectType == 1; }
    // The password is a PIN the teacher typed on the keypad (only such a login pairs).
    bool GetPinTyped() const { return m_pinTyped; }
    void SetPinTyped(bool typed) { m_pinTyped = typed; }
    // The teacher chose to pair again with a box of a paired hardware id that did not prove
    // itself: no proof is asked and nothing saved is sent; only a PIN pairing lets it in.
    bool GetPairAgain() const { return m_pairAgain; }
    void SetPairAgain(bool again) { m_pairAgain = again; }

    QString ApiName() const override { return QStringLiteral("Login"); }
    void LoadData() override;
    // Gives up the login: pending answers are dropped and a connection that is not logged in is closed.
    void CancelLogin();

protected:
    ApiResponse* CreateResponse() const override { return new LoginResponse; }

private:
    Device m_device;
    QString m_sessionId;
    QString m_password;
    bool m_savedPassword = false;
    bool m_startNewLesson = false;
    QStringList m_userIds;
    int m_connectType = 0;
    bool m_pinTyped = false;
    bool m_pairAgain = false;
};

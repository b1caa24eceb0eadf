#include "LoginManager.h"

#include "AppManager.h"
#include "BoxProof.h"
#include "ConnectManager.h"
#include "SQLManager.h"

LoginManager::LoginManager(QObject* parent) : ApiManager(parent) {}

void LoginManager::LoadData() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    connection->SetConnectType(m_connectType);
    const quint16 port = m_device.GetControlPort() > 0 ? static_cast<quint16>(m_device.GetControlPort()) : kDefaultControlPort;
    QJsonObject data{
        {QStringLiteral("HWId"), m_device.GetHWId()},
        {QStringLiteral("SessionId"), m_sessionId},
        {QStringLiteral("Password"), m_password},
        {QStringLiteral("StartNewLessonFlag"), m_startNewLesson},
        {QStringLiteral("UserIdList"), QJsonArray::fromStringList(m_userIds)},
        {QStringLiteral("ConnectType"), m_connectType},
    };
    LoginProofKey key;
    key.pinTyped = m_sessionId.isEmpty() && !m_password.isEmpty();
    AppManager* app = AppManager::DefaultManager();
    const TokenMap pairing = app && !m_device.GetHWId().isEmpty()
                                 ? app->GetDeviceToken(m_device.GetHWId(), m_device.GetIpv4())
                                 : TokenMap();
    const QByteArray secret = BoxProof::FromHex(pairing.GetSecret(), BoxProof::kSecretBytes);
    if (!secret.isEmpty() && !pairing.GetStation().isEmpty()) {
        key.station = pairing.GetStation();
        key.secret = secret;
        if (!m_sessionId.isEmpty()) {
            // A saved session and password go only to the box that proved itself in this connection.
            key.withheld = {{QStringLiteral("SessionId"), m_sessionId}, {QStringLiteral("Password"), m_password}};
            data.insert(QStringLiteral("SessionId"), QString());
            data.insert(QStringLiteral("Password"), QString());
        }
    }
    AddPending(connection->Login(this, m_device.GetIpv4(), port, data, key));
}

void LoginManager::CancelLogin() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    const bool pending = IsLoading();
    Cancel();
    if (pending || !connection->IsLoggedIn()) {
        connection->Disconnect();
    }
}

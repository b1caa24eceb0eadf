/*
 * Builds the login request from the fields set beforehand and hands it to the shared
 * ConnectManager together with a proof key. What the request carries depends on whether a pairing
 * is stored for the device's hardware id and whether the teacher chose to pair again.
 * CancelLogin() undoes a login still under way.
 */
#include "LoginManager.h"

#include "AppManager.h"
#include "BoxProof.h"
#include "ConnectManager.h"
#include "SQLManager.h"

LoginManager::LoginManager(QObject* parent) : ApiManager(parent) {}

void LoginManager::LoadData() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    connection->SetConnectType(m_connectType);
    // A device that reports no control port, or a negative one, is reached on the default port.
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
    key.pinTyped = m_pinTyped;
    AppManager* app = AppManager::DefaultManager();
    const TokenMap pairing = app && !m_device.GetHWId().isEmpty() && app->GetSQLManager()
                                 ? app->GetSQLManager()->GetDeviceToken(m_device.GetHWId())
                                 : TokenMap();
    const QByteArray secret = BoxProof::FromHex(pairing.GetSecret(), BoxProof::kSecretBytes);
    // A pairing counts only with both a usable secret and a station; with either missing, the
    // login proceeds as for an unpaired box.
    key.paired = !secret.isEmpty() && !pairing.GetStation().isEmpty();
    if (key.paired && !m_pairAgain) {
        // Wherever it answers, the box proves itself first; a session and password go only sealed
        // to the box that did.
        key.station = pairing.GetStation();
        key.secret = secret;
        // Holds only the values that are set; the request itself carries both fields empty.
        QJsonObject withheld;
        if (!m_sessionId.isEmpty()) withheld.insert(QStringLiteral("SessionId"), m_sessionId);
        if (!m_password.isEmpty()) withheld.insert(QStringLiteral("Password"), m_password);
        key.withheld = withheld;
        // With the stored secret in use this login must not pair, even if the password was typed
        // as a PIN.
        key.pinTyped = false;
        data.insert(QStringLiteral("SessionId"), QString());
        data.insert(QStringLiteral("Password"), QString());
    } else if (key.paired) {
        // Pairing again: only the PIN just typed goes, and only in the key exchange.
        data.insert(QStringLiteral("SessionId"), QString());
        if (!m_pinTyped) data.insert(QStringLiteral("Password"), QString());
    }
    AddPending(connection->Login(this, m_device.GetIpv4(), port, data, key));
}

void LoginManager::CancelLogin() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    // Read before Cancel(), which drops the pending answers and would hide that a login was
    // running.
    const bool pending = IsLoading();
    Cancel();
    // An established login with nothing pending keeps its connection; a pending one is closed
    // whatever its state.
    if (pending || !connection->IsLoggedIn()) {
        connection->Disconnect();
    }
}

#include "LoginManager.h"

#include "ConnectManager.h"

LoginManager::LoginManager(QObject* parent) : ApiManager(parent) {}

void LoginManager::LoadData() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    connection->SetConnectType(m_connectType);
    const quint16 port = m_device.GetControlPort() > 0 ? static_cast<quint16>(m_device.GetControlPort()) : kDefaultControlPort;
    const QJsonObject data{
        {QStringLiteral("HWId"), m_device.GetHWId()},
        {QStringLiteral("SessionId"), m_sessionId},
        {QStringLiteral("Password"), m_password},
        {QStringLiteral("StartNewLessonFlag"), m_startNewLesson},
        {QStringLiteral("UserIdList"), QJsonArray::fromStringList(m_userIds)},
        {QStringLiteral("ConnectType"), m_connectType},
    };
    AddPending(connection->Login(this, m_device.GetIpv4(), port, data));
}

void LoginManager::CancelLogin() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    const bool pending = IsLoading();
    Cancel();
    if (pending || !connection->IsLoggedIn()) {
        connection->Disconnect();
    }
}

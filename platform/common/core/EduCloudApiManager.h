#pragma once

#include "HttpApiManager.h"

// Base of the account requests of the cloud: every answer that carries a code reaches
// callApiSucceed with it, whatever it is, so that the callers tell the codes apart; callApiFailed
// gets HTTP errors with their status (401 stays 401) and -1 for time-outs, lost connections and
// unreadable answers.
class COMMON_EXPORT EduCloudApiManager : public HttpApiManager {
    Q_OBJECT
public:
    explicit EduCloudApiManager(QObject* parent = nullptr) : HttpApiManager(parent) {}

protected:
    bool DeliversEveryCode() const override { return true; }
};

// A request made with the login token: the subclass's "LoginToken" field travels as a bearer
// token in the Authorization header, never in the body or the address.
class COMMON_EXPORT EduCloudTokenApiManager : public EduCloudApiManager {
    Q_OBJECT
public:
    explicit EduCloudTokenApiManager(QObject* parent = nullptr) : EduCloudApiManager(parent) {}

protected:
    QNetworkReply* Send(const QUrl& url) override;
    QJsonObject RequestData() override;
};

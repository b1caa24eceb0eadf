#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include "HttpApiResponse.h"
#include "KRJsonObjectProtocol.h"
#include "common_export.h"

#include <QNetworkReply>

// Base of the cloud requests. The owner is the QObject parent; LoadData() posts the request's fields
// (its Qt properties) as JSON to the cloud base address of LocalSettings plus Path(). The answer arrives as callApiSucceed (code 0)
// or callApiFailed(code, message); an unset base address fails with "the cloud is not reachable".
class COMMON_EXPORT HttpApiManager : public KRJsonObjectProtocol {
    Q_OBJECT
public:
    explicit HttpApiManager(QObject* parent = nullptr);
    ~HttpApiManager() override;

    virtual void LoadData();
    void Cancel();
    // Resets the request's fields to their defaults.
    virtual void Clear() {}
    bool IsLoading() const { return m_reply != nullptr; }

    // The base address used when none is set in the settings (tests).
    static void SetBaseUrl(const QString& url);
    static QString BaseUrl();

protected:
    virtual QString Path() const = 0;
    // Where the request goes: the cloud's base address unless a request aims elsewhere.
    virtual QString BaseAddress() const { return BaseUrl(); }
    // Sends the request to url; the default posts the fields as JSON.
    virtual QNetworkReply* Send(const QUrl& url);
    virtual QJsonObject RequestData() { return JsonObject(); }
    virtual HttpApiResponse* CreateResponse() const { return new HttpApiResponse; }
    // Whether every answer that carries a code reaches callApiSucceed (HTTP errors keep their status).
    virtual bool DeliversEveryCode() const { return false; }

signals:
    void callApiSucceed(HttpApiResponse* response);
    void callApiFailed(int code, const QString& message);

private:
    void OnFinished();
    void OnCodedAnswer(QNetworkReply* reply);
    QPointer<QNetworkReply> m_reply;
};

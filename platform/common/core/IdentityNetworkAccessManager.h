#pragma once

#include <QNetworkAccessManager>

#include "common_export.h"

// The network access manager of every request of the program. Each request asks for its body as
// it is ("Accept-Encoding: identity"): Qt then leaves an encoded answer encoded instead of
// inflating it without a limit, so the size bounds count the bytes that are kept.
class COMMON_EXPORT IdentityNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit IdentityNetworkAccessManager(QObject* parent = nullptr);

    // The encoding named by an answer's header, lower case; empty for none or "identity".
    static QByteArray AnswerEncoding(const QNetworkReply* reply);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

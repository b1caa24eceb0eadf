#pragma once

#include <QString>

#include "KRJsonObjectProtocol.h"
#include "common_export.h"

// Answer of a box request: the result code and message of the answer frame, and the record's
// fields (in subclasses). Every answer of the box reaches OnCallApiDidSuccess, a refusal with its
// non-zero result; a request that got no answer (OnCallApiDidFailed) carries a reason.
class COMMON_EXPORT ApiResponse : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(int Result READ GetResult WRITE SetResult)
    Q_PROPERTY(QString Message READ GetMessage WRITE SetMessage)
public:
    // Why a request got no answer of the box.
    enum Reason { ReasonNone = 0, ReasonCanceled, ReasonTimeout, ReasonDisconnected, ReasonNotConnected,
                  ReasonBadRequest, ReasonMalformed };

    Q_INVOKABLE explicit ApiResponse(QObject* parent = nullptr);
    ApiResponse(const ApiResponse& other);
    ApiResponse& operator=(const ApiResponse& other);

    int GetResult() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    void OnResultChanged() {}
    QString GetMessage() const { return m_message; }
    void SetMessage(const QString& message) { m_message = message; }
    void OnMessageChanged() {}

    // A readable text of why the request failed or was refused (empty on success).
    QString GetReason() const;
    int GetReasonCode() const { return m_reason; }
    void SetReasonCode(int reason) { m_reason = reason; }
    bool isCanceled() const { return m_reason == ReasonCanceled; }

    // The whole answer frame as received (for the raw request tool).
    QString GetRawText() const { return m_raw; }
    void SetRawText(const QString& raw) { m_raw = raw; }

    // The JSON text of the record; for raw answers, the answer frame itself.
    QString JsonString() override;

private:
    int m_result = 0;
    QString m_message;
    int m_reason = ReasonNone;
    QString m_raw;
};

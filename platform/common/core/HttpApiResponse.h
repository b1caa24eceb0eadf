#pragma once

#include <QJsonObject>

#include "KRJsonObjectProtocol.h"
#include "common_export.h"

// Answer of a cloud request: {"code":int,"message":"...","data":{...}}; subclasses add the fields of data.
class COMMON_EXPORT HttpApiResponse : public KRJsonObjectProtocol {
    Q_OBJECT
public:
    Q_INVOKABLE explicit HttpApiResponse(QObject* parent = nullptr) : KRJsonObjectProtocol(parent) {}
    HttpApiResponse(const HttpApiResponse& other) : KRJsonObjectProtocol(nullptr) { *this = other; }
    HttpApiResponse& operator=(const HttpApiResponse& other) {
        m_code = other.m_code;
        m_message = other.m_message;
        m_data = other.m_data;
        return *this;
    }

    virtual ~HttpApiResponse() = default;
    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    // The same code under the name the cloud answers' readers use.
    int GetErrorCode() const { return m_code; }
    void SetErrorCode(int code) { m_code = code; }
    void OnErrorCodeChanged() {}
    QString GetErrorMessage() const { return m_message; }
    QString GetMessage() const { return m_message; }
    void SetMessage(const QString& message) { m_message = message; }
    QJsonObject GetData() const { return m_data; }
    // Fills the response from a whole answer.
    void SetAnswer(const QJsonObject& answer);
    // Maps the answer's "data" object onto the response (its fields, or one record).
    virtual void ReadData(const QJsonObject& data) { SetPropertyWithJsonObject(data); }

private:
    int m_code = 0;
    QString m_message;
    QJsonObject m_data;
};

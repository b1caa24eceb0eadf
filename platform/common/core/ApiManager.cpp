/*
 * Sends requests over the shared ConnectManager and turns what comes back into responses for the
 * callback. LoadData and LoadRawData record a sequence number in m_pending; DeliverAnswer and
 * DeliverFailure take it out again, so a late or second reply to it is dropped. DeliverPush
 * handles subscription data, and DeliverRaw handles stream bytes, joined from chunks first when
 * JoinedStreamType names a type.
 */
#include "ApiManager.h"

#include <QJsonDocument>
#include <QPointer>
#include <QtEndian>
#include <cstring>
#include <memory>

#include "ConnectManager.h"
#include "KRFrameAssembler.h"

// Made on the first matching chunk, so managers without a joined stream do not carry it. The chunk
// is a member, reused for each piece instead of being allocated anew.
struct ApiManager::StreamJoiner {
    KRFrameAssembler assembler;
    _PDU chunk;
};

ApiManager::ApiManager(QObject* parent) : KRJsonObjectProtocol(parent) {}

ApiManager::~ApiManager() {
    // Deleting a manager stops it without calling back.
    ConnectManager* connection = ConnectManager::ShareInstance();
    for (quint32 seq : m_pending) {
        connection->ForgetRequest(seq);
    }
    connection->RemoveManager(this);
}

// Derives the name from the run-time class: a class DeviceInfoManager gives DeviceInfo, and a name
// without the suffix is kept whole. A subclass needs Q_OBJECT, or the name of its base is used.
QString ApiManager::ApiName() const {
    QString name = QString::fromLatin1(metaObject()->className());
    if (name.endsWith(QLatin1String("Manager"))) {
        name.chop(7);
    }
    return name;
}

bool ApiManager::IsNetworkReachable() { return ConnectManager::ShareInstance()->IsConnected(); }

bool ApiManager::IsNotify() const {
    return QByteArray(metaObject()->className()).endsWith("NotifyManager") || m_requestType == kRequestTypeSubscribe;
}

QJsonObject ApiManager::RequestData() { return JsonObject(); }

void ApiManager::LoadRawData(const QString& text) { AddPending(ConnectManager::ShareInstance()->SendRawText(this, text)); }

void ApiManager::LoadData() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    // The stream is opened first, so it is in place before the request goes out.
    if (IsStream()) {
        connection->OpenStream(this);
    }
    const quint32 seq = IsNotify() ? connection->Subscribe(this) : connection->SendRequest(this);
    AddPending(seq);
}

void ApiManager::AddPending(quint32 seq) {
    // Zero stands for no request, so there is nothing to wait for.
    if (seq != 0) {
        m_pending.append(seq);
    }
}

void ApiManager::Cancel() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    // A copy, so the loop does not depend on m_pending staying unchanged during the calls. The
    // numbers are left in m_pending, because DeliverFailure reports a number only while it is
    // still there.
    const QList<quint32> pending = m_pending;
    for (quint32 seq : pending) {
        connection->ForgetRequest(seq);
        connection->PostFailure(this, seq, ApiResponse::ReasonCanceled, QString());
    }
    if (m_subscribed) {
        connection->Unsubscribe(this);
    }
    if (m_streaming) {
        connection->CloseStream(this);
    }
}

void ApiManager::CallFailed(int reason, const QString& message, int result) {
    // The response is destroyed on return, so the callback must copy what it wants to keep.
    std::unique_ptr<ApiResponse> response(CreateResponse());
    response->SetResult(result);
    response->SetMessage(message);
    response->SetReasonCode(reason);
    if (m_callback) {
        m_callback->OnCallApiDidFailed(this, response.get());
    }
}

void ApiManager::DeliverAnswer(quint32 seq, const QJsonObject& frame, bool raw) {
    // Removed before the callback runs, so a Cancel from inside it does not meet this request
    // again.
    if (!m_pending.removeOne(seq)) {
        return;  // cancelled meanwhile
    }
    const QJsonValue resultValue = frame.value(QStringLiteral("result"));
    const QJsonValue dataValue = frame.value(QStringLiteral("data"));
    // A missing or null data field is fine and reads as an empty object. A result of 0 alone is
    // accepted; a result given as text, or data given as an array, is malformed.
    if (!resultValue.isDouble() || !(dataValue.isObject() || dataValue.isUndefined() || dataValue.isNull())) {
        // Not an answer we can read: no result, or a record that is not an object.
        CallFailed(ApiResponse::ReasonMalformed, QString());
        return;
    }
    std::unique_ptr<ApiResponse> response(CreateResponse());
    response->SetPropertyWithJsonObject(dataValue.toObject());
    // A number that is not whole, such as 1.5, becomes -1.
    response->SetResult(resultValue.toInt(-1));
    response->SetMessage(frame.value(QStringLiteral("message")).toString());
    if (raw) {
        response->SetRawText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    // Whatever its result, an answer of the box is an answer: the callback reads the result.
    if (m_callback) {
        m_callback->OnCallApiDidSuccess(this, response.get());
    }
}

void ApiManager::DeliverFailure(quint32 seq, int reason, const QString& message) {
    // Zero marks a failure that belongs to no single request, so it is reported without a lookup.
    if (seq != 0 && !m_pending.removeOne(seq)) {
        return;  // answered or cancelled meanwhile
    }
    CallFailed(reason, message);
}

void ApiManager::DeliverPush(const QJsonObject& data) {
    // Data that still arrives after the subscription has ended is dropped.
    if (!m_subscribed || !m_callback) {
        return;
    }
    std::unique_ptr<ApiResponse> response(CreateResponse());
    response->SetPropertyWithJsonObject(data);
    // A push is given result 0, so the callback reads it like a successful answer.
    response->SetResult(0);
    m_callback->OnCallApiDidSuccess(this, response.get());
}

void ApiManager::DeliverRaw(const char* data, unsigned length) {
    const int joined = JoinedStreamType();
    if (joined == 0) {
        if (m_callback) {
            m_callback->OnCallApiDidSuccess(this, data, length);
        }
        return;
    }
    // Accepts 16 to 1600 bytes. The lower bound covers the type field read below; the upper one
    // keeps the copy inside chunk.data and the length within int16_t.
    if (!data || length < static_cast<unsigned>(KRStreamChunk::kHeaderSize) ||
        length > static_cast<unsigned>(KRStreamChunk::kMessageMax)) {
        return;
    }
    qint32 type = 0;
    // Copied rather than cast, because data need not be aligned for a 32-bit read.
    memcpy(&type, data + KRStreamChunk::kTypeOffset, sizeof(type));
    if (qFromLittleEndian(type) != joined) return;
    if (!m_joiner) m_joiner.reset(new StreamJoiner);
    m_joiner->chunk.length = static_cast<int16_t>(length);
    memcpy(m_joiner->chunk.data, data, length);
    // Pieces are fed even without a callback, which keeps the assembler in step with the stream;
    // nothing is delivered until a message is complete.
    if (m_joiner->assembler.Feed(&m_joiner->chunk) != KRFrameAssembler::Complete || !m_callback) return;
    // The callback may delete this manager: the message is copied out first.
    const QByteArray message(reinterpret_cast<const char*>(m_joiner->assembler.Frame()),
                             m_joiner->assembler.FrameSize());
    m_callback->OnCallApiDidSuccess(this, message.constData(), static_cast<unsigned>(message.size()));
}

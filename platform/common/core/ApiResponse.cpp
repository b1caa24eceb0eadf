/*
 * Copies answer records and turns the outcome of a request into text, putting the lack of an
 * answer ahead of the box's own result.
 */
#include "ApiResponse.h"

ApiResponse::ApiResponse(QObject* parent) : KRJsonObjectProtocol(parent) {}

// The base starts afresh without a parent, since a QObject cannot be copied; the copy is therefore
// its creator's to delete.
ApiResponse::ApiResponse(const ApiResponse& other) : KRJsonObjectProtocol(nullptr) { *this = other; }

ApiResponse& ApiResponse::operator=(const ApiResponse& other) {
    m_result = other.m_result;
    m_message = other.m_message;
    m_reason = other.m_reason;
    m_raw = other.m_raw;
    return *this;
}

QString ApiResponse::GetReason() const {
    switch (m_reason) {
        case ReasonCanceled: return QStringLiteral("canceled");
        case ReasonTimeout: return QStringLiteral("the box did not answer in time");
        case ReasonDisconnected: return QStringLiteral("the connection to the box was lost");
        case ReasonNotConnected: return QStringLiteral("not connected to a box");
        case ReasonBadRequest: return QStringLiteral("the request could not be sent");
        case ReasonMalformed: return QStringLiteral("the box's answer could not be read");
        default: break;
    }
    // Reached when no reason is set, so result 5 with an empty message gives the general refusal
    // text.
    if (m_result != 0) {
        return m_message.isEmpty() ? QStringLiteral("the box refused the request") : m_message;
    }
    return QString();
}

QString ApiResponse::JsonString() {
    if (!m_raw.isEmpty()) {
        return m_raw;
    }
    return KRJsonObjectProtocol::JsonString();
}

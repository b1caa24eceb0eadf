#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

#include "ApiManagerCallback.h"
#include "ApiResponse.h"
#include "KRJsonObjectProtocol.h"
#include "StreamTypes.h"
#include "common_export.h"

// Base of every box request. Its Qt properties are the request's fields; LoadData() sends them.
// Every load is answered once, queued on the GUI thread, through the callback; a reload does not
// drop an answer owed to an earlier load. Every answer of the box, whatever its result, arrives at
// OnCallApiDidSuccess; OnCallApiDidFailed is for a time-out, a cancel, a lost connection or an
// answer that cannot be read. A manager whose class name ends in NotifyManager (or whose
// request type is kRequestTypeSubscribe) subscribes: each push arrives as a success.
// A manager may be deleted, cancelled or reloaded inside its own callback.
class COMMON_EXPORT ApiManager : public KRJsonObjectProtocol {
    Q_OBJECT
public:
    static constexpr int kRequestTypeSubscribe = 3;

    explicit ApiManager(QObject* parent = nullptr);
    ~ApiManager() override;

    void SetCallback(ApiManagerCallback* callback) { m_callback = callback; }
    ApiManagerCallback* GetCallback() const { return m_callback; }

    virtual void LoadData();
    // Stops every pending load (each answers as failed with isCanceled()) and ends a subscription.
    virtual void Cancel();
    // Resets the request's fields (and flags) to their defaults.
    virtual void Clear() {}
    void SetRequestType(int type) { m_requestType = type; }
    int GetRequestType() const { return m_requestType; }

    // The request's name on the wire: the class name without "Manager".
    virtual QString ApiName() const;
    // A stream subscription (its raw data arrive through the raw callback).
    virtual bool IsStream() const { return false; }
    // 0: every stream message reaches the raw callback as it came. Otherwise only the chunks of
    // this stream type are taken, joined, and each whole message is handed to the raw callback.
    virtual int JoinedStreamType() const { return 0; }
    // The raw request path: text is sent as it stands (see ConnectManager::SendRawText).
    void LoadRawData(const QString& text);
    bool IsNotify() const;
    // Whether the box can be reached now (the control connection is up).
    static bool IsNetworkReachable();
    bool IsSubscribed() const { return m_subscribed; }
    bool IsLoading() const { return !m_pending.isEmpty(); }
    // The request's fields as sent.
    virtual QJsonObject RequestData();

    // Called by ConnectManager (queued, on the GUI thread).
    void DeliverAnswer(quint32 seq, const QJsonObject& frame, bool raw);
    void DeliverFailure(quint32 seq, int reason, const QString& message);
    void DeliverPush(const QJsonObject& data);
    void DeliverRaw(const char* data, unsigned length);

protected:
    virtual ApiResponse* CreateResponse() const { return new ApiResponse; }
    void AddPending(quint32 seq);
    void CallFailed(int reason, const QString& message, int result = -1);

private:
    struct StreamJoiner;
    std::unique_ptr<StreamJoiner> m_joiner;
    ApiManagerCallback* m_callback = nullptr;
    int m_requestType = 0;
    QList<quint32> m_pending;
    bool m_subscribed = false;
    bool m_streaming = false;
    friend class ConnectManager;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "common_export.h"

class QNetworkAccessManager;
#include <QNetworkReply>

// The program's one network access manager and the cloud reachability check.
class COMMON_EXPORT HttpNetworkManager : public QObject {
    Q_OBJECT
public:
    explicit HttpNetworkManager(QObject* parent = nullptr);

    static QNetworkAccessManager* Network();
    // Asks the cloud base address now and again every CloudCheckInterval until StopCheckServer;
    // each result goes to DataCenter's cloud server status (1 reachable, 0 not) and is posted as
    // "http server status changed".
    void StartCheckServer();
    void StopCheckServer();
    bool IsCheckingServer() const { return m_repeat.isActive(); }
    bool IsServerReachable() const { return m_reachable; }
    // Asks the cloud base address now (or joins the check under way); the answer comes as
    // webNetStatusChecked, never from an earlier check.
    void CheckWebNetStatus();

signals:
    void serverStatusChanged(bool reachable);
    void webNetStatusChecked(bool reachable);

private:
    void CheckOnce();
    void SetReachable(bool reachable);
    QPointer<QNetworkReply> m_check;
    QTimer m_repeat;
    bool m_reachable = false;
};

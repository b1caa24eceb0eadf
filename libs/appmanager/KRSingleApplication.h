#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "krappmanager_export.h"

class QLocalServer;

// A QApplication of which one instance runs per user session and identity.
// The first instance holds a lock on a file and listens on a local socket; a later one finds
// the lock held (isRunning) and hands its text over with sendMessage, which waits for an
// acknowledgement. The system drops the lock when its holder ends, killed or not.
class KRAPPMANAGER_EXPORT KRSingleApplication : public QApplication {
    Q_OBJECT
public:
    // appId empty: derived from the program's path and the user.
    KRSingleApplication(int& argc, char** argv, bool guiEnabled = true, const QString& appId = QString());
    ~KRSingleApplication() override;

    bool isRunning() const { return m_running; }
    QString id() const { return m_id; }
    // Sends text to the running instance; true when it acknowledged within timeout milliseconds.
    bool sendMessage(const QString& message, int timeout = 5000);
    // The window raised and activated when a message arrives (activateOnMessage).
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const { return m_window; }

public slots:
    void activateWindow();

signals:
    void messageReceived(const QString& message);

private:
    void OnNewConnection();

    QString m_id;
    QString m_serverName;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_window;
    bool m_activateOnMessage = false;
    bool m_running = false;
};

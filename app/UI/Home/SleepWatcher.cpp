/*
 * Subscribes to logind's sleep signal in the constructor and passes each one on as a Qt signal.
 */
#include "SleepWatcher.h"

#include <QDBusConnection>
#include <QDebug>

SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qDebug() << "[SleepWatcher] no system bus; sleep is not followed";
        return;
    }
    // The slot's single bool has to match the D-Bus signal's argument. If the connection fails,
    // m_listening stays false.
    m_listening = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                              this, SLOT(OnPrepareForSleep(bool)));
}

SleepWatcher::~SleepWatcher() = default;

void SleepWatcher::OnPrepareForSleep(bool sleeping) { emit prepareForSleep(sleeping); }

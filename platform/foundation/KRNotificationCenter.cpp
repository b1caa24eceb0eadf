/*
 * Keeps a table from notification name to observers and calls them in the order they were added.
 * Sending from the GUI thread runs the observers before it returns; from another thread the call
 * is posted to the center's event loop. One mutex guards the table but is never held while an
 * observer runs.
 */
#include "KRNotificationCenter.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QtGlobal>
#include <algorithm>

KRNotificationCallback::~KRNotificationCallback() {
    // The empty name clears this observer from every list, so no list keeps a dangling pointer.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, std::string());
}

KRNotificationCenter::KRNotificationCenter() = default;

KRNotificationCenter* KRNotificationCenter::DefaultCenter() {
    // Never destroyed: observers may unregister from static destructors.
    static KRNotificationCenter* center = [] {
        auto* c = new KRNotificationCenter;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // Queued calls run on the thread the center belongs to, so a first use on a worker
            // thread must not leave it there.
            c->moveToThread(app->thread());
        }
        return c;
    }();
    return center;
}

bool KRNotificationCenter::OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, every thread passes as the GUI thread.
    return !app || QThread::currentThread() == app->thread();
}

bool KRNotificationCenter::AddObserver(KRNotificationCallback* observer, std::string name) {
    if (!observer || name.empty()) {
        return false;
    }
    if (!OnGuiThread()) {
        qWarning("KRNotificationCenter: observers are added on the GUI thread only; \"%s\" refused", name.c_str());
        return false;
    }
    QMutexLocker lock(&m_mutex);
    auto& list = m_observers[name];
    if (std::find(list.begin(), list.end(), observer) != list.end()) {
        return false;
    }
    list.push_back(observer);
    return true;
}

bool KRNotificationCenter::RemoveObserver(KRNotificationCallback* observer, std::string name) {
    if (!observer) {
        return false;
    }
    QMutexLocker lock(&m_mutex);
    bool removed = false;
    // Lists that become empty are erased with their name, so the iterator advances either through
    // erase() or by hand, never both.
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        if (name.empty() || it->first == name) {
            auto& list = it->second;
            const auto end = std::remove(list.begin(), list.end(), observer);
            if (end != list.end() && !OnGuiThread()) {
                qWarning("KRNotificationCenter: an observer of \"%s\" was removed off the GUI thread",
                         it->first.c_str());
            }
            removed = removed || end != list.end();
            list.erase(end, list.end());
        }
        if (it->second.empty()) {
            it = m_observers.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

bool KRNotificationCenter::IsObserving(KRNotificationCallback* observer, const std::string& name) const {
    QMutexLocker lock(&m_mutex);
    const auto it = m_observers.find(name);
    return it != m_observers.end() && std::find(it->second.begin(), it->second.end(), observer) != it->second.end();
}

void KRNotificationCenter::SendNotification(std::string name, void* userInfo) {
    if (!OnGuiThread()) {
        // The name is copied but userInfo is only a pointer: what it points to must stay valid
        // until the queued delivery has run.
        QMetaObject::invokeMethod(this, [this, name, userInfo]() { Deliver(name, userInfo); }, Qt::QueuedConnection);
        return;
    }
    Deliver(name, userInfo);
}

void KRNotificationCenter::Deliver(const std::string& name, void* userInfo) {
    // Snapshot: observers may change the list while they are called. Each one is checked
    // again right before its call, so a removed (possibly deleted) observer is never called.
    std::vector<KRNotificationCallback*> snapshot;
    {
        // The lock ends with this block because the mutex is not recursive: an observer that adds
        // or removes observers would otherwise deadlock, as would IsObserving() below.
        QMutexLocker lock(&m_mutex);
        const auto it = m_observers.find(name);
        if (it == m_observers.end()) {
            return;
        }
        snapshot = it->second;
    }
    const KRNotification notification(name, userInfo);
    for (KRNotificationCallback* observer : snapshot) {
        // If A and B are in the snapshot and A removes B, B is skipped; a C added by A waits for
        // the next notification.
        if (IsObserving(observer, name)) {
            observer->OnReceiveNotification(notification);
        }
    }
}

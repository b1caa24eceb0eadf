#pragma once

#include <QMutex>
#include <QObject>
#include <map>
#include <string>
#include <vector>

#include "KRNotification.h"
#include "krfoundation_export.h"

// Process-wide bus of named notifications. Delivery happens on the GUI thread: a notification
// sent there is delivered at once, one sent from another thread is queued to the GUI thread.
// Observers may add or remove observers (themselves included) while a notification is delivered;
// an observer removed during a delivery gets no further call from it.
// Observers live on the GUI thread: AddObserver from another thread is refused with a warning.
// The observer table is locked, so an observer destroyed on another thread (a mistake that is
// logged) still leaves the table intact.
class KRFOUNDATION_EXPORT KRNotificationCenter : public QObject {
    Q_OBJECT
public:
    static KRNotificationCenter* DefaultCenter();

    // False when the observer is null, the name empty, the observer already observes the name or
    // the caller is not on the GUI thread.
    bool AddObserver(KRNotificationCallback* observer, std::string name);
    // An empty name removes the observer from every name. False when nothing was removed.
    bool RemoveObserver(KRNotificationCallback* observer, std::string name = std::string());
    void SendNotification(std::string name, void* userInfo = nullptr);

    bool IsObserving(KRNotificationCallback* observer, const std::string& name) const;

private:
    KRNotificationCenter();
    void Deliver(const std::string& name, void* userInfo);
    static bool OnGuiThread();

    mutable QMutex m_mutex;

    std::map<std::string, std::vector<KRNotificationCallback*>> m_observers;
};

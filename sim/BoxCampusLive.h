#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class BoxSimulator;

// The simulated box's campus live requests: CampusLiveGetToken answers a new TokenItem {Token, Sn,
// ExpireTime}; CampusLivePause, Restore, Finish {Id}, Leave {Id}, JoinById {Id, RequestSource} and
// ShowQR answer result 0 (error codes come from the generic refusal).
void InstallCampusLiveBehaviour(BoxSimulator* box);

// The box's campus-live web server (port 9074). Its page, at "/", is the campus page of the box's
// room with the day's lessons; it records on the server what it found when it loaded (its address,
// cookie and local-storage item, then it sets both) and every call of window.nativeInterceptCallback;
// callNative(name, ...) calls a slot of window.nativeObject once the bridge is up. Its top 120
// pixels are the page's header, a link to "/page2.html", a second page (history entries need a
// user's click).
class BoxWebServer {
public:
    static constexpr int kMaxRecords = 1000;
    static constexpr int kMaxRecordBytes = 64 * 1024;

    explicit BoxWebServer(const QString& room = QStringLiteral("Room 101"));
    ~BoxWebServer();
    BoxWebServer(const BoxWebServer&) = delete;
    BoxWebServer& operator=(const BoxWebServer&) = delete;

    bool Start(const QString& address, quint16 port, QString* error = nullptr);
    void Stop();
    // What the pages recorded: {"kind": "load" | "load2" | "callback", "value": ..., "page": n},
    // oldest first; n numbers the pages in the order they were served, from 1.
    QList<QJsonObject> Records() const;
    // Forgets the records, and from now on takes none from a page served before: a window closed
    // earlier may still be sending one.
    void ClearRecords();

private:
    struct Lesson {
        QString time;
        QString subject;
        QString teacher;
        bool live = false;
    };
    std::string CampusPage() const;

    const QString m_room;
    QList<Lesson> m_lessons;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<QJsonObject> m_records;
    std::atomic<int> m_served{0};
    int m_firstPage = 1;  // under m_mutex
};

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include "BoxSimulator.h"

// The box's online lesson room: a master classroom and member classrooms (schools, classes,
// remarks, numbers, microphones, cameras, identities), the in-class status, the remote display
// with its pushes, camera positions, a thumbnail per classroom and camera under its sandbox, and
// the attend-class pushes that follow every change.
class BoxOnlineRoom : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxMembers = 11;
    // Kinds of an attend-class status push.
    static constexpr int kStatusChanged = 1;
    static constexpr int kAliasChanged = 2;
    static constexpr int kCameraChanged = 1001;
    static constexpr int kMicChanged = 2001;
    static constexpr int kMasterChanged = 3001;
    static constexpr int kMasterEnded = 4001;
    static constexpr int kRemoteSurfaceId = 1000;

    explicit BoxOnlineRoom(BoxSimulator* box);
    static BoxOnlineRoom* Of(BoxSimulator* box);

    // A room of the master "master" (number 0: the speaker's own classroom, led by teacherId) and
    // members "member-1".. (numbers 1..), each with a school, a room, a teacher (names taken by the
    // number: the master is "Room 101" of "North School" with "Maria Keller"), one class and its
    // camera 1; the thumbnail heads name this box's file service.
    QJsonObject MakeRoom(int members, const QString& teacherId = QString()) const;
    // A classroom record as the room holds it.
    QJsonObject MakeMember(const QString& uuid, int identity, int number, const QString& teacherId = QString()) const;
    // Sets the room (capped at kMaxMembers members), hands it to the classroom's answers and
    // writes its thumbnails.
    void SetRoom(const QJsonObject& room);
    QJsonObject Room() const { return m_room; }
    QJsonObject Member(const QString& uuid) const;
    // The course and lesson the room answers with.
    void SetCourse(const QString& courseName, const QJsonObject& lesson);

    // Changes of one classroom, pushed to the subscribers as the box does.
    void SetMemberStatus(const QString& uuid, int status);
    void PushAttend(const QJsonObject& status);
    // The remote display: its list, and a push with the given flag.
    void SetRemoteDisplay(const QJsonArray& list) { m_remoteDisplay = list; }
    QJsonArray RemoteDisplay() const { return m_remoteDisplay; }
    void PushRemoteDisplay(const QJsonArray& list, int flag);
    // The remote display of today's lesson in a room of three members: the third member's students
    // (its camera 2).
    static QJsonArray TodayRemoteDisplay();
    void PushCameraPosition(const QString& uuid, int source);
    // The box's screen layout holds the remote display surface (1000) or not; pushed.
    void SetRemoteSurface(bool shown);
    // The in-class status the status request answers.
    void SetInClassStatus(int status) { m_inClassStatus = status; }

    // The thumbnail's file in the sandbox (relative) for a classroom and camera.
    static QString ThumbnailPath(const QString& uuid, int source);

private:
    BoxSimulator::Reply MicControl(const QJsonObject& request);
    BoxSimulator::Reply SetRemoteDisplayRequest(const QJsonObject& request);
    BoxSimulator::Reply SetCamera(const QJsonObject& request);
    BoxSimulator::Reply SetMaster(const QJsonObject& request);
    BoxSimulator::Reply MemberUpdate(const QJsonObject& request);
    // Applies change to the member (master included); false when there is none of that uuid.
    bool Change(const QString& uuid, const std::function<void(QJsonObject&)>& change);
    void Publish();
    void WriteThumbnails();
    QString FileHead() const;

    BoxSimulator* m_box = nullptr;
    QJsonObject m_room;
    QJsonArray m_remoteDisplay;
    int m_inClassStatus = 2;
};

void InstallOnlineRoomBehaviour(BoxSimulator* box);

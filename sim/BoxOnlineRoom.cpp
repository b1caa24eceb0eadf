/*
 * Holds an online lesson as one JSON room, a master classroom plus member classrooms, and answers
 * the requests that change its microphones, cameras, remarks and acting master. MasterClass and
 * SlaveClasses are the source; Publish derives MemberList from them and hands the room to
 * BoxClassroom, so a change to either has to end there. Most edits go through Change, which
 * publishes by itself, while SetMaster rewrites the member list and publishes on its own. The
 * request handlers store a change before pushing its notification, so a program that reads back on
 * the push finds the new state. SetRoom also writes the camera pictures into the sandbox, where
 * the thumbnail addresses point.
 */
#include "BoxOnlineRoom.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "BoxClassroom.h"
#include "BoxPictures.h"
#include "SchoolDay.h"

namespace {
constexpr int kBadRequest = 1;
// LessonIdentityType of a classroom. An acting master stays in SlaveClasses; only its type differs
// from the other members.
constexpr int kMaster = 1;
constexpr int kMember = 2;
constexpr int kActingMaster = 3;
// The Type of an OLCRSetMaster request, unrelated to kMaster although both are 1.
constexpr int kBecomeMaster = 1;
// VideoSource values, which also form the last part of a thumbnail's file name.
constexpr int kTeacherCamera = 1;
constexpr int kStudentCamera = 2;
constexpr int kPushFlag = 1;
constexpr int kThumbWidth = 1280;  // larger than the editor's enlarged tiles (about 650 x 365): sharp there
constexpr int kThumbHeight = 720;
constexpr int kMaxRemoteDisplay = 16;  // ours
constexpr int kMaxRemark = 30;
constexpr qreal kThumbHeadroom = 0.18;  // ours: a tile's name band over a thumbnail's top

// Works on a copy, so the caller's object does not get the mark.
QJsonObject Pushed(const QJsonObject& data) {
    QJsonObject out = data;
    out.insert(QStringLiteral("Pushed"), true);
    return out;
}

// Who and where the classrooms are, by their number in the room (the master is 0): today's
// lesson's classrooms first.
const QStringList kSchools{school_day::kSchool,             QStringLiteral("Riverside School"),
                           QStringLiteral("Hillview School"),  QStringLiteral("Lakeside Academy"),
                           QStringLiteral("Elm Park School"),  QStringLiteral("Northgate Academy"),
                           QStringLiteral("Westbrook School"), QStringLiteral("Oakwood College")};
// The four lists are read with the same number, so entries at one position describe one classroom.
// Keep them equally long, or numbers past the end would mix schools, rooms and teachers.
const QStringList kRooms{school_day::kRoom,            QStringLiteral("Room 8A"),  QStringLiteral("Room 14"),
                         QStringLiteral("Room 12"),    QStringLiteral("Room 204"), QStringLiteral("Music room"),
                         QStringLiteral("Art studio"), QStringLiteral("Library")};
const QStringList kTeachers{school_day::kTeacher,             QStringLiteral("Priya Nair"),
                            QStringLiteral("Daniel Kim"),     QStringLiteral("Grace Mensah"),
                            QStringLiteral("Noah Petrov"),    QStringLiteral("Helen Park"),
                            QStringLiteral("Samuel Adeyemi"), QStringLiteral("Rosa Lindgren")};
// Their classes: the master's is the teacher's class; every other school names its classes its own way.
const QStringList kClasses{school_day::kClassName,
                           QString::fromLatin1(school_day::kMembers[0].className),
                           QString::fromLatin1(school_day::kMembers[1].className),
                           QString::fromLatin1(school_day::kMembers[2].className),
                           QStringLiteral("Class 2"),
                           QStringLiteral("Falcon"),
                           QStringLiteral("8 North"),
                           QStringLiteral("Maple")};

// Numbers past the end start again from the front: with eight names, 9 gives entry 1. The list
// must not be empty, as its size is the divisor.
QString ByNumber(const QStringList& names, int number) { return names.at(qAbs(number) % names.size()); }

// The common head of a status notification: which classroom, and which kind of change. Callers add
// the field that changed.
QJsonObject Attend(const QString& uuid, int kind) {
    return QJsonObject{{"EduUuid", uuid}, {"Type", kind}};
}
}  // namespace

// Registers the handlers of the room's requests. They capture this object, which the box owns as
// its QObject parent.
BoxOnlineRoom::BoxOnlineRoom(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxOnlineRoom"));
    box->SetHandler(QStringLiteral("OLCRGetInClassStatus"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", QJsonObject{{"Status", m_inClassStatus}}}}};
    });
    box->SetHandler(QStringLiteral("OLCRMicControl"), [this](const QJsonObject& r) { return MicControl(r); });
    box->SetHandler(QStringLiteral("OLCRGetRemoteDisplay"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Flag", kPushFlag}, {"Data", m_remoteDisplay}}};
    });
    box->SetHandler(QStringLiteral("OLCRSetRemoteDisplay"),
                    [this](const QJsonObject& r) { return SetRemoteDisplayRequest(r); });
    box->SetHandler(QStringLiteral("OLCRSetCameraPosition"), [this](const QJsonObject& r) { return SetCamera(r); });
    box->SetHandler(QStringLiteral("OLCRSetMaster"), [this](const QJsonObject& r) { return SetMaster(r); });
    box->SetHandler(QStringLiteral("OLCRMemberUpdate"), [this](const QJsonObject& r) { return MemberUpdate(r); });
}

BoxOnlineRoom* BoxOnlineRoom::Of(BoxSimulator* box) {
    // Looks among the box's direct children for the name set in the constructor; null if no online
    // room was installed.
    return box->findChild<BoxOnlineRoom*>(QStringLiteral("BoxOnlineRoom"), Qt::FindDirectChildrenOnly);
}

// Relative to the sandbox: "member-2" with source 1 gives thumbs/member-2_1.jpg. FileHead and the
// ThumbnailHead of a member spell out the same pattern, so all three have to change together.
QString BoxOnlineRoom::ThumbnailPath(const QString& uuid, int source) {
    return QStringLiteral("thumbs/%1_%2.jpg").arg(uuid).arg(source);
}

// The address up to the file name. MakeMember appends the classroom's uuid and an underscore,
// which leaves the source number and ".jpg" for the reader of ThumbnailHead to add.
QString BoxOnlineRoom::FileHead() const {
    const BoxSimulator::Options& o = m_box->GetOptions();
    return QStringLiteral("http://%1:%2/file?path=thumbs/").arg(o.address).arg(o.httpPort);
}

// Builds one classroom. The class and school ids are derived from the uuid, so they differ between
// classrooms even when the number wraps round and the names repeat.
QJsonObject BoxOnlineRoom::MakeMember(const QString& uuid, int identity, int number, const QString& teacherId) const {
    const QJsonObject cls{{"ClassId", QStringLiteral("class-%1").arg(uuid)},
                          {"ClassName", ByNumber(kClasses, number)},
                          {"GradeName", school_day::kGrade}};
    return QJsonObject{{"EduUuid", uuid},
                       {"LessonIdentityType", identity},
                       {"ClassList", QJsonArray{cls}},
                       {"Status", 1},
                       {"MicStatus", 0},
                       {"VideoSource", kTeacherCamera},
                       {"AliasName", QString()},
                       {"ShowName", ByNumber(kRooms, number)},
                       {"UserName", ByNumber(kTeachers, number)},
                       {"TeacherAccountId", teacherId},
                       {"Number", number},
                       {"ThumbnailHead", FileHead() + uuid + QLatin1Char('_')},
                       {"School", QJsonObject{{"SchoolId", QStringLiteral("school-%1").arg(uuid)},
                                              {"SchoolName", ByNumber(kSchools, number)}}}};
}

// Builds a room and returns it without making it the current one; that takes SetRoom. The master
// has number 0 and the members count from 1 up to kMaxMembers at most, so a count of 0 or less
// gives a master alone.
QJsonObject BoxOnlineRoom::MakeRoom(int members, const QString& teacherId) const {
    const QJsonObject master = MakeMember(QStringLiteral("master"), kMaster, 0, teacherId);
    QJsonArray all{master};
    QJsonArray slaves;
    for (int i = 1; i <= members && i <= kMaxMembers; ++i) {
        const QJsonObject m = MakeMember(QStringLiteral("member-%1").arg(i), kMember, i);
        // MemberList holds the master and the members, SlaveClasses the members alone.
        all.append(m);
        slaves.append(m);
    }
    const QJsonObject lesson{{"LessonId", "lesson-1"},
                             {"LessonName", school_day::kLesson},
                             {"LessonNo", school_day::kLessonNo},
                             {"StartTime", school_day::LessonStartMs()},
                             {"EndTime", school_day::LessonEndMs()}};
    return QJsonObject{{"CourseName", school_day::kCourse},
                       {"Lesson", lesson},
                       {"MasterClass", master},
                       {"MemberList", all},
                       {"SlaveClasses", slaves}};
}

// Makes this the current room. Members beyond kMaxMembers are cut from the end, and a MemberList
// that came with the room is replaced by the one Publish builds.
void BoxOnlineRoom::SetRoom(const QJsonObject& room) {
    m_room = room;
    QJsonArray slaves = room.value(QStringLiteral("SlaveClasses")).toArray();
    while (slaves.size() > kMaxMembers) slaves.removeLast();
    m_room.insert(QStringLiteral("SlaveClasses"), slaves);
    Publish();
    // Has to follow Publish, since it walks the MemberList made there.
    WriteThumbnails();
}

// Changes the lesson but not the classrooms, so the thumbnails on disk stay valid.
void BoxOnlineRoom::SetCourse(const QString& courseName, const QJsonObject& lesson) {
    m_room.insert(QStringLiteral("CourseName"), courseName);
    m_room.insert(QStringLiteral("Lesson"), lesson);
    Publish();
}

// Rebuilds MemberList with the master first and the members in their order, so an edit made to
// MemberList directly would be lost here.
void BoxOnlineRoom::Publish() {
    // A room without a master (a lesson no classroom has joined) lists nobody.
    QJsonArray all;
    const QJsonObject master = m_room.value(QStringLiteral("MasterClass")).toObject();
    if (!master.value(QStringLiteral("EduUuid")).toString().isEmpty()) all.append(master);
    for (const QJsonValue& v : m_room.value(QStringLiteral("SlaveClasses")).toArray()) all.append(v);
    m_room.insert(QStringLiteral("MemberList"), all);
    // Without a classroom object the room is still kept here, and just the handing over is
    // skipped.
    if (BoxClassroom* classroom = BoxClassroom::Of(m_box)) classroom->SetRoom(m_room);
}

// Writes two pictures for each listed classroom. Without an existing sandbox folder it does
// nothing, and the room works without pictures.
void BoxOnlineRoom::WriteThumbnails() {
    const QString sandbox = m_box->GetOptions().sandbox;
    if (sandbox.isEmpty() || !QFileInfo(sandbox).isDir()) return;
    QDir(sandbox).mkpath(QStringLiteral("thumbs"));
    const QJsonArray all = m_room.value(QStringLiteral("MemberList")).toArray();
    // The position in the list gives the picture's seed, so both cameras of a classroom show the
    // same room and neighbours in the list get different seeds.
    for (int i = 0; i < all.size(); ++i) {
        const QString uuid = all.at(i).toObject().value(QStringLiteral("EduUuid")).toString();
        // The uuid becomes part of a file name, and a slash or ".." in it could lead out of the
        // thumbs folder. Such a classroom stays in the room but gets no pictures.
        if (uuid.isEmpty() || uuid.contains(QLatin1Char('/')) || uuid.contains(QLatin1String(".."))) continue;
        for (int source : {kTeacherCamera, kStudentCamera}) {
            // What the classroom's camera sees: the board for the teacher's, the class for the students';
            // each member classroom is a room of its own. The cameras look a little up, so the name
            // band over the top of a tile leaves the teacher and the board in sight.
            const QImage image = box_pictures::ClassroomImage(
                source == kTeacherCamera ? box_pictures::View::Teacher : box_pictures::View::Students, kThumbWidth,
                kThumbHeight, i * (box_pictures::kRoomSeeds + 1), kThumbHeadroom);
            image.save(QDir(sandbox).filePath(ThumbnailPath(uuid, source)), "JPG");
        }
    }
}

// Returns a copy, and an empty object if nobody has this uuid. Editing the result does not change
// the room; use Change for that.
QJsonObject BoxOnlineRoom::Member(const QString& uuid) const {
    if (m_room.value(QStringLiteral("MasterClass")).toObject().value(QStringLiteral("EduUuid")).toString() == uuid)
        return m_room.value(QStringLiteral("MasterClass")).toObject();
    for (const QJsonValue& v : m_room.value(QStringLiteral("SlaveClasses")).toArray()) {
        if (v.toObject().value(QStringLiteral("EduUuid")).toString() == uuid) return v.toObject();
    }
    return QJsonObject();
}

// Applies the edit to the master or member with this uuid and publishes the room. The return value
// tells whether one was found, which the request handlers turn into a refusal.
bool BoxOnlineRoom::Change(const QString& uuid, const std::function<void(QJsonObject&)>& change) {
    // In a room without a master the uuid of MasterClass reads as empty, so an empty uuid would
    // match it and write fields into a master that does not exist.
    if (uuid.isEmpty()) return false;
    bool found = false;
    QJsonObject master = m_room.value(QStringLiteral("MasterClass")).toObject();
    if (master.value(QStringLiteral("EduUuid")).toString() == uuid) {
        change(master);
        m_room.insert(QStringLiteral("MasterClass"), master);
        found = true;
    }
    QJsonArray slaves = m_room.value(QStringLiteral("SlaveClasses")).toArray();
    // JSON objects are handed out as copies, so the edited one has to be put back into the array,
    // and the array back into the room below.
    for (int i = 0; i < slaves.size(); ++i) {
        QJsonObject m = slaves.at(i).toObject();
        if (m.value(QStringLiteral("EduUuid")).toString() != uuid) continue;
        change(m);
        slaves.replace(i, m);
        found = true;
    }
    m_room.insert(QStringLiteral("SlaveClasses"), slaves);
    if (found) Publish();
    return found;
}

void BoxOnlineRoom::PushAttend(const QJsonObject& status) {
    m_box->Push(QStringLiteral("OLCRAttendClassStatusNotify"), Pushed(QJsonObject{{"Data", status}}));
}

// Acts for a classroom that comes, goes or otherwise changes its status. The notification is sent
// even if the uuid is not in the room; in that case the room itself stays unchanged.
void BoxOnlineRoom::SetMemberStatus(const QString& uuid, int status) {
    Change(uuid, [status](QJsonObject& m) { m.insert(QStringLiteral("Status"), status); });
    QJsonObject push = Attend(uuid, kStatusChanged);
    push.insert(QStringLiteral("Status"), status);
    PushAttend(push);
}

// The token follows the uuid pattern of MakeRoom, so it matches a classroom when the room has at
// least three members.
QJsonArray BoxOnlineRoom::TodayRemoteDisplay() {
    return QJsonArray{QJsonObject{{"ParticipantToken", "member-3"}, {"VideoSource", kStudentCamera}}};
}

// Sends the list without storing it: what OLCRGetRemoteDisplay answers is changed by
// SetRemoteDisplayRequest.
void BoxOnlineRoom::PushRemoteDisplay(const QJsonArray& list, int flag) {
    m_box->Push(QStringLiteral("OLCRSetRemoteDisplayNotify"), Pushed(QJsonObject{{"Flag", flag}, {"Data", list}}));
}

// Sends the notification alone. The classroom's stored VideoSource stays as it is; SetCamera
// updates it before calling this.
void BoxOnlineRoom::PushCameraPosition(const QString& uuid, int source) {
    m_box->Push(QStringLiteral("OLCRSetCameraPositionNotify"),
                Pushed(QJsonObject{{"UserId", uuid}, {"VideoSource", source}}));
}

void BoxOnlineRoom::SetRemoteSurface(bool shown) {
    QJsonArray ids{1};
    if (shown) ids.append(kRemoteSurfaceId);
    // Starts from the present state and replaces just SwitchIdList, so the other screen mode
    // fields survive. The list becomes 1 alone, or 1 and kRemoteSurfaceId.
    QJsonObject data = m_box->State(QStringLiteral("screenmode")).value(QStringLiteral("Data")).toObject();
    data.insert(QStringLiteral("SwitchIdList"), ids);
    m_box->SetState(QStringLiteral("screenmode"), QJsonObject{{"Data", data}});
}

// Opens or closes the microphone of one classroom, or of all members when no uuid is given; the
// master is then left out. An unknown uuid changes nothing and is still answered with code 0.
BoxSimulator::Reply BoxOnlineRoom::MicControl(const QJsonObject& request) {
    const QString uuid = request.value(QStringLiteral("EduUuid")).toString();
    const bool open = request.value(QStringLiteral("Open")).toBool();
    // The uuids are collected first because Change rewrites the member list while the edits run.
    QStringList changed;
    if (uuid.isEmpty()) {
        // Every member classroom.
        for (const QJsonValue& v : m_room.value(QStringLiteral("SlaveClasses")).toArray())
            changed << v.toObject().value(QStringLiteral("EduUuid")).toString();
    } else if (!Member(uuid).isEmpty()) {
        changed << uuid;
    }
    // One edit and one notification for each classroom: muting three members publishes the room
    // three times and sends three pushes.
    for (const QString& id : changed) {
        Change(id, [open](QJsonObject& m) { m.insert(QStringLiteral("MicStatus"), open ? 1 : 0); });
        QJsonObject push = Attend(id, kMicChanged);
        push.insert(QStringLiteral("MicStatus"), open ? 1 : 0);
        PushAttend(push);
    }
    // The answer carries what was sent.
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", QJsonObject{{"EduUuid", uuid}, {"Open", open}}}}};
}

// Replaces the list as a whole. An empty or missing Data clears it, 16 entries are accepted, and
// 17 are refused before anything is stored or pushed.
BoxSimulator::Reply BoxOnlineRoom::SetRemoteDisplayRequest(const QJsonObject& request) {
    const QJsonArray list = request.value(QStringLiteral("Data")).toArray();
    if (list.size() > kMaxRemoteDisplay) return BoxSimulator::Reply{kBadRequest, QStringLiteral("too many"), {}};
    m_remoteDisplay = list;
    PushRemoteDisplay(list, kPushFlag);
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", list}}};
}

// Switches a classroom, the master included, to its teacher or student camera.
BoxSimulator::Reply BoxOnlineRoom::SetCamera(const QJsonObject& request) {
    const QString uuid = request.value(QStringLiteral("UserId")).toString();
    const int source = request.value(QStringLiteral("VideoSource")).toInt();
    // Tested before Change, so a wrong camera number never reaches the room. A missing VideoSource
    // reads as 0 and is refused here.
    if (source != kTeacherCamera && source != kStudentCamera)
        return BoxSimulator::Reply{kBadRequest, QStringLiteral("no such camera"), {}};
    if (!Change(uuid, [source](QJsonObject& m) { m.insert(QStringLiteral("VideoSource"), source); }))
        return BoxSimulator::Reply{kBadRequest, QStringLiteral("no such classroom"), {}};
    // Two notifications go out for one switch: the camera position, and the attendance change that
    // carries the same source.
    PushCameraPosition(uuid, source);
    QJsonObject push = Attend(uuid, kCameraChanged);
    push.insert(QStringLiteral("VideoSource"), source);
    PushAttend(push);
    return BoxSimulator::Reply{};
}

// Makes a member the acting master or ends that role. The room's own master is refused, since it
// already leads and is not in the list edited here.
BoxSimulator::Reply BoxOnlineRoom::SetMaster(const QJsonObject& request) {
    const QString uuid = request.value(QStringLiteral("UserId")).toString();
    // Any Type other than 1, a missing one included, ends the role.
    const bool become = request.value(QStringLiteral("Type")).toInt() == kBecomeMaster;
    const QJsonObject member = Member(uuid);
    if (member.isEmpty() || member.value(QStringLiteral("LessonIdentityType")).toInt() == kMaster)
        return BoxSimulator::Reply{kBadRequest, QStringLiteral("no such member classroom"), {}};
    QJsonArray slaves = m_room.value(QStringLiteral("SlaveClasses")).toArray();
    // Goes through all members, not just the one asked for: giving the role to member 2 returns
    // member 1 to a plain member, so two do not hold it at once. Ending it resets everybody.
    for (int i = 0; i < slaves.size(); ++i) {
        QJsonObject m = slaves.at(i).toObject();
        const bool it = m.value(QStringLiteral("EduUuid")).toString() == uuid;
        m.insert(QStringLiteral("LessonIdentityType"), it && become ? kActingMaster : kMember);
        // The acting master speaks.
        if (it && become) m.insert(QStringLiteral("MicStatus"), 1);
        slaves.replace(i, m);
    }
    m_room.insert(QStringLiteral("SlaveClasses"), slaves);
    Publish();
    QJsonObject push = Attend(uuid, become ? kMasterChanged : kMasterEnded);
    push.insert(QStringLiteral("LessonIdentityType"), become ? kActingMaster : kMember);
    // Read back from the room after the edit: a new acting master reports 1, while one whose role
    // ends reports the microphone as it was left, since ending the role does not close it.
    push.insert(QStringLiteral("MicStatus"), Member(uuid).value(QStringLiteral("MicStatus")).toInt());
    PushAttend(push);
    return BoxSimulator::Reply{};
}

// Gives a classroom, the master included, a remark name. An empty one is accepted and clears
// AliasName; the length is checked before the room is touched.
BoxSimulator::Reply BoxOnlineRoom::MemberUpdate(const QJsonObject& request) {
    const QString uuid = request.value(QStringLiteral("UserId")).toString();
    const QString remark = request.value(QStringLiteral("RemarkName")).toString();
    if (remark.size() > kMaxRemark) return BoxSimulator::Reply{kBadRequest, QStringLiteral("remark too long"), {}};
    if (!Change(uuid, [remark](QJsonObject& m) { m.insert(QStringLiteral("AliasName"), remark); }))
        return BoxSimulator::Reply{kBadRequest, QStringLiteral("no such classroom"), {}};
    QJsonObject push = Attend(uuid, kAliasChanged);
    push.insert(QStringLiteral("AliasName"), remark);
    PushAttend(push);
    return BoxSimulator::Reply{};
}

// The box is the parent and deletes the object, so the pointer need not be kept; Of() finds it
// again.
void InstallOnlineRoomBehaviour(BoxSimulator* box) { new BoxOnlineRoom(box); }

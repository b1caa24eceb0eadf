/*
 * Keeps the lesson's student list and answers the sign-in requests from it. Sign-ins, sign-outs
 * and device changes update the stored record first and then go out as pushes, so a later list
 * request agrees with what was pushed. Requests for an unknown student are refused, while the
 * direct SignIn and SignOut calls push a made-up record for one. A request to stop the class is
 * answered first and lowers the classroom status afterwards.
 */
#include "BoxSignIn.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>

#include "BoxClassroom.h"

namespace {
const QString kSigninPush = QStringLiteral("HDKTSigninUpdateNotify");
const QString kDevicePush = QStringLiteral("HDKTStudentDeviceUpdateNotify");
constexpr int kMaxViewCommands = 1000;  // ours

// Subscribers find the record under "Data", beside a mark that the list answer of HDKTSignin does
// not carry.
QJsonObject Pushed(const QJsonObject& record) {
    return QJsonObject{{"Pushed", true}, {"Data", record}};
}
}  // namespace

BoxSignIn::BoxSignIn(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxSignIn"));
    box->SetHandler(QStringLiteral("HDKTSignin"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", m_students}}};
    });
    box->SetHandler(QStringLiteral("HDKTSigninUpdate"), [this](const QJsonObject& r) { return SigninUpdate(r); });
    box->SetHandler(QStringLiteral("HDKTStudentDeviceUpdate"), [this](const QJsonObject& r) { return DeviceUpdate(r); });
    box->SetHandler(QStringLiteral("HDKTSigninViewShow"), [this](const QJsonObject& r) {
        // Once the list is full, further commands are dropped but still answered with success.
        if (m_viewCommands.size() < kMaxViewCommands) m_viewCommands << r.value(QStringLiteral("Data")).toObject();
        return BoxSimulator::Reply{};
    });
    box->SetHandler(QStringLiteral("HDKTStopClass"), [this](const QJsonObject&) {
        // The classroom is also the timer's context, so the call is dropped if the classroom is
        // destroyed first. Without a classroom only the counter rises.
        ++m_stops;
        // The answer goes out first, then the lesson's end reaches the subscribers.
        if (BoxClassroom* classroom = BoxClassroom::Of(m_box))
            QTimer::singleShot(0, classroom, [classroom] { classroom->SetHDKTStatus(0); });
        return BoxSimulator::Reply{};
    });
}

BoxSignIn* BoxSignIn::Of(BoxSimulator* box) {
    return box->findChild<BoxSignIn*>(QStringLiteral("BoxSignIn"), Qt::FindDirectChildrenOnly);
}

// Replaces the list; entries past the first kMaxStudents are left out.
void BoxSignIn::SetStudents(const QJsonArray& students) {
    m_students = QJsonArray();
    for (int i = 0; i < students.size() && i < kMaxStudents; ++i) m_students.append(students.at(i));
}

// Finds the first record with this id, or gives -1. A record without an id reads as an empty text,
// so an empty id matches it.
int BoxSignIn::IndexOf(const QString& id) const {
    for (int i = 0; i < m_students.size(); ++i) {
        if (m_students.at(i).toObject().value(QStringLiteral("StudentAccountId")).toString() == id) return i;
    }
    return -1;
}

QJsonObject BoxSignIn::Student(const QString& id) const {
    const int i = IndexOf(id);
    return i < 0 ? QJsonObject() : m_students.at(i).toObject();
}

QJsonObject BoxSignIn::MakeStudent(const QString& id, const QString& classId, const QString& roll, qint64 signedAt) {
    return QJsonObject{{"StudentAccountId", id},
                       {"StudentName", QStringLiteral("Student %1").arg(id)},
                       {"ClassId", classId},
                       {"ClassrollNumber", roll},
                       {"DeviceType", kDeviceClicker},
                       {"ScSigninDatetime", signedAt},
                       {"StudentAccountType", 1}};
}

// Stamps the present time in milliseconds on the student's record and pushes it.
void BoxSignIn::SignIn(const QString& id, int updateMark) {
    const int i = IndexOf(id);
    QJsonObject s = i < 0 ? MakeStudent(id, QString()) : m_students.at(i).toObject();
    s.insert(QStringLiteral("ScSigninDatetime"), QDateTime::currentMSecsSinceEpoch());
    // The list is updated before the two marks are added, so they travel in the push only and
    // never enter the stored record.
    if (i >= 0) m_students.replace(i, s);
    s.insert(QStringLiteral("UpdateFlag"), updateMark);
    s.insert(QStringLiteral("SignoutFlag"), 0);
    m_box->Push(kSigninPush, Pushed(s));
}

// Time 0 stands for not signed in. SignoutFlag 1 sets this push apart from a sign-in, which uses
// the same push name.
void BoxSignIn::SignOut(const QString& id) {
    const int i = IndexOf(id);
    QJsonObject s = i < 0 ? MakeStudent(id, QString()) : m_students.at(i).toObject();
    s.insert(QStringLiteral("ScSigninDatetime"), 0);
    if (i >= 0) m_students.replace(i, s);
    s.insert(QStringLiteral("UpdateFlag"), 1);
    s.insert(QStringLiteral("SignoutFlag"), 1);
    m_box->Push(kSigninPush, Pushed(s));
}

void BoxSignIn::PushSignInRecord(const QJsonObject& record) { m_box->Push(kSigninPush, Pushed(record)); }

// A student already listed keeps the stored record, and the given one is not merged in. Adding
// comes before SignIn so that the push carries the given fields; with a full list a made-up record
// is pushed instead.
void BoxSignIn::AddSignedIn(const QJsonObject& student) {
    if (m_students.size() < kMaxStudents && IndexOf(student.value(QStringLiteral("StudentAccountId")).toString()) < 0)
        m_students.append(student);
    SignIn(student.value(QStringLiteral("StudentAccountId")).toString());
}

// Flag 1 signs in; any other value, or none, signs out. The push is sent from inside the handler,
// before the request's own answer is written.
BoxSimulator::Reply BoxSignIn::SigninUpdate(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    const QString id = data.value(QStringLiteral("StudentAccountId")).toString();
    if (IndexOf(id) < 0) return {kResultNoStudent, QStringLiteral("no such student"), {}};
    if (data.value(QStringLiteral("Flag")).toInt() == 1) {
        SignIn(id);
    } else {
        SignOut(id);
    }
    return {};
}

// Checks the device before touching the list, so a refused change alters nothing and pushes
// nothing.
BoxSimulator::Reply BoxSignIn::DeviceUpdate(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    const QString id = data.value(QStringLiteral("StudentAccountId")).toString();
    const QString device = data.value(QStringLiteral("DeviceId")).toString();
    const int type = data.value(QStringLiteral("DeviceType")).toInt();
    const int i = IndexOf(id);
    if (i < 0) return {kResultNoStudent, QStringLiteral("no such student"), {}};
    QJsonObject s = m_students.at(i).toObject();
    if (type == kDeviceClicker) {
        // The pattern limits the length and the range test excludes zero: "7" and "007" pass and
        // are stored as written, "000" fails the range and "1000" the pattern.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        if (!digits.match(device).hasMatch() || device.toInt() < 1 || device.toInt() > kMaxClickerNo)
            return {kResultBadRequest, QStringLiteral("bad clicker number"), {}};
        s.insert(QStringLiteral("ClickerNo"), device);
    } else if (type == kDeviceTablet) {
        if (device.isEmpty() || device.size() > kMaxTabletIdLength)
            return {kResultBadRequest, QStringLiteral("bad tablet number"), {}};
        s.insert(QStringLiteral("TabletNo"), device);
    } else {
        return {kResultBadRequest, QStringLiteral("bad device type"), {}};
    }
    // DeviceType names the device set last. The number of the other kind stays in the record.
    s.insert(QStringLiteral("DeviceType"), type);
    m_students.replace(i, s);
    m_box->Push(kDevicePush, Pushed(s));
    return {};
}

void InstallSignInBehaviour(BoxSimulator* box) { new BoxSignIn(box); }

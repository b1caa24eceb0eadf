#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include "BoxSimulator.h"

// The box's sign-in: the list of the lesson's students (HDKTSigninStudentData's fields: roll
// numbers, classes, photos as Base64 or as file-service addresses, clickers and tablets, sign-in
// times), the sign-in and sign-out pushes with their marks, device changes echoed as pushes, the
// sign-in screen's view commands and the stop of the class (the classroom status falls to 0).
class BoxSignIn : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxStudents = 2000;       // ours: a large school's lesson
    static constexpr int kMaxClickerNo = 999;
    static constexpr int kMaxTabletIdLength = 32;
    static constexpr int kResultBadRequest = 1;
    static constexpr int kResultNoStudent = 2;
    static constexpr int kDeviceClicker = 1;
    static constexpr int kDeviceTablet = 2;

    explicit BoxSignIn(BoxSimulator* box);
    static BoxSignIn* Of(BoxSimulator* box);

    // The list the sign-in request answers (at most kMaxStudents are kept).
    void SetStudents(const QJsonArray& students);
    QJsonArray Students() const { return m_students; }
    QJsonObject Student(const QString& id) const;
    // A student record; signedAt 0: not signed in.
    static QJsonObject MakeStudent(const QString& id, const QString& classId, const QString& roll = QString(),
                                   qint64 signedAt = 0);

    // Pushes as the box sends them: the student signs in (updateMark as given) or out. A student
    // not in the list is pushed as given (the list keeps only students it knows).
    void SignIn(const QString& id, int updateMark = 1);
    void SignOut(const QString& id);
    // Sends this record as a sign-in push, as it stands.
    void PushSignInRecord(const QJsonObject& record);
    // A new student signs in: joins the list and is pushed with update mark 1.
    void AddSignedIn(const QJsonObject& student);

    // The view commands received ({OperatingFlag, StartLessonFlag}), oldest first.
    QList<QJsonObject> ViewCommands() const { return m_viewCommands; }
    int StopRequests() const { return m_stops; }

private:
    BoxSimulator::Reply SigninUpdate(const QJsonObject& request);
    BoxSimulator::Reply DeviceUpdate(const QJsonObject& request);
    int IndexOf(const QString& id) const;

    BoxSimulator* m_box = nullptr;
    QJsonArray m_students;
    QList<QJsonObject> m_viewCommands;
    int m_stops = 0;
};

void InstallSignInBehaviour(BoxSimulator* box);

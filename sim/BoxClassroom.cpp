/*
 * Answers the box's lesson, question, account and online class requests from state held in one
 * BoxClassroom object, and pushes changes to the box's subscribers. The constructor registers the
 * handlers on the BoxSimulator; they read the members at the moment a request comes, so whatever a
 * setter stored last is what the next answer carries. A status change is stored, then shown on the
 * card, then pushed. The lesson header also feeds the card, through its start time and teacher,
 * and is best set before the status that starts the lesson.
 */
#include "BoxClassroom.h"

#include <QDateTime>

namespace {
constexpr int kResultBadRequest = 1;
constexpr int kResultNoQuestion = 2;
// Question types 0 to 9 are accepted, this one included; StartQuestion turns a missing type into
// -1, which falls below the range.
constexpr int kLastQuestionType = 9;
constexpr int kMasterClassroom = 1;
constexpr int kMemberClassroom = 2;

QJsonObject Pushed(const QJsonObject& data) {
    QJsonObject out = data;
    out.insert(QStringLiteral("Pushed"), true);
    return out;
}

// The answer to a subscription has the same nesting as the payload of PushStatus, but Passive is
// fixed to false and there is no Pushed mark.
QJsonObject StatusAnswer(int status) {
    return QJsonObject{{"Status", QJsonObject{{"Status", status}, {"Passive", false}}}};
}

QJsonObject Member(const QString& uuid, int identity, const QString& teacherId) {
    const QJsonObject cls{{"ClassId", QStringLiteral("class-%1").arg(uuid)},
                          {"ClassName", QStringLiteral("Class of %1").arg(uuid)}};
    return QJsonObject{{"EduUuid", uuid},
                       {"LessonIdentityType", identity},
                       {"ClassList", QJsonArray{cls}},
                       {"Status", 1},
                       {"AliasName", uuid},
                       {"ShowName", uuid},
                       {"TeacherAccountId", teacherId}};
}
}  // namespace

BoxClassroom::BoxClassroom(BoxSimulator* box) : QObject(box), m_box(box) {
    // Of finds the object by this name, so the two strings must stay the same.
    setObjectName(QStringLiteral("BoxClassroom"));
    // The card's "class time" goes on while a lesson runs, as the box's own clock does.
    auto* cardClock = new QTimer(this);
    cardClock->setInterval(kCardClockMs);
    connect(cardClock, &QTimer::timeout, this, [this] { UpdateCard(); });
    cardClock->start();
    box->SetHandler(QStringLiteral("HDKTLessonHeader"), [this](const QJsonObject&) {
        // A lesson started by the box itself runs on its clock: its time is how long it has run.
        QJsonObject header = m_header;
        // take works on the copy: the start time stays out of the answer, while m_header keeps it
        // for UpdateCard. A header without it is answered just as it was set.
        const QJsonValue started = header.take(QStringLiteral("StartedAtMs"));
        if (!started.isUndefined()) {
            const qint64 ran = QDateTime::currentMSecsSinceEpoch() - qint64(started.toDouble());
            // A start time in the future gives 0, not a negative lesson time.
            header.insert(QStringLiteral("LessonTime"), double(qMax<qint64>(0, ran)));
        }
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", header}}};
    });
    box->SetHandler(QStringLiteral("OLCRGetCourseInClass"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{
            0, QString(), QJsonObject{{"Room", m_room}, {"InClassStatus", QJsonObject{{"Status", m_olcrStatus}}}}};
    });
    box->SetHandler(QStringLiteral("HDKTStartQuestion"), [this](const QJsonObject& r) { return StartQuestion(r); });
    connect(box, &BoxSimulator::announced, this, &BoxClassroom::UpdateCard);
    box->SetHandler(QStringLiteral("HDKTLessonQuestion"), [this](const QJsonObject&) {
        if (m_question.isEmpty()) return BoxSimulator::Reply{kResultNoQuestion, QStringLiteral("no question"), {}};
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", m_question}}};
    });
    box->SetHandler(QStringLiteral("HDKTSyncAccount"), [this](const QJsonObject& r) { return SyncAccount(r); });
    // A new subscriber learns the statuses as they stand (a program back from stand-by or a restart).
    box->SetSubscribeHandler(QStringLiteral("HDKTClassroomStatusNotify"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), StatusAnswer(m_hdktStatus)};
    });
    box->SetSubscribeHandler(QStringLiteral("OLCRClassroomStatusNotify"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), StatusAnswer(m_olcrStatus)};
    });
    box->SetHandler(QStringLiteral("OLCRLogout"), [](const QJsonObject&) { return BoxSimulator::Reply{}; });
    // Only the type is checked: DurationSecond must be a JSON number, so "600" as a string is
    // refused. The value is not kept.
    box->SetHandler(QStringLiteral("OLCRDelayCourse"), [](const QJsonObject& r) {
        if (!r.value(QStringLiteral("DurationSecond")).isDouble())
            return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no duration"), {}};
        return BoxSimulator::Reply{};
    });
}

// Returns null when InstallClassroomBehaviour has not run for this box.
BoxClassroom* BoxClassroom::Of(BoxSimulator* box) {
    return box->findChild<BoxClassroom*>(QStringLiteral("BoxClassroom"), Qt::FindDirectChildrenOnly);
}

// The status is stored first, because UpdateCard and the subscribe handler both read the member.
void BoxClassroom::SetHDKTStatus(int status, bool passive) {
    m_hdktStatus = status;
    UpdateCard();
    PushStatus(QStringLiteral("HDKTClassroomStatusNotify"), status, passive);
}

void BoxClassroom::SetOLCRStatus(int status, bool passive) {
    m_olcrStatus = status;
    UpdateCard();
    PushStatus(QStringLiteral("OLCRClassroomStatusNotify"), status, passive);
}

// Runs on a status change, on the box's announced signal and on the card timer. SetLessonHeader
// does not call it, so a header set during a lesson reaches the card at the next of these.
void BoxClassroom::UpdateCard() {
    const BoxSimulator::Options& options = m_box->GetOptions();
    // The comparison is "at least", so a running question (5) counts as a lesson just as status 2
    // does; either classroom is enough.
    const bool lesson = m_hdktStatus >= kStatusLesson || m_olcrStatus >= kOnlineClassRunning;
    // Only bit 1 changes, the other bits of the card's status are kept: 5 becomes 7 when a lesson
    // starts, and 7 becomes 5 when it ends.
    const int status = lesson ? options.status | kCardLessonRunning : options.status & ~kCardLessonRunning;
    QString duration = options.durationString;
    const QJsonValue started = m_header.value(QStringLiteral("StartedAtMs"));
    if (lesson && started.isDouble()) {
        // Whole minutes, rounded down: 4530000 ms is 75 minutes, shown as "01:15".
        const qint64 minutes = qMax<qint64>(0, QDateTime::currentMSecsSinceEpoch() - qint64(started.toDouble())) / 60000;
        duration = QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    if (status != options.status || duration != options.durationString) m_box->SetCardStatus(status, duration);
    // A cloud teacher's lesson carries the teacher on the card, as a box announces it: the teacher
    // finds the own lesson again after stand-by.
    const bool cloudTeacher = lesson && m_header.value(QStringLiteral("TeacherAccountType")).toInt() == kCloudTeacher;
    // Without a cloud teacher's lesson the fields are emptied and the kind is 0, so the teacher
    // does not stay on the card after the lesson.
    m_box->SetCardTeacher(cloudTeacher ? m_header.value(QStringLiteral("ClassTeacherId")).toString() : QString(),
                          cloudTeacher ? m_header.value(QStringLiteral("TeacherName")).toString() : QString(),
                          cloudTeacher ? kCloudTeacher : 0);
}

void BoxClassroom::PushStatus(const QString& api, int status, bool passive) {
    m_box->Push(api, Pushed(QJsonObject{{"Status", QJsonObject{{"Status", status}, {"Passive", passive}}}}));
}

// With memberCount 2, MemberList holds master, member-1 and member-2, and SlaveClasses only the
// last two. A count of 0 leaves the master alone.
QJsonObject BoxClassroom::MakeRoom(const QString& teacherId, int memberCount) {
    QJsonArray members{Member(QStringLiteral("master"), kMasterClassroom, teacherId)};
    QJsonArray slaves;
    for (int i = 1; i <= memberCount; ++i) {
        const QJsonObject m = Member(QStringLiteral("member-%1").arg(i), kMemberClassroom, QString());
        members.append(m);
        slaves.append(m);
    }
    return QJsonObject{{"MemberList", members}, {"SlaveClasses", slaves}};
}

// There is one answer record even without students; its StudentAnswers is then empty. The id comes
// from the type, so two questions of one type share it unless the caller replaces it.
QJsonObject BoxClassroom::MakeQuestion(int type, int currentStatus, const QStringList& students) {
    QJsonArray answers;
    for (const QString& s : students) {
        answers.append(QJsonObject{{"StudentAccountId", s},
                                   {"StudentName", s},
                                   {"EduUuid", QStringLiteral("master")},
                                   {"ClassId", QStringLiteral("class-master")},
                                   {"AnswerItemList", QJsonArray{QStringLiteral("A")}}});
    }
    return QJsonObject{{"LessonQuestionId", QStringLiteral("question-%1").arg(type)},
                       {"QuestionType", type},
                       {"CurrentStatus", currentStatus},
                       {"AnswerRecords", QJsonArray{QJsonObject{{"StudentAnswers", answers}}}}};
}

BoxSimulator::Reply BoxClassroom::StartQuestion(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    const int type = data.value(QStringLiteral("QuestionType")).toInt(-1);
    const int stems = data.value(QStringLiteral("StemItemCount")).toInt();
    // A missing StemItemCount reads as 0 and passes; 26 passes and 27 is refused. A refused
    // request leaves the running question and the counter as they were.
    if (type < 0 || type > kLastQuestionType || stems < 0 || stems > kMaxStemItems) {
        return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no such question"), {}};
    }
    ++m_questionsStarted;
    m_question = MakeQuestion(type, kQuestionNew);
    // Replaces the id made from the type with the running number, so that two questions of the
    // same type started in a row differ.
    m_question.insert(QStringLiteral("LessonQuestionId"), QStringLiteral("question-%1").arg(m_questionsStarted));
    // Inserting an undefined value adds no key, so a field missing from the request is missing
    // from the question too.
    m_question.insert(QStringLiteral("InteractiveLessonId"), data.value(QStringLiteral("InteractiveLessonId")));
    m_question.insert(QStringLiteral("StemItemCount"), stems);
    m_question.insert(QStringLiteral("VoteExt"), data.value(QStringLiteral("VoteExt")));
    // Comes last: the question must be complete before subscribers hear of the status and ask for
    // it.
    SetHDKTStatus(kStatusQuestion);
    return BoxSimulator::Reply{};
}

BoxSimulator::Reply BoxClassroom::SyncAccount(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    // Kept before the size check, so LastSync also shows a request that was refused.
    m_lastSync = data;
    const QString userName = data.value(QStringLiteral("UserName")).toString();
    // An account given an empty list of its own gets that empty list; the common model serves only
    // names that were never set.
    const QJsonArray list = m_accountModels.value(userName, m_classModel);
    if (list.size() > kMaxClassModels) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("too many"), {}};
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"ClassModelList", list}}};
}

void BoxClassroom::PushRemainingTime(int seconds) {
    m_box->Push(QStringLiteral("OLCRRemainingTimeNotify"),
                Pushed(QJsonObject{{"Data", QJsonObject{{"RemainingSecond", seconds}}}}));
}

void BoxClassroom::PushNetworkType(int type) {
    m_box->Push(QStringLiteral("OLCRNetworkTypeChangedNotify"),
                Pushed(QJsonObject{{"Data", QJsonObject{{"NetworkType", type}}}}));
}

void BoxClassroom::PushAttendClassStatus() { m_box->Push(QStringLiteral("OLCRAttendClassStatusNotify"), Pushed({})); }

void BoxClassroom::PushUnauthorized() { m_box->Push(QStringLiteral("OLCRUnauthorizedNotify"), Pushed({})); }

// The box is the QObject parent and deletes the classroom, so nobody else may. The handlers
// capture the object's pointer and need it to live as long as they can be called.
void InstallClassroomBehaviour(BoxSimulator* box) { new BoxClassroom(box); }

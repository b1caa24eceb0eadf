/*
 * Plays one school class through a lesson in answer to the simulator's traffic. Details of a
 * request are noted when it arrives, and the lesson moves on when its answer reports success,
 * since the answer signal carries just the call's name and result. From there timers take over:
 * the teacher becomes known, sign-in opens, students sign in one after another and then answer the
 * running question. The order in which they signed in decides who answers next and what they say.
 * Ending the lesson stops the timers and puts the class back to its starting state.
 */
#include "BoxLesson.h"

#include <QDateTime>
#include <QPoint>

#include "BoxClassroom.h"
#include "BoxQuestions.h"
#include "BoxSignIn.h"
#include "BoxWriteBoard.h"
#include "SchoolDay.h"

namespace {
// The numbers must keep rising with the lesson's progress, because the code compares them with
// "less than" to avoid moving a lesson backwards.
constexpr int kStatusNone = 0;
constexpr int kStatusTeacherKnown = 1;
constexpr int kStatusLesson = 2;
constexpr int kStatusSignIn = 3;
constexpr int kStatusInClass = 4;
constexpr int kStartNewLessonRelogin = 3;
constexpr int kVisitor = 3;
constexpr int kOperationRedo = 4;
constexpr int kDefaultStems = 4;
constexpr int kMaxLetters = 6;  // options "A" to "F"
// With 10 students signed in, successive picks take positions 0, 7, 4, 1, 8 and so on, reaching
// everybody before one repeats. That holds while the number signed in is no multiple of 7.
constexpr int kPickStride = 7;  // each pick names another student of the class
// The class's first students by roll number.
QString NameOf(int i) { return school_day::kStudents.at(i % BoxLesson::kClassSize); }
// Which option each student picks: most agree, a few do not, so that the bars differ.
const char kChoices[] = "ABBCBADBCBAB";

// Compared directly with the QuestionType number of a question, so the order is fixed: kSingle is
// 1, kRandomPick 5, kShort 9. A new type belongs at the end.
enum QuestionType { kSingle = 1, kMultiple, kTrueFalse, kNumber, kRandomPick, kRushAnswer, kVote, kWriteBoard, kShort };

// Counts from zero and pads to two digits: 0 gives "s01", 11 gives "s12".
QString StudentId(int i) { return QStringLiteral("s%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

// Folds the student's letter in kChoices into the options on offer. Student 3 has C: with four
// options that stays "C" (2 % 4), with two it becomes "A" (2 % 2). The number of options is held
// between 1 and kMaxLetters, so the division never meets zero. kChoices has twelve letters, so
// kClassSize may not grow past twelve without more of them.
QString Letter(int i, int stems) {
    const int count = qBound(1, stems, kMaxLetters);
    const int pick = (kChoices[i % BoxLesson::kClassSize] - 'A') % count;
    return QString(QChar('A' + pick));
}
}  // namespace

BoxLesson::BoxLesson(BoxSimulator* box, const Timing& timing) : QObject(box), m_box(box), m_timing(timing) {
    // Of() finds the object by this name among the box's direct children, so name and parent have
    // to stay as they are.
    setObjectName(QStringLiteral("BoxLesson"));
    QJsonArray signIn;
    QJsonArray roster;
    for (int i = 0; i < kClassSize; ++i) {
        const QString id = StudentId(i);
        const QString name = NameOf(i);
        QJsonObject student = BoxSignIn::MakeStudent(id, ClassId(), school_day::RollNumber(i));
        student.insert(QStringLiteral("StudentName"), name);
        signIn.append(student);
        roster.append(BoxWriteBoard::MakeStudent(id, name, ClassId(), QStringLiteral("tablet-%1").arg(i + 1)));
        // Kept as first built, so that EndLesson can hand the same list to BoxSignIn again.
        m_students.append(student);
    }
    // Helpers not attached to the box at this moment are passed over, so they have to be there
    // first to receive the class.
    if (auto* s = BoxSignIn::Of(box)) s->SetStudents(signIn);
    if (auto* w = BoxWriteBoard::Of(box)) w->SetStudents(roster);
    if (auto* c = BoxClassroom::Of(box)) {
        const QJsonObject info{{"ClassId", ClassId()},         {"ClassName", school_day::kClassName},
                               {"GradeName", school_day::kGrade}, {"SchoolId", "school-1"},
                               {"StudentCount", kClassSize}};
        c->SetClassModel(QJsonArray{QJsonObject{{"ClassId", ClassId()},
                                                {"CourseId", "course-geography"},
                                                {"CourseName", school_day::kSubject},
                                                {"EduClassInfo", info}}});
    }
    // The two delays fire once per start; the sign-in and answer timers repeat until their own
    // slot or the end of the lesson stops them.
    m_teacherDelay.setSingleShot(true);
    connect(&m_teacherDelay, &QTimer::timeout, this, &BoxLesson::ApplyTeacher);
    m_signInDelay.setSingleShot(true);
    connect(&m_signInDelay, &QTimer::timeout, this, &BoxLesson::OpenSignIn);
    connect(&m_signInTimer, &QTimer::timeout, this, &BoxLesson::SignInNext);
    connect(&m_answerTimer, &QTimer::timeout, this, &BoxLesson::AnswerNext);
    connect(box, &BoxSimulator::requestReceived, this, &BoxLesson::OnRequest);
    connect(box, &BoxSimulator::answerSent, this, &BoxLesson::OnAnswer);
    connect(box, &BoxSimulator::pushSent, this, &BoxLesson::OnPush);
}

// Gives null when the box has no BoxLesson.
BoxLesson* BoxLesson::Of(BoxSimulator* box) {
    return box->findChild<BoxLesson*>(QStringLiteral("BoxLesson"), Qt::FindDirectChildrenOnly);
}

QString BoxLesson::ClassId() { return QStringLiteral("class-8b"); }

void BoxLesson::OnRequest(const QString& api, const QJsonObject& data) {
    const QJsonObject record = data.value(QStringLiteral("Data")).toObject();
    if (api == QLatin1String("HDKTSyncAccount")) {
        TakeTeacher(record);
    } else if (api == QLatin1String("HDKTEnterCourse")) {
        // A course entered at once still has its teacher (the course's start moves the status on).
        if (m_teacherDelay.isActive() || m_teacherAwaitsHeader) ApplyTeacher();
        // Held until OnAnswer sees the call succeed; only then does StartLesson run.
        m_pendingEnter = record;
    } else if (api == QLatin1String("HDKTStartQuestion")) {
        TakeRollCall();
        // The random pick names one of the students who are here.
        const int type = record.value(QStringLiteral("QuestionType")).toInt();
        auto* board = BoxWriteBoard::Of(m_box);
        if (board && (type == kRandomPick || type == kRushAnswer) && !m_signedIn.isEmpty()) {
            // The counter goes on from question to question and is not reset between lessons, so a
            // new lesson does not begin with the same pick.
            board->SetPick(m_signedIn.at((m_picks++ * kPickStride) % m_signedIn.size()));
        }
    } else if (api == QLatin1String("HDKTSigninViewShow")) {
        // Both flags must be 1 for the answer to move the lesson into class; each new request
        // overwrites the earlier wish.
        m_enterPending = record.value(QStringLiteral("OperatingFlag")).toInt() == 1 &&
                         record.value(QStringLiteral("StartLessonFlag")).toInt() == 1;
    } else if (api == QLatin1String("Logout")) {
        m_endOnLogout = data.value(QStringLiteral("EndLesson")).toBool();
    } else if (api == QLatin1String("HDKTQuestionOperation")) {
        // Stop, cancel and finish end the answering; answering again starts it anew.
        m_redoPending = record.value(QStringLiteral("OperatingFlag")).toInt() == kOperationRedo;
        // Students who signed in since the question began are counted in for the new round.
        if (m_redoPending) TakeRollCall();
        if (!m_redoPending) m_answerTimer.stop();
    }
}

// A non-zero result leaves the lesson where it is, whatever OnRequest noted.
void BoxLesson::OnAnswer(const QString& api, int result) {
    if (result != 0) return;
    BoxClassroom* classroom = BoxClassroom::Of(m_box);
    if (!classroom) return;
    if (api == QLatin1String("HDKTSyncAccount")) {
        // A later synchronisation without an account leaves the teacher on the way as it is.
        if (m_teacher.isEmpty()) return;
        // A copy of its own, because every synchronisation empties m_teacher first, while the
        // coming teacher must last until applied.
        m_comingTeacher = m_teacher;
        if (m_box->GetOptions().teacherAfterHeader) {
            // A delay still running from an earlier synchronisation would otherwise show the
            // teacher before the header was asked for.
            m_teacherDelay.stop();
            m_teacherAwaitsHeader = true;
        } else {
            m_teacherDelay.start(m_timing.teacherKnownDelayMs);
        }
    } else if (api == QLatin1String("HDKTLessonHeader")) {
        // The header just sent was still empty of the coming teacher.
        if (m_teacherAwaitsHeader) ApplyTeacher();
    } else if (api == QLatin1String("HDKTEnterCourse")) {
        StartLesson(m_pendingEnter.value(QStringLiteral("IsTemp")).toInt() == 1);
    } else if (api == QLatin1String("HDKTSigninViewShow")) {
        const int status = classroom->HDKTStatus();
        // Entering from status 2 also cancels the opening of sign-in, so the sign-in timer does
        // not start; entering from status 3 leaves it running and students keep arriving during
        // class.
        if (m_enterPending && (status == kStatusLesson || status == kStatusSignIn)) {
            m_signInDelay.stop();
            classroom->SetHDKTStatus(kStatusInClass);
        }
    } else if (api == QLatin1String("HDKTStartQuestion")) {
        const QJsonObject question = classroom->Question();
        // AnswerNext compares this id with the current question to notice that another one has
        // taken its place.
        m_questionId = question.value(QStringLiteral("LessonQuestionId")).toString();
        m_answered.clear();
        const int type = question.value(QStringLiteral("QuestionType")).toInt();
        if (type != kRandomPick && type != kRushAnswer) m_answerTimer.start(m_timing.answerIntervalMs);
    } else if (api == QLatin1String("HDKTQuestionOperation")) {
        if (m_redoPending && !m_questionId.isEmpty()) {
            m_answered.clear();
            const int type = classroom->Question().value(QStringLiteral("QuestionType")).toInt();
            auto* board = BoxWriteBoard::Of(m_box);
            if (type == kRandomPick || type == kRushAnswer) {
                // Asked again: one more student is named, and the answering stops there as at first.
                if (!board || m_signedIn.isEmpty()) return;
                const QString student = m_signedIn.at((m_picks++ * kPickStride) % m_signedIn.size());
                // The id is captured so that a pick falling due after the question has changed is
                // dropped.
                const QString id = m_questionId;
                QTimer::singleShot(m_timing.answerIntervalMs, this, [this, student, id] {
                    auto* c = BoxClassroom::Of(m_box);
                    auto* b = BoxWriteBoard::Of(m_box);
                    if (c && b && c->Question().value(QStringLiteral("LessonQuestionId")).toString() == id) b->Pick(student);
                });
            } else {
                m_answerTimer.start(m_timing.answerIntervalMs);
            }
        }
    } else if (api == QLatin1String("HDKTStopClass")) {
        EndLesson();
    } else if (api == QLatin1String("Logout") && m_endOnLogout) {
        // The teacher's own logout ends the lesson; stand-by leaves it running for the return.
        m_endOnLogout = false;
        // EndLesson touches neither status, so both are put back here, and only where they differ.
        if (classroom->OLCRStatus() != kStatusNone) classroom->SetOLCRStatus(kStatusNone);
        if (classroom->HDKTStatus() != kStatusNone) classroom->SetHDKTStatus(kStatusNone);
        EndLesson();
    }
}

void BoxLesson::OnPush(const QString& api) {
    if (api != QLatin1String("HDKTStudentAnswerNotify")) return;
    const QJsonObject question = BoxClassroom::Of(m_box)->Question();
    const int type = question.value(QStringLiteral("QuestionType")).toInt();
    if (type != kRandomPick && type != kRushAnswer) return;
    // The student is named: nobody else answers, and the teacher may finish the question.
    const QString id = question.value(QStringLiteral("LessonQuestionId")).toString();
    // Put off to the next turn of the event loop, so that answering is not stopped in the middle
    // of the push being reported. The id is checked again because the question may have changed by
    // then.
    QTimer::singleShot(0, this, [this, id] {
        auto* questions = BoxQuestions::Of(m_box);
        if (questions && BoxClassroom::Of(m_box)->Question().value(QStringLiteral("LessonQuestionId")).toString() == id)
            questions->StopAnswering();
    });
}

// Leaves m_teacher empty when the request brings no usable account, which OnAnswer takes as
// nothing to do.
void BoxLesson::TakeTeacher(const QJsonObject& sync) {
    m_teacher = QJsonObject();
    if (sync.value(QStringLiteral("StartNewLesson")).toInt() == kStartNewLessonRelogin) return;
    const int type = sync.value(QStringLiteral("TeacherAccountType")).toInt();
    // A synchronisation without the account (a later one of the same teacher) changes nothing.
    const QString eduId = sync.value(QStringLiteral("EduId")).toString();
    // A visitor passes without an EduId and gets an empty ClassTeacherId; other account types need
    // one.
    if (type == 0 || (type != kVisitor && eduId.isEmpty())) return;
    const QString name = sync.value(QStringLiteral("Name")).toString();
    m_teacher = QJsonObject{{"ClassTeacherId", type == kVisitor ? QString() : eduId},
                            {"TeacherName", name.isEmpty() ? sync.value(QStringLiteral("UserName")).toString() : name},
                            {"TeacherAccountType", type}};
}

// Reached from the delay, from the header's answer or from entering a course, whichever comes
// first, so it cancels the other two waits.
void BoxLesson::ApplyTeacher() {
    m_teacherDelay.stop();
    m_teacherAwaitsHeader = false;
    BoxClassroom* classroom = BoxClassroom::Of(m_box);
    if (m_comingTeacher.isEmpty() || !classroom) return;
    // Once a lesson runs, its header keeps the teacher it has. Before that the teacher's fields
    // are merged in one by one and the other fields survive.
    if (classroom->HDKTStatus() < kStatusLesson) {
        QJsonObject header = classroom->LessonHeader();
        for (auto it = m_comingTeacher.begin(); it != m_comingTeacher.end(); ++it) header.insert(it.key(), it.value());
        classroom->SetLessonHeader(header);
    }
    if (classroom->HDKTStatus() == kStatusNone) classroom->SetHDKTStatus(kStatusTeacherKnown);
}

// Relies on OnAnswer having checked that the classroom exists.
void BoxLesson::StartLesson(bool temporary) {
    BoxClassroom* classroom = BoxClassroom::Of(m_box);
    ++m_lessons;
    // Builds on the present header, so the teacher put there by ApplyTeacher stays in it.
    QJsonObject header = classroom->LessonHeader();
    header.insert(QStringLiteral("LessonId"), QStringLiteral("lesson-%1").arg(m_lessons));
    header.insert(QStringLiteral("Name"),
                  temporary ? QStringLiteral("Temporary lesson") : school_day::kLesson);
    header.insert(QStringLiteral("SubjectName"), school_day::kSubject);
    // The first lesson carries kLessonNumber itself, the third kLessonNumber + 2.
    header.insert(QStringLiteral("InteractiveLessonNo"),
                  QString::number(school_day::kLessonNumber + m_lessons - 1));
    header.insert(QStringLiteral("TemporaryLesson"), temporary);
    header.insert(QStringLiteral("LessonTime"), 0);
    header.insert(QStringLiteral("StartedAtMs"), double(QDateTime::currentMSecsSinceEpoch()));
    header.insert(QStringLiteral("Type"), 0);
    header.insert(QStringLiteral("LessonMode"), 0);
    classroom->SetLessonHeader(header);
    // Only ever raises the status. If it is already past 2, OpenSignIn will find that and do
    // nothing.
    if (classroom->HDKTStatus() < kStatusLesson) classroom->SetHDKTStatus(kStatusLesson);
    m_signInDelay.start(m_timing.signInDelayMs);
}

// Reads BoxSignIn's own list instead of m_signedIn, so anyone with a sign-in time there counts. A
// missing time reads as 0 and means absent.
void BoxLesson::TakeRollCall() {
    auto* signIn = BoxSignIn::Of(m_box);
    auto* questions = BoxQuestions::Of(m_box);
    if (!signIn || !questions) return;
    QStringList here;
    for (const QJsonValue& s : signIn->Students()) {
        const QJsonObject student = s.toObject();
        if (student.value(QStringLiteral("ScSigninDatetime")).toDouble() != 0)
            here << student.value(QStringLiteral("StudentAccountId")).toString();
    }
    questions->SetPresent(here);
}

void BoxLesson::OpenSignIn() {
    BoxClassroom* classroom = BoxClassroom::Of(m_box);
    // The lesson may have ended or moved into class while the delay ran.
    if (classroom->HDKTStatus() != kStatusLesson) return;
    classroom->SetHDKTStatus(kStatusSignIn);
    m_signInTimer.start(m_timing.signInIntervalMs);
}

// Signs in one student per tick in roll order; the last kAbsent of the class stay away.
void BoxLesson::SignInNext() {
    auto* signIn = BoxSignIn::Of(m_box);
    if (!signIn || m_signedIn.size() >= kClassSize - kAbsent) {
        m_signInTimer.stop();
        return;
    }
    // The number already signed in is the next student's index, so position i of m_signedIn is
    // always StudentId(i). AnswerNext and Answer rely on this to match id, name and choice.
    const QString id = StudentId(m_signedIn.size());
    m_signedIn.append(id);
    signIn->SignIn(id);
}

// Each tick brings at most one accepted answer. A student whose answer is refused is passed over
// within the same tick and not tried again, since the id is marked before asking. When nobody is
// left the timer stops.
void BoxLesson::AnswerNext() {
    const QJsonObject question = BoxClassroom::Of(m_box)->Question();
    if (question.value(QStringLiteral("LessonQuestionId")).toString() != m_questionId) {
        m_answerTimer.stop();
        return;
    }
    const int type = question.value(QStringLiteral("QuestionType")).toInt();
    for (int i = 0; i < m_signedIn.size(); ++i) {
        const QString id = m_signedIn.at(i);
        if (m_answered.contains(id)) continue;
        m_answered.append(id);
        if (Answer(type, i, id)) return;
    }
    m_answerTimer.stop();
}

// True when the answer was accepted; false makes AnswerNext go on to the next student.
bool BoxLesson::Answer(int type, int index, const QString& studentId) {
    const QJsonObject question = BoxClassroom::Of(m_box)->Question();
    int stems = question.value(QStringLiteral("StemItemCount")).toInt();
    if (stems <= 0) stems = kDefaultStems;
    auto* questions = BoxQuestions::Of(m_box);
    auto* board = BoxWriteBoard::Of(m_box);
    if (!questions || !board) return false;
    switch (type) {
    case kSingle:
    case kVote:
        return questions->Answer(studentId, {Letter(index, stems)});
    // Takes the student's own letter and the next student's. With four options student 0 answers A
    // and B, while student 1 would get B twice and so sends it once.
    case kMultiple: {
        const QString first = Letter(index, stems);
        const QString second = Letter(index + 1, stems);
        return questions->Answer(studentId, first == second ? QStringList{first} : QStringList{first, second});
    }
    case kTrueFalse:
        // Students 2, 5, 8 and so on answer "0", the others "1".
        return questions->Answer(studentId, {index % 3 == 2 ? QStringLiteral("0") : QStringLiteral("1")});
    case kNumber:
        // Choice A gives 10, B 12, C 14 and D 16.
        return questions->Answer(studentId, {QString::number(10 + (kChoices[index % kClassSize] - 'A') * 2)});
    case kWriteBoard: {
        // A short tick of the student's own, below what the board already holds.
        QList<QPoint> tick;
        // For student 0 the x values run from 300 to 460, while y goes 850, 865, 880, then jumps
        // to 775 and on to 650. Each further student starts 60 to the right.
        for (int k = 0; k <= 8; ++k) tick.append(QPoint(300 + index * 60 + k * 20, 850 - (k < 3 ? -k * 15 : k * 25)));
        return board->Draw(studentId, tick);
    }
    case kShort:
        return board->AnswerText(studentId, QStringLiteral("%1 thinks it is %2.")
                                                .arg(NameOf(index))
                                                .arg(12 + index % 3));
    default:
        return false;  // random pick and rush answer name their student by themselves
    }
}

// Timers stop before the lists are cleared, so no later tick works on a lesson that is over. The
// lesson and pick counters are kept, which gives the next lesson a new id.
void BoxLesson::EndLesson() {
    m_teacherDelay.stop();
    m_teacherAwaitsHeader = false;
    m_comingTeacher = QJsonObject();
    m_signInDelay.stop();
    m_signInTimer.stop();
    m_answerTimer.stop();
    m_signedIn.clear();
    m_answered.clear();
    m_questionId.clear();
    m_teacher = QJsonObject();
    // The next lesson starts with nobody signed in and no header.
    if (auto* s = BoxSignIn::Of(m_box)) s->SetStudents(m_students);
    if (auto* c = BoxClassroom::Of(m_box)) c->SetLessonHeader(QJsonObject());
    if (auto* q = BoxQuestions::Of(m_box)) q->SetPresent(QStringList());
}

/*
 * Simulates the box's handling of questions in a running lesson: who has answered, in which round,
 * and what clients hear about it. The constructor registers request handlers with the simulator;
 * tests or other simulator code can also drive the same state through the public methods. The
 * question itself lives in the BoxClassroom, so a change here copies the JSON out with Question(),
 * edits the copy and hands it back with SetQuestion(), without which the edit is lost. The class
 * list, who is present and the selected member are held here. Pushes go out after the state is
 * stored, as they read their ids back from it.
 */
#include "BoxQuestions.h"

#include <QUrl>
#include <QUrlQuery>

#include "BoxClassroom.h"

namespace {
constexpr int kResultBadRequest = 1;
constexpr int kResultNoQuestion = 2;
constexpr int kOperationCancel = 2;
constexpr int kOperationFinish = 3;
constexpr int kOperationRedo = 4;
// A status of the lesson, not an operation; that it equals kOperationRedo is a coincidence, so the
// two must not be merged.
constexpr int kStatusInClass = 4;
// Operate accepts flags from 1 to this one, so it has to grow with any operation added above.
constexpr int kLastOperation = 4;
constexpr int kMaxResultViews = 1000;  // ours: what the log keeps
const QString kId = QStringLiteral("StudentAccountId");
const QString kItems = QStringLiteral("AnswerItemList");
const QString kRecords = QStringLiteral("AnswerRecords");
const QString kAnswers = QStringLiteral("StudentAnswers");
const QString kQuestionId = QStringLiteral("LessonQuestionId");

// The envelope that tells a message the box sends unasked from a reply to a request.
QJsonObject Pushed(const QJsonObject& data) { return QJsonObject{{"Pushed", true}, {"Data", data}}; }

// A field the question lacks comes out as undefined, which QJsonObject leaves out, so an empty
// question gives an empty object rather than empty ids.
QJsonObject Ids(const QJsonObject& question) {
    return QJsonObject{{"InteractiveLessonId", question.value(QStringLiteral("InteractiveLessonId"))},
                       {"InteractiveQuestionId", question.value(kQuestionId)}};
}
}  // namespace

// The box becomes the parent and so deletes this object; the object name is what Of() searches
// for. Handlers look the classroom up at each request instead of keeping a pointer, so it may be
// installed after this object.
BoxQuestions::BoxQuestions(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxQuestions"));
    box->SetHandler(QStringLiteral("HDKTStartQuestion"), [this](const QJsonObject& r) {
        BoxClassroom* classroom = BoxClassroom::Of(m_box);
        if (!classroom) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no classroom"), {}};
        const BoxSimulator::Reply reply = classroom->StartQuestion(r);
        // Only a question that really started gets its first round filled; after a refusal the
        // stored question stays as it was.
        if (reply.result == 0) FillLatestRecord();
        return reply;
    });
    box->SetHandler(QStringLiteral("HDKTQuestionOperation"), [this](const QJsonObject& r) { return Operate(r); });
    box->SetHandler(QStringLiteral("HDKTQuestionResultViewShow"), [this](const QJsonObject& r) {
        const int flag = r.value(QStringLiteral("Data")).toObject().value(QStringLiteral("OperatingFlag")).toInt();
        // A missing or non-numeric flag reads as 0 and is refused here too.
        if (flag != 1 && flag != 3) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no such view"), {}};
        // Once the log is full the request still succeeds; it is just no longer noted.
        if (m_resultViews.size() < kMaxResultViews) m_resultViews << flag;
        return BoxSimulator::Reply{};
    });
    box->SetHandler(QStringLiteral("HDKTStemCountUpdate"), [this](const QJsonObject& r) { return UpdateStemCount(r); });
    box->SetHandler(QStringLiteral("HDKTRightAnswerUpdate"),
                    [this](const QJsonObject& r) { return UpdateRightAnswer(r); });
    box->SetHandler(QStringLiteral("OLCRMemberSelectGet"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", QJsonObject{{"EduUuid", m_selectedMember}}}}};
    });
    box->SetHandler(QStringLiteral("OLCRMemberSelectSet"), [this](const QJsonObject& r) {
        // Unlike the question requests, this one carries its fields at the top level, not under
        // Data.
        if (r.value(QStringLiteral("EduUuidFlag")).toInt() != 1)
            return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no member"), {}};
        m_selectedMember = r.value(QStringLiteral("EduUuid")).toString();
        PushMemberSelect(m_selectedMember);
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", QJsonObject{{"EduUuid", m_selectedMember}}}}};
    });
}

// Null when InstallQuestionsBehaviour has not run for this box.
BoxQuestions* BoxQuestions::Of(BoxSimulator* box) {
    return box->findChild<BoxQuestions*>(QStringLiteral("BoxQuestions"), Qt::FindDirectChildrenOnly);
}

// A new student starts with an empty answer list, which is how the records show someone who has
// not answered.
QJsonObject BoxQuestions::MakeStudent(const QString& id, const QString& name, const QString& eduUuid,
                                      const QString& classId) {
    return QJsonObject{{kId, id},          {"StudentName", name}, {"EduUuid", eduUuid},
                       {"ClassId", classId}, {kItems, QJsonArray()}, {"TerminalType", 3},
                       {"UserNumber", 1}};
}

// Replaces the whole class. Entries that are not objects are skipped and do not count towards
// kMaxStudents. Picture addresses set earlier go with the old list, so SetStudentPicture belongs
// after this call.
void BoxQuestions::SetStudents(const QJsonArray& students) {
    m_students = QJsonArray();
    for (const QJsonValue& s : students) {
        if (m_students.size() >= kMaxStudents) break;
        if (s.isObject()) m_students.append(s);
    }
}

void BoxQuestions::SetPresent(const QStringList& studentIds) {
    m_present.clear();
    for (int i = 0; i < studentIds.size() && i < kMaxStudents; ++i) m_present.insert(studentIds.at(i));
    // Tells "nobody is present" from "never told": after an empty list Unanswered() returns no
    // one, while before any call it returns the whole class.
    m_presentSet = true;
}

// Builds the starting state of a round: a copy of each present student with the answers emptied.
// The entries in m_students are not touched.
QJsonArray BoxQuestions::Unanswered() const {
    QJsonArray out;
    for (const QJsonValue& s : m_students) {
        QJsonObject student = s.toObject();
        if (m_presentSet && !m_present.contains(student.value(kId).toString())) continue;
        student.insert(kItems, QJsonArray());
        out.append(student);
    }
    return out;
}

QJsonObject BoxQuestions::Question() const {
    BoxClassroom* classroom = BoxClassroom::Of(m_box);
    return classroom ? classroom->Question() : QJsonObject();
}

void BoxQuestions::SetQuestion(const QJsonObject& question) {
    if (BoxClassroom* classroom = BoxClassroom::Of(m_box)) classroom->SetQuestion(question);
}

// Swaps the newest record for one in which nobody has answered; earlier rounds stay. With two
// records, index 1 is replaced and index 0 kept.
void BoxQuestions::FillLatestRecord() {
    QJsonObject question = Question();
    if (question.isEmpty()) return;
    QJsonArray records = question.value(kRecords).toArray();
    // Without this placeholder an empty list would make the index below -1.
    if (records.isEmpty()) records.append(QJsonObject());
    records.replace(records.size() - 1, QJsonObject{{kAnswers, Unanswered()}});
    question.insert(kRecords, records);
    SetQuestion(question);
}

// Writes the answer into the newest round only and tells the clients. Returns false, changing and
// pushing nothing, when no question is set or the id is not in the class list.
bool BoxQuestions::Answer(const QString& studentId, const QStringList& items) {
    QJsonObject question = Question();
    QJsonObject student;
    // The loop runs to the end, so of two entries with the same id the later one is used.
    for (const QJsonValue& s : m_students) {
        if (s.toObject().value(kId).toString() == studentId) student = s.toObject();
    }
    if (question.isEmpty() || student.isEmpty()) return false;
    // Only this copy takes the items, cut to kMaxAnswerItems; m_students keeps none, so the next
    // round starts clean.
    student.insert(kItems, QJsonArray::fromStringList(items.mid(0, kMaxAnswerItems)));
    QJsonArray records = question.value(kRecords).toArray();
    if (records.isEmpty()) records.append(QJsonObject());
    QJsonArray answers = records.last().toObject().value(kAnswers).toArray();
    bool replaced = false;
    for (int i = 0; i < answers.size() && !replaced; ++i) {
        if (answers.at(i).toObject().value(kId).toString() == studentId) {
            answers.replace(i, student);
            replaced = true;
        }
    }
    // A student who was left out of the round as not present has no entry yet and joins it by
    // answering.
    if (!replaced) answers.append(student);
    records.replace(records.size() - 1, QJsonObject{{kAnswers, answers}});
    question.insert(kRecords, records);
    SetQuestion(question);
    m_box->Push(QStringLiteral("HDKTStudentAnswerNotify"), Pushed(student));
    return true;
}

// Serves the picture from the box's own file store and gives the student its address: id 7 is
// stored as students/7.png and fetched through /file with that path as the query. Records already
// built keep their old copy of the student; the address reaches them with that student's next
// answer or in the next round.
void BoxQuestions::SetStudentPicture(const QString& studentId, const QByteArray& picture) {
    const QString path = QStringLiteral("students/%1.png").arg(studentId);
    BoxSimulator::FileAnswer answer;
    answer.body = picture;
    answer.contentType = "image/png";
    m_box->SetFileAnswer(path, answer);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_box->GetOptions().address);
    url.setPort(m_box->GetOptions().httpPort);
    url.setPath(QStringLiteral("/file"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), path);
    url.setQuery(query);
    for (int i = 0; i < m_students.size(); ++i) {
        QJsonObject s = m_students.at(i).toObject();
        if (s.value(kId).toString() != studentId) continue;
        s.insert(QStringLiteral("Headimgurl"), url.toString());
        m_students.replace(i, s);
    }
}

// Guards requests that name a question, so that a late one for an earlier question cannot alter
// the current one.
bool BoxQuestions::IsRunningQuestion(const QJsonObject& data) const {
    const QJsonObject question = Question();
    return !question.isEmpty() &&
           data.value(QStringLiteral("InteractiveQuestionId")).toString() == question.value(kQuestionId).toString();
}

// Checks the flag before the question, so a bad flag gets kResultBadRequest even when no question
// runs. The flag itself becomes the question's CurrentStatus.
BoxSimulator::Reply BoxQuestions::Operate(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    const int flag = data.value(QStringLiteral("OperatingFlag")).toInt();
    if (flag < 1 || flag > kLastOperation) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no such operation"), {}};
    if (!IsRunningQuestion(data)) return BoxSimulator::Reply{kResultNoQuestion, QStringLiteral("no such question"), {}};
    QJsonObject question = Question();
    question.insert(QStringLiteral("CurrentStatus"), flag);
    if (flag == kOperationRedo) {
        QJsonArray records = question.value(kRecords).toArray();
        // Redo keeps the earlier rounds and opens a new one at the end, which Answer then fills;
        // the number of rounds is bounded by kMaxAnswerRecords.
        if (records.size() < kMaxAnswerRecords) records.append(QJsonObject{{kAnswers, Unanswered()}});
        question.insert(kRecords, records);
    }
    SetQuestion(question);
    PushOperation(flag);
    // A cancelled or finished question ends: the lesson goes on without one.
    if (flag == kOperationCancel || flag == kOperationFinish) BoxClassroom::Of(m_box)->SetHDKTStatus(kStatusInClass);
    return BoxSimulator::Reply{};
}

// Stops the answering from the box's side, without a request. In any other status, such as stopped
// or finished, it does nothing, so calling it twice pushes once.
void BoxQuestions::StopAnswering() {
    QJsonObject question = Question();
    // A question answered again (its status is the redo operation) stops as the first round does.
    const int status = question.value(QStringLiteral("CurrentStatus")).toInt();
    if (question.isEmpty() || (status != BoxClassroom::kQuestionNew && status != kOperationRedo)) return;
    question.insert(QStringLiteral("CurrentStatus"), BoxClassroom::kQuestionStopped);
    SetQuestion(question);
    PushOperation(BoxClassroom::kQuestionStopped);
}

void BoxQuestions::PushOperation(int flag) {
    QJsonObject data = Ids(Question());
    data.insert(QStringLiteral("OperatingFlag"), flag);
    m_box->Push(QStringLiteral("HDKTQuestionOperationNotify"), Pushed(data));
}

BoxSimulator::Reply BoxQuestions::UpdateStemCount(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    // The default of -1 puts a missing or non-numeric count below the range, so it is refused.
    const int count = data.value(QStringLiteral("StemItemCount")).toInt(-1);
    if (count < 1 || count > kMaxStemItems) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("bad count"), {}};
    if (!IsRunningQuestion(data)) return BoxSimulator::Reply{kResultNoQuestion, QStringLiteral("no such question"), {}};
    QJsonObject question = Question();
    question.insert(QStringLiteral("StemItemCount"), count);
    SetQuestion(question);
    PushStemCount(question.value(kQuestionId).toString(), count);
    return BoxSimulator::Reply{};
}

// Takes the lesson's id from the current question but the question's id from the caller, which
// overwrites the one Ids() put in; a push can therefore name another question than the running
// one.
void BoxQuestions::PushStemCount(const QString& questionId, int count) {
    QJsonObject data = Ids(Question());
    data.insert(QStringLiteral("InteractiveQuestionId"), questionId);
    data.insert(QStringLiteral("StemItemCount"), count);
    m_box->Push(QStringLiteral("HDKTStemCountUpdateNotify"), Pushed(data));
}

// An empty list is accepted and clears the right answer; one over the limit is refused whole, not
// cut as in Answer.
BoxSimulator::Reply BoxQuestions::UpdateRightAnswer(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    const QJsonArray items = data.value(QStringLiteral("RightAnswerItem")).toArray();
    if (items.size() > kMaxAnswerItems) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("too many"), {}};
    if (!IsRunningQuestion(data)) return BoxSimulator::Reply{kResultNoQuestion, QStringLiteral("no such question"), {}};
    QStringList list;
    for (const QJsonValue& v : items) list << v.toString();
    QJsonObject question = Question();
    question.insert(QStringLiteral("RightAnswerList"), QJsonArray::fromStringList(list));
    SetQuestion(question);
    PushRightAnswer(question.value(kQuestionId).toString(), list);
    return BoxSimulator::Reply{};
}

void BoxQuestions::PushRightAnswer(const QString& questionId, const QStringList& items) {
    QJsonObject data = Ids(Question());
    data.insert(QStringLiteral("InteractiveQuestionId"), questionId);
    data.insert(QStringLiteral("RightAnswerItem"), QJsonArray::fromStringList(items));
    m_box->Push(QStringLiteral("HDKTRightAnswerUpdateNotify"), Pushed(data));
}

// Only announces the choice; m_selectedMember is set by the request handler, so a direct call
// leaves what OLCRMemberSelectGet returns unchanged.
void BoxQuestions::PushMemberSelect(const QString& eduUuid) {
    m_box->Push(QStringLiteral("OLCRMemberSelectNotify"), Pushed(QJsonObject{{"EduUuid", eduUuid}}));
}

// The pointer is not kept because the box owns the object as its child; BoxQuestions::Of finds it
// again.
void InstallQuestionsBehaviour(BoxSimulator* box) { new BoxQuestions(box); }

/*
 * Plays the statistics side of a box from seeded data held per class id. The constructor fills in
 * the whole lesson and registers three request handlers and a picture route on the box. A question
 * list request picks the class's list, cuts it to the limit and writes its pictures into the
 * sandbox before the answer goes out, so that the route finds them when a client asks. A record of
 * the files written keeps repeated requests from writing them again. The object is a child of the
 * box and is found again by its object name.
 */
#include "BoxLessonStatistics.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "BoxClassroom.h"
#include "BoxPictures.h"

namespace {
constexpr int kOnlineClassSetUp = 1;
constexpr int kDefaultQuestions = 3;  // what a class of its own shows of the whole lesson
constexpr int kMaxPictures = 2000;    // ours: pictures written into the sandbox at most
const QSize kThumbnailSize(320, 180);
// A drawn thumbnail: a statistics card's picture (CourseDetailItemDelegate's 400 wide, 16:9).
const QSize kDrawnThumbnailSize(400, 225);
const QSize kStopPictureSize(960, 540);
// Folders with the characters that a careless address mangles.
const QString kOddFolder = QStringLiteral("lesson 7/Q&A #1+ä");
const QString kFolder = QStringLiteral("lesson-7");

// Takes the question by value and returns the extended copy, so it can wrap a MakeQuestion call in
// the seeded list.
QJsonObject Student(QJsonObject question, const QString& name, const QString& number, const QString& head,
                    const QString& right) {
    question.insert(QStringLiteral("StudentName"), name);
    question.insert(QStringLiteral("StudentNumber"), number);
    question.insert(QStringLiteral("StudentHeadImgUrl"), head);
    question.insert(QStringLiteral("KTRightAnswer"), right);
    return question;
}

QJsonObject Counts(QJsonObject question, int correct, int participants, int submitted, const QString& right) {
    question.insert(QStringLiteral("CorrectCount"), correct);
    question.insert(QStringLiteral("ParticipantCount"), participants);
    question.insert(QStringLiteral("SubmitCount"), submitted);
    question.insert(QStringLiteral("KTRightAnswer"), right);
    return question;
}

// Encoded in memory, so that WritePictures knows the full size and can compare it with what
// reached the disk.
QByteArray Png(const QSize& size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The first three bytes of the hash become red, green and blue. The same text gives the same
// colour in every run, so an expected colour can be worked out from a question's id alone.
QRgb ColourOf(const QString& text) {
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    return qRgb(uchar(hash.at(0)), uchar(hash.at(1)), uchar(hash.at(2)));
}
}  // namespace

const QString BoxLessonStatistics::kPicturePath = QStringLiteral("/onlineStatisticsLesson/teacherLesson/getImage");
const QString BoxLessonStatistics::kHeadPath = QStringLiteral("heads/ada.png");

BoxLessonStatistics::BoxLessonStatistics(BoxSimulator* box) : QObject(box), m_box(box) {
    // Of searches for exactly this name, so the two strings must stay the same.
    setObjectName(QStringLiteral("BoxLessonStatistics"));
    // The whole lesson: a question of every type, the latest first, one still running.
    const QString visitor = QStringLiteral("100000");
    // The address leads to the box's own HTTP port; the picture behind it is written by
    // WritePictures along with the first list.
    const QString head = QStringLiteral("http://%1:%2/file?path=%3")
                             .arg(box->GetOptions().address)
                             .arg(box->GetOptions().httpPort)
                             .arg(kHeadPath);
    // Stored under the empty id. A request without a ClassId reads as an empty string too and so
    // gets this list. Ids and types match except for "8" and "7", which have types 7 and 8.
    m_questions.insert(QString(), QJsonArray{
        MakeQuestion("9", 9, BoxClassroom::kQuestionNew, kFolder),
        Counts(MakeQuestion("8", 7, BoxClassroom::kQuestionFinished, kFolder), 0, 30, 24, QString()),
        MakeQuestion("7", 8, BoxClassroom::kQuestionFinished, kFolder),
        Student(MakeQuestion("6", 6, BoxClassroom::kQuestionFinished, kOddFolder), "Kofi",
                "2024016", head, "1"),
        Student(MakeQuestion("5", 5, BoxClassroom::kQuestionFinished, kFolder), "Visitor", visitor, QString(), "0"),
        Counts(MakeQuestion("4", 4, BoxClassroom::kQuestionFinished, kFolder), 2, 30, 3, "12"),
        Counts(MakeQuestion("3", 3, BoxClassroom::kQuestionFinished, kFolder), 0, 30, 28, QString()),
        Counts(MakeQuestion("2", 2, BoxClassroom::kQuestionFinished, kFolder), 3, 30, 4, "AB"),
        Counts(MakeQuestion("1", 1, BoxClassroom::kQuestionFinished, kFolder), 20, 30, 28, "A"),
    });
    m_summaries.insert(QString(), MakeSummary(QStringLiteral("Class 1"), 28, 30, 21, 28));
    // The handlers hold a bare this and are not taken back here, so the object must not be deleted
    // while the box still takes requests.
    box->SetHandler(QStringLiteral("KTGetCourseInfo"), [this](const QJsonObject& r) { return Summary(r); });
    box->SetHandler(QStringLiteral("KTGetQueList"), [this](const QJsonObject& r) { return QuestionList(r); });
    box->SetHandler(QStringLiteral("OLCRCreateCourse"), [this](const QJsonObject& r) { return CreateCourse(r); });
    // Every path the pictures are asked by stays inside the sandbox (the file service sees to it).
    box->FileService()->AddFileRoute(kPicturePath, [](const QUrlQuery& query) {
        // Full decoding turns "Q%26A%20%231" back into "Q&A #1", the name the folder has on disk.
        return query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    });
}

// Null when the behaviour was not installed on this box.
BoxLessonStatistics* BoxLessonStatistics::Of(BoxSimulator* box) {
    return box->findChild<BoxLessonStatistics*>(QStringLiteral("BoxLessonStatistics"), Qt::FindDirectChildrenOnly);
}

QJsonObject BoxLessonStatistics::MakeSummary(const QString& className, int signedIn, int students, int right,
                                             int answered) {
    return QJsonObject{{"ClassName", className},   {"GradeName", "Grade 3 "},   {"SubjectName", " Maths"},
                       {"SignInCount", signedIn}, {"StudentCount", students}, {"RightAnswerCount", right},
                       {"AnswerCount", answered}};
}

QJsonObject BoxLessonStatistics::MakeQuestion(const QString& id, int type, int status, const QString& folder) {
    QJsonObject question{{"LessonQuestionId", id},
                         {"InteractiveLessonId", "lesson-7"},
                         {"QuestionType", type},
                         {"CurrentStatus", status},
                         {"StemItemCount", 4}};
    // Without a folder both fields are left out altogether, and WritePictures then passes over the
    // question.
    if (!folder.isEmpty()) {
        question.insert(QStringLiteral("StemContent"), ThumbnailPath(folder, id));
        question.insert(QStringLiteral("StemContentThumb"), ThumbnailPath(folder, id));
    }
    return question;
}

// For "lesson-7" and "4" this gives "lesson-7/4_Thumbnail.jpg". Both values go in with one arg
// call, so a "%2" inside a folder name is not taken for a placeholder.
QString BoxLessonStatistics::ThumbnailPath(const QString& folder, const QString& id) {
    return QStringLiteral("%1/%2_Thumbnail.jpg").arg(folder, id);
}

QString BoxLessonStatistics::StopPicturePath(const QString& folder, const QString& id) {
    return QStringLiteral("%1/%2_screenShotWhenStop.jpg").arg(folder, id);
}

// The prefixes give the two pictures of one question different hash inputs, so a thumbnail can be
// told from a stop picture.
QRgb BoxLessonStatistics::ThumbnailColour(const QString& id) { return ColourOf(QStringLiteral("thumb:") + id); }
QRgb BoxLessonStatistics::StopPictureColour(const QString& id) { return ColourOf(QStringLiteral("stop:") + id); }

QJsonArray BoxLessonStatistics::Questions(const QString& classId) const {
    const auto own = m_questions.constFind(classId);
    // A list that was set is returned even when it is empty; only an unknown class id falls
    // through to the start of the whole lesson, which is ids 9, 8 and 7 as seeded.
    if (own != m_questions.constEnd()) return *own;
    QJsonArray some;
    const QJsonArray all = m_questions.value(QString());
    for (int i = 0; i < all.size() && i < kDefaultQuestions; ++i) some.append(all.at(i));
    return some;
}

void BoxLessonStatistics::WritePictures(const QJsonArray& questions) {
    const QString sandbox = m_box->GetOptions().sandbox;
    if (sandbox.isEmpty()) return;
    QList<QPair<QString, QByteArray>> files{{kHeadPath, Png(QSize(96, 96), kHeadColour)}};
    // A class's list may hold only some of them; the pages are the whole lesson's.
    const int lessonQuestions = qMax(m_questions.value(QString()).size(), questions.size());
    for (const QJsonValue& value : questions) {
        const QJsonObject q = value.toObject();
        const QString id = q.value(QStringLiteral("LessonQuestionId")).toString();
        const QString thumb = q.value(QStringLiteral("StemContentThumb")).toString();
        if (thumb.isEmpty()) continue;
        // The folder is recovered from the thumbnail's path, and both file names are then rebuilt
        // from it and the id. Lists given to SetQuestions need thumbnail paths in the form
        // ThumbnailPath makes.
        const QString folder = QFileInfo(thumb).path();
        // Checked before drawing to save the work. Pictures already written also keep their look,
        // so SetDrawnPictures has to be called before the first list is asked for.
        if (m_written.contains(ThumbnailPath(folder, id))) continue;
        if (m_drawn) {
            // The question's page as the board showed it, drawn at the size each is shown: the
            // thumbnail at a statistics card's, the stop picture larger than the detail shows it.
            const int type = q.value(QStringLiteral("QuestionType")).toInt();
            // An id that is not a number gives 0 here.
            const int number = id.toInt();
            files.append({ThumbnailPath(folder, id), box_pictures::QuestionPage(kDrawnThumbnailSize.width(),
                                                                               kDrawnThumbnailSize.height(), type, number,
                                                                               lessonQuestions)});
            files.append({StopPicturePath(folder, id), box_pictures::QuestionPage(kStopPictureSize.width(),
                                                                                 kStopPictureSize.height(), type, number,
                                                                                 lessonQuestions)});
            continue;
        }
        files.append({ThumbnailPath(folder, id), Png(kThumbnailSize, ThumbnailColour(id))});
        files.append({StopPicturePath(folder, id), Png(kStopPictureSize, StopPictureColour(id))});
    }
    for (const auto& file : files) {
        // Only plain relative paths are written: nothing outside the sandbox.
        if (QDir::isAbsolutePath(file.first) || file.first.split('/').contains(QStringLiteral(".."))) continue;
        // Needed besides the check above: the head picture is queued on every call, and a list may
        // hold the same id twice.
        if (m_written.contains(file.first) || m_written.size() >= kMaxPictures) continue;
        const QString full = sandbox + '/' + file.first;
        // QSaveFile does not create folders, so the path has to exist before it opens.
        QDir().mkpath(QFileInfo(full).path());
        QSaveFile out(full);
        // QSaveFile puts the file in place only on commit, so a reader does not meet half a
        // picture. The name is noted after that, and a failed write does not count as written.
        if (out.open(QIODevice::WriteOnly) && out.write(file.second) == file.second.size() && out.commit())
            m_written.insert(file.first);
    }
}

BoxSimulator::Reply BoxLessonStatistics::Summary(const QJsonObject& request) {
    const QString classId = request.value(QStringLiteral("ClassId")).toString();
    QJsonObject summary = m_summaries.value(classId);
    // Tests for the key, not for an empty summary, so an empty one that was set stays empty. An
    // unknown class "7" becomes "Class 7" with 9 of 10 signed in and 5 of 9 answers right.
    if (!m_summaries.contains(classId)) summary = MakeSummary(QStringLiteral("Class %1").arg(classId), 9, 10, 5, 9);
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", summary}}};
}

BoxSimulator::Reply BoxLessonStatistics::QuestionList(const QJsonObject& request) {
    // The cut below takes from the end, which in a list with the latest first drops the oldest
    // questions. It comes before the pictures, so none are drawn for dropped ones.
    QJsonArray questions = Questions(request.value(QStringLiteral("ClassId")).toString());
    while (questions.size() > kMaxQuestions) questions.removeLast();
    WritePictures(questions);
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"QueList", questions}}};
}

BoxSimulator::Reply BoxLessonStatistics::CreateCourse(const QJsonObject&) {
    // A refusal returns before the timer is set, so the online status stays as it was.
    if (m_createResult != 0) return BoxSimulator::Reply{m_createResult, QStringLiteral("course not created"), {}};
    // The online class starts once the answer has gone.
    QTimer::singleShot(0, this, [this] {
        // Looked up when the timer fires; a box without classroom behaviour just keeps its status.
        if (auto* classroom = BoxClassroom::Of(m_box)) classroom->SetOLCRStatus(kOnlineClassSetUp);
    });
    return BoxSimulator::Reply{};
}

// The box owns the new object as its parent, so no pointer is kept here.
void InstallLessonStatisticsBehaviour(BoxSimulator* box) { new BoxLessonStatistics(box); }

// The simulated box as the program meets it in a teacher's day: every request of the tables
// answered, a lesson played with its class, the room's cameras, the screenshot, the full picture
// on request, and the box program surviving the settings window's picture requests.
#include <QtTest>
#include <QImage>
#include <QProcess>
#include <QTcpSocket>
#include <QtEndian>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "ApiTables.h"
#include "BoxLesson.h"
#include "BoxLiveStream.h"
#include "BoxPictures.h"
#include "BoxRoomCameras.h"
#include "BoxScreen.h"
#include "BoxSimulator.h"
#include "BoxStreamSource.h"
#include "BoxSystem.h"
#include "ControlFraming.h"
#include "EndWithParent.h"
#include "TestNet.h"

namespace {
constexpr int kWait = 15000;
constexpr int kStreamHeader = 16;
constexpr quint16 kControlPort = 9070;
constexpr int kStreamWidth = 160;
constexpr int kStreamHeight = 120;
constexpr int kRestartMs = 200;  // a restarted box is back this soon
constexpr int kUnknown = 404;  // the box's result for a request or name it does not know

// Requests a box may answer as unknown. None: every request of the tables belongs to a box of the
// program's generation, and no part of it leaves one out.
const QStringList kMayBeUnknown{};

// A control connection as the program holds one: requests with their answers, pushes kept.
class ControlClient {
public:
    // A box that asks no PIN: one that does pairs by the key exchange, which this client leaves to
    // the program's own login.
    bool Connect(const QString& address) {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(address, kControlPort);
        if (!m_socket->waitForConnected(kWait)) return false;
        const QJsonObject answer = Send("request", "Login", QJsonObject());
        const QJsonObject data = answer.value("data").toObject();
        m_session = data.value("SessionId").toString();
        return answer.value("result").toInt(-1) == 0 && data.value("ErrorCode").toInt(-1) == 0 && !m_session.isEmpty();
    }
    bool IsConnected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    QString Session() const { return m_session; }
    // Sends one frame and waits for its answer; an empty object when none came.
    // requestType 3: a request that subscribes, answered with the present state.
    QJsonObject Send(const QString& type, const QString& api, const QJsonObject& data, int requestType = 0) {
        const int seq = ++m_seq;
        QJsonObject frame{{"type", type}, {"seq", seq}, {"api", api}, {"data", data}};
        if (requestType != 0) frame.insert("requestType", requestType);
        m_socket->write(ControlFraming::Encode(frame));
        QJsonObject answer;
        const bool done = QTest::qWaitFor([&] {
            Read();
            for (int i = 0; i < m_answers.size(); ++i) {
                if (m_answers.at(i).value("seq").toInt() == seq) {
                    answer = m_answers.takeAt(i);
                    return true;
                }
            }
            return !IsConnected();
        }, kWait);
        return done ? answer : QJsonObject();
    }
    QJsonObject Request(const QString& api, const QJsonObject& data = {}) {
        return Send("request", api, data);
    }
    // The pushes of api received so far (their data).
    QList<QJsonObject> Pushes(const QString& api) {
        Read();
        QList<QJsonObject> out;
        for (const QJsonObject& p : m_pushes)
            if (p.value("api").toString() == api) out.append(p.value("data").toObject());
        return out;
    }
    QList<int> Statuses() {
        QList<int> out;
        for (const QJsonObject& p : Pushes("HDKTClassroomStatusNotify"))
            out.append(p.value("Status").toObject().value("Status").toInt());
        return out;
    }

private:
    void Read() {
        if (!m_socket) return;
        m_socket->waitForReadyRead(5);
        m_reader.Append(m_socket->readAll());
        QJsonObject frame;
        while (m_reader.Next(&frame, nullptr) == ControlFraming::Status::Frame) {
            const QString type = frame.value("type").toString();
            if (type == "answer") m_answers.append(frame);
            if (type == "push") m_pushes.append(frame);
        }
    }

    std::unique_ptr<QTcpSocket> m_socket;
    ControlFraming::Reader m_reader;
    QList<QJsonObject> m_answers;
    QList<QJsonObject> m_pushes;
    QString m_session;
    int m_seq = 0;
};

// A field of the given table type with its default value.
QJsonValue DefaultOf(const QString& type) {
    if (type.startsWith('[') || type == "QStringList") return QJsonArray();
    if (type == "bool") return false;
    if (type == "QString") return QString();
    if (type == "int" || type == "uint" || type == "qlonglong" || type == "qulonglong" || type == "double") return 0;
    return QJsonObject();
}

QImage Picture(const QString& base64) { return QImage::fromData(QByteArray::fromBase64(base64.toLatin1())); }

// Stream messages of the given type joined into whole frames, in order: (frame id, frame).
QList<QPair<int, QByteArray>> Frames(const QList<QByteArray>& messages, int type) {
    QList<QPair<int, QByteArray>> frames;
    QByteArray current;
    int currentId = -1;
    for (const QByteArray& m : messages) {
        if (m.size() < kStreamHeader || qFromLittleEndian<qint32>(m.constData()) != type) continue;
        const int id = qFromLittleEndian<qint32>(m.constData() + 4);
        const int offset = qFromLittleEndian<qint32>(m.constData() + 8);
        const int size = qFromLittleEndian<qint32>(m.constData() + 12);
        if (id != currentId) {
            current.clear();
            currentId = id;
        }
        if (offset != current.size()) continue;
        current.append(m.mid(kStreamHeader));
        if (current.size() == size) frames.append({id, current});
    }
    return frames;
}

// Pictures that a decoder opened just now makes of these frames, in order.
int DecodedPictures(const QList<QByteArray>& frames) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (avcodec_open2(ctx, codec, nullptr) != 0) return -1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    int decoded = 0;
    for (int i = 0; i <= frames.size(); ++i) {
        if (i < frames.size()) {
            av_new_packet(packet, frames.at(i).size());
            memcpy(packet->data, frames.at(i).constData(), static_cast<size_t>(frames.at(i).size()));
            avcodec_send_packet(ctx, packet);
            av_packet_unref(packet);
        } else {
            avcodec_send_packet(ctx, nullptr);  // drain
        }
        while (avcodec_receive_frame(ctx, picture) == 0) {
            if (!picture->decode_error_flags && !(picture->flags & AV_FRAME_FLAG_CORRUPT)) ++decoded;
        }
    }
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return decoded;
}
}  // namespace

class TestBoxDay : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_sandbox;
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<ControlClient> m_client;
    const QString m_address = testnet::Address(60);
    // The box of the request table: one for every row.
    std::unique_ptr<BoxSimulator> m_tableBox;
    std::unique_ptr<ControlClient> m_tableClient;

    BoxSimulator::Options Options(const QString& address) const {
        BoxSimulator::Options o;
        o.address = address;
        o.sandbox = m_sandbox.path();
        o.streamWidth = kStreamWidth;
        o.streamHeight = kStreamHeight;
        return o;
    }
    // The box as orvanta-boxsim makes it: its room camera, its HDMI input and its lesson.
    static void Furnish(BoxSimulator* box, const BoxLesson::Timing& timing) {
        SimCamera camera;
        camera.uuid = "camera-1";
        camera.surfaceId = 1;
        camera.rtspAddress = testnet::LoopbackUrl("rtsp", 8554, "/cam1");
        camera.positionNames = QStringList{"Board", "Desk"};
        ShowRoomCamera(box, camera, "Classroom camera");
        AddHdmiInput(box);
        new BoxLesson(box, timing);
    }
    static BoxLesson::Timing Fast() {
        BoxLesson::Timing t;
        t.signInDelayMs = 100;
        t.signInIntervalMs = 20;
        t.answerIntervalMs = 20;
        return t;
    }
    bool StartBox() {
        m_box = std::make_unique<BoxSimulator>(Options(m_address));
        Furnish(m_box.get(), Fast());
        if (!m_box->Start()) return false;
        m_client = std::make_unique<ControlClient>();
        return m_client->Connect(m_address);
    }
    // The class begins as the program begins it: the account synchronised, the course entered,
    // the sign-in run, and the class entered from the sign-in screen.
    void BeginClass(bool visitor) {
        for (const char* api : {"HDKTClassroomStatusNotify", "HDKTSigninUpdateNotify", "HDKTStudentAnswerNotify"})
            QCOMPARE(m_client->Send("subscribe", api, {}).value("result").toInt(-1), 0);
        const QJsonObject sync = visitor ? QJsonObject{{"TeacherAccountType", 3}, {"StartNewLesson", 1}, {"IsOnline", 1}}
                                         : QJsonObject{{"TeacherAccountType", 1}, {"StartNewLesson", 1}, {"IsOnline", 1},
                                                       {"UserName", "teacher"}, {"Password", "secret"},
                                                       {"EduId", "edu-7"}, {"Name", "Ms Moreau"}};
        const QJsonObject synced = m_client->Request("HDKTSyncAccount", {{"Data", sync}});
        QCOMPARE(synced.value("result").toInt(-1), 0);
        QVERIFY(!synced.value("data").toObject().value("ClassModelList").toArray().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(m_client->Statuses().contains(1), kWait);
        // The header names the teacher before any course is entered.
        const QJsonObject early = m_client->Request("HDKTLessonHeader").value("data").toObject().value("Data").toObject();
        QCOMPARE(early.value("ClassTeacherId").toString(), visitor ? QString() : QString("edu-7"));
        QCOMPARE(early.value("TeacherAccountType").toInt(), visitor ? 3 : 1);

        const QJsonObject enter{{"TeacherAccountType", visitor ? 3 : 1}, {"IsTemp", visitor ? 1 : 0},
                                {"ForceEnter", 1}, {"ClassId", BoxLesson::ClassId()}};
        QCOMPARE(m_client->Request("HDKTEnterCourse", {{"Data", enter}}).value("result").toInt(-1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->Statuses().contains(3), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Pushes("HDKTSigninUpdateNotify").size(),
                                  BoxLesson::kClassSize - BoxLesson::kAbsent, kWait);
        const QJsonObject view{{"OperatingFlag", 1}, {"StartLessonFlag", 1}};
        QCOMPARE(m_client->Request("HDKTSigninViewShow", {{"Data", view}}).value("result").toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Statuses().last(), 4, kWait);
    }
    QString LessonId() {
        return m_client->Request("HDKTLessonHeader").value("data").toObject().value("Data").toObject().value("LessonId").toString();
    }

    // A box whose lesson takes its cloud teacher only 3 s after the account's synchronisation (long
    // beside a request's round trip on a busy machine), with a client subscribed to its status
    // that has just synchronised the teacher "edu-7".
    bool StartWithTeacherOnTheWay(int delayMs = 3000, bool afterHeader = false) {
        BoxSimulator::Options options = Options(m_address);
        options.teacherAfterHeader = afterHeader;
        m_box = std::make_unique<BoxSimulator>(options);
        BoxLesson::Timing timing = Fast();
        timing.teacherKnownDelayMs = delayMs;
        Furnish(m_box.get(), timing);
        if (!m_box->Start()) return false;
        m_client = std::make_unique<ControlClient>();
        if (!m_client->Connect(m_address)) return false;
        if (m_client->Send("subscribe", "HDKTClassroomStatusNotify", {}).value("result").toInt(-1) != 0) return false;
        const QJsonObject sync{{"TeacherAccountType", 1}, {"StartNewLesson", 1}, {"IsOnline", 1},
                               {"UserName", "teacher"}, {"EduId", "edu-7"}, {"Name", "Ms Moreau"}};
        return m_client->Request("HDKTSyncAccount", {{"Data", sync}}).value("result").toInt(-1) == 0;
    }

private slots:
    void cleanup() {
        m_client.reset();
        m_box.reset();
    }
    void cleanupTestCase() {
        m_tableClient.reset();
        m_tableBox.reset();
    }

    // Every request and subscription of the tables, with no fields and with each field at its
    // default, is answered and never as unknown; the box stays up.
    void everyRequestIsKnown_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QJsonObject>("data");
        int managers = 0;
        for (const QByteArray& source : ApiTables::Sources()) {
            const QJsonObject all = QJsonDocument::fromJson(source).object().value("managers").toObject();
            for (auto it = all.begin(); it != all.end(); ++it) {
                ++managers;
                QString api = it.key();
                api.chop(int(strlen("Manager")));
                const QJsonObject m = it.value().toObject();
                const QString type = m.value("kind").toString() == "notify" ? "subscribe" : "request";
                QJsonObject defaults;
                const QJsonObject fields = m.value("fields").toObject();
                for (auto f = fields.begin(); f != fields.end(); ++f) defaults.insert(f.key(), DefaultOf(f.value().toString()));
                QTest::addRow("%s empty", qPrintable(api)) << type << api << QJsonObject();
                if (!defaults.isEmpty()) QTest::addRow("%s defaults", qPrintable(api)) << type << api << defaults;
            }
        }
        QVERIFY(managers > 100);
    }
    void everyRequestIsKnown() {
        QFETCH(QString, type);
        QFETCH(QString, api);
        QFETCH(QJsonObject, data);
        if (!m_tableBox) {
            m_tableBox = std::make_unique<BoxSimulator>(Options(testnet::Address(61)));
            Furnish(m_tableBox.get(), Fast());
            SetSystemAwayMs(m_tableBox.get(), kRestartMs);
            QVERIFY(m_tableBox->Start());
        }
        // A request may end the session or the connection (a logout, a restart): the next row
        // starts a new one, once a restarted box is back.
        if (!m_tableClient || !m_tableClient->IsConnected() || api == "Login") {
            m_tableClient = std::make_unique<ControlClient>();
            QTRY_VERIFY_WITH_TIMEOUT(m_tableClient->Connect(testnet::Address(61)), kWait);
        }
        const QJsonObject answer = m_tableClient->Send(type, api, data);
        if (answer.isEmpty()) {
            // Only a request that ends the connection may go unanswered.
            QVERIFY2(!m_tableClient->IsConnected(), "no answer");
            return;
        }
        if (kMayBeUnknown.contains(api)) return;
        const QString message = answer.value("message").toString();
        const bool unknown = answer.value("result").toInt() == kUnknown &&
                             (message == "unknown request" || message == "unknown name");
        QVERIFY2(!unknown, qPrintable(message));
    }

    // A lesson from the account's synchronisation to its end: the statuses reach the subscriber in
    // the order a box moves them, the class signs in, and the sign-in list shows who came.
    void lessonGoesThroughItsStatuses_data() {
        QTest::addColumn<bool>("visitor");
        QTest::newRow("cloud teacher") << false;
        QTest::newRow("visitor") << true;
    }
    void lessonGoesThroughItsStatuses() {
        QFETCH(bool, visitor);
        QVERIFY(StartBox());
        BeginClass(visitor);
        QCOMPARE(m_client->Statuses(), (QList<int>{1, 2, 3, 4}));
        const QJsonObject header = m_client->Request("HDKTLessonHeader").value("data").toObject().value("Data").toObject();
        QCOMPARE(header.value("ClassTeacherId").toString(), visitor ? QString() : QString("edu-7"));
        QCOMPARE(header.value("TemporaryLesson").toBool(), visitor);
        QVERIFY(!header.value("LessonId").toString().isEmpty());
        // The lesson's time is how long it has run, not a date.
        const double ran = header.value("LessonTime").toDouble(-1);
        QVERIFY2(ran >= 0 && ran < 3600 * 1000, qPrintable(QString::number(ran)));
        QVERIFY(!header.contains("StartedAtMs"));

        const QJsonArray students = m_client->Request("HDKTSignin").value("data").toObject().value("Data").toArray();
        QCOMPARE(students.size(), BoxLesson::kClassSize);
        int signedIn = 0;
        for (const QJsonValue& s : students) {
            QVERIFY(!s.toObject().value("StudentName").toString().isEmpty());
            if (s.toObject().value("ScSigninDatetime").toDouble() != 0) ++signedIn;
        }
        QCOMPARE(signedIn, BoxLesson::kClassSize - BoxLesson::kAbsent);

        // The end of the class: status 0, and the next lesson starts with nobody signed in.
        QCOMPARE(m_client->Request("HDKTStopClass").value("result").toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Statuses().last(), 0, kWait);
        const QJsonArray after = m_client->Request("HDKTSignin").value("data").toObject().value("Data").toArray();
        for (const QJsonValue& s : after) QCOMPARE(s.toObject().value("ScSigninDatetime").toDouble(), 0.0);
        QVERIFY(m_client->Request("HDKTLessonHeader").value("data").toObject().value("Data").toObject().isEmpty());
    }

    // Stand-by leaves the lesson running for the teacher's return, and the next connection's
    // subscription answers with it; the teacher's own logout ends it.
    void lessonAcrossLogout_data() {
        QTest::addColumn<bool>("endLesson");
        QTest::newRow("stand-by") << false;
        QTest::newRow("log out") << true;
    }
    void lessonAcrossLogout() {
        QFETCH(bool, endLesson);
        constexpr int kSubscribeRequest = 3;
        constexpr int kInClass = 4;
        QVERIFY(StartBox());
        BeginClass(true);
        const QString lesson = LessonId();
        QVERIFY(!lesson.isEmpty());
        QCOMPARE(m_client->Request("Logout", {{"EndLesson", endLesson}}).value("result").toInt(-1), 0);
        m_client = std::make_unique<ControlClient>();
        QVERIFY(m_client->Connect(m_address));
        const auto present = [&](const char* api) {
            const QJsonObject answer = m_client->Send("request", api, {}, kSubscribeRequest);
            return answer.value("data").toObject().value("Status").toObject().value("Status").toInt(-1);
        };
        QCOMPARE(present("HDKTClassroomStatusNotify"), endLesson ? 0 : kInClass);
        QCOMPARE(present("OLCRClassroomStatusNotify"), 0);
        QCOMPARE(LessonId(), endLesson ? QString() : lesson);
    }

    // Each activity started in class is answered by the students who came, one at a time, with
    // answers of its kind; finishing it returns the class to status 4.
    void questionsAreAnswered_data() {
        QTest::addColumn<int>("questionType");
        QTest::addColumn<int>("answers");
        QTest::addColumn<QStringList>("allowed");  // answer items allowed; empty: any text
        const int here = BoxLesson::kClassSize - BoxLesson::kAbsent;
        QTest::newRow("single choice") << 1 << here << QStringList{"A", "B", "C", "D"};
        QTest::newRow("multiple choice") << 2 << here << QStringList{"A", "B", "C", "D"};
        QTest::newRow("true or false") << 3 << here << QStringList{"1", "0"};
        QTest::newRow("number") << 4 << here << QStringList();
        QTest::newRow("random pick") << 5 << 1 << QStringList();
        QTest::newRow("rush answer") << 6 << 1 << QStringList();
        QTest::newRow("vote") << 7 << here << QStringList{"A", "B", "C", "D"};
        QTest::newRow("write board") << 8 << here << QStringList();
        QTest::newRow("short answer") << 9 << here << QStringList();
    }
    void questionsAreAnswered() {
        QFETCH(int, questionType);
        QFETCH(int, answers);
        QFETCH(QStringList, allowed);
        QVERIFY(StartBox());
        BeginClass(false);
        const QJsonObject start{{"QuestionType", questionType}, {"InteractiveLessonId", LessonId()}, {"StemItemCount", 4}};
        QCOMPARE(m_client->Request("HDKTStartQuestion", {{"Data", start}}).value("result").toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Statuses().last(), 5, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Pushes("HDKTStudentAnswerNotify").size(), answers, kWait);
        QStringList who;
        for (const QJsonObject& push : m_client->Pushes("HDKTStudentAnswerNotify")) {
            const QJsonObject answer = push.value("Data").toObject();
            who << answer.value("StudentAccountId").toString();
            const QJsonArray items = answer.value("AnswerItemList").toArray();
            for (const QJsonValue& item : items)
                if (!allowed.isEmpty()) QVERIFY2(allowed.contains(item.toString()), qPrintable(item.toString()));
            if (questionType == 9) QVERIFY(!items.isEmpty() && !items.first().toString().isEmpty());
        }
        // Only students who signed in answer, each once.
        QCOMPARE(QSet<QString>(who.begin(), who.end()).size(), who.size());
        for (const QString& id : who) QVERIFY2(BoxLesson::Of(m_box.get())->SignedIn().contains(id), qPrintable(id));
        // The running question the program reloads holds the answers too.
        const QJsonObject question = m_client->Request("HDKTLessonQuestion").value("data").toObject().value("Data").toObject();
        QCOMPARE(question.value("QuestionType").toInt(), questionType);
        // A new question runs its first round (status 0: no operation yet); a random pick or a
        // rush answer stops by itself once it has its student.
        if (questionType == 5 || questionType == 6) {
            QTRY_COMPARE_WITH_TIMEOUT(m_client->Request("HDKTLessonQuestion").value("data").toObject().value("Data")
                                          .toObject().value("CurrentStatus").toInt(-1), 1, kWait);
        } else {
            QCOMPARE(question.value("CurrentStatus").toInt(-1), 0);
        }
        // Its record lists the students who came, and nobody who stayed away.
        const QJsonArray records = question.value("AnswerRecords").toArray();
        QCOMPARE(records.size(), 1);
        const QJsonArray listed = records.last().toObject().value("StudentAnswers").toArray();
        QCOMPARE(listed.size(), BoxLesson::kClassSize - BoxLesson::kAbsent);
        for (const QJsonValue& a : listed) {
            const QString id = a.toObject().value("StudentAccountId").toString();
            QVERIFY2(BoxLesson::Of(m_box.get())->SignedIn().contains(id), qPrintable(id));
        }
        const QJsonObject finish{{"InteractiveLessonId", LessonId()},
                                 {"InteractiveQuestionId", question.value("LessonQuestionId").toString()},
                                 {"OperatingFlag", 3}};
        QCOMPARE(m_client->Request("HDKTQuestionOperation", {{"Data", finish}}).value("result").toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Statuses().last(), 4, kWait);
    }

    // A random pick or rush answer asked again names one more student and stops by itself, as
    // its first round does.
    void pickAskedAgainStops_data() {
        QTest::addColumn<int>("questionType");
        QTest::newRow("random pick") << 5;
        QTest::newRow("rush answer") << 6;
    }
    void pickAskedAgainStops() {
        QFETCH(int, questionType);
        QVERIFY(StartBox());
        BeginClass(false);
        const QJsonObject start{{"QuestionType", questionType}, {"InteractiveLessonId", LessonId()}, {"StemItemCount", 4}};
        QCOMPARE(m_client->Request("HDKTStartQuestion", {{"Data", start}}).value("result").toInt(-1), 0);
        auto status = [&] {
            return m_client->Request("HDKTLessonQuestion").value("data").toObject().value("Data").toObject()
                .value("CurrentStatus").toInt(-1);
        };
        QTRY_COMPARE_WITH_TIMEOUT(status(), 1, kWait);
        const QString id = m_client->Request("HDKTLessonQuestion").value("data").toObject().value("Data").toObject()
                               .value("LessonQuestionId").toString();
        const QJsonObject again{{"InteractiveLessonId", LessonId()}, {"InteractiveQuestionId", id}, {"OperatingFlag", 4}};
        QCOMPARE(m_client->Request("HDKTQuestionOperation", {{"Data", again}}).value("result").toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Pushes("HDKTStudentAnswerNotify").size(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(status(), 1, kWait);
    }

    // The teacher's operations set the question's status: stopped 1, again 4 (with a further
    // record of the students who came), finished 3; a second question starts at 0 again.
    void questionStatusFollowsOperations() {
        QVERIFY(StartBox());
        BeginClass(false);
        QCOMPARE(m_client->Send("subscribe", "HDKTQuestionOperationNotify", {}).value("result").toInt(-1), 0);
        auto question = [&] {
            return m_client->Request("HDKTLessonQuestion").value("data").toObject().value("Data").toObject();
        };
        auto operate = [&](int flag) {
            const QJsonObject data{{"InteractiveLessonId", LessonId()},
                                   {"InteractiveQuestionId", question().value("LessonQuestionId").toString()},
                                   {"OperatingFlag", flag}};
            return m_client->Request("HDKTQuestionOperation", {{"Data", data}}).value("result").toInt(-1);
        };
        for (int round = 0; round < 2; ++round) {
            const QJsonObject start{{"QuestionType", 1}, {"InteractiveLessonId", LessonId()}, {"StemItemCount", 4}};
            QCOMPARE(m_client->Request("HDKTStartQuestion", {{"Data", start}}).value("result").toInt(-1), 0);
            QCOMPARE(question().value("CurrentStatus").toInt(-1), 0);
            QCOMPARE(operate(1), 0);
            QCOMPARE(question().value("CurrentStatus").toInt(), 1);
            QCOMPARE(operate(4), 0);
            QCOMPARE(question().value("CurrentStatus").toInt(), 4);
            const QJsonArray records = question().value("AnswerRecords").toArray();
            QCOMPARE(records.size(), 2);
            QCOMPARE(records.last().toObject().value("StudentAnswers").toArray().size(),
                     BoxLesson::kClassSize - BoxLesson::kAbsent);
            QCOMPARE(operate(3), 0);
            QCOMPARE(question().value("CurrentStatus").toInt(), 3);
            QTRY_COMPARE_WITH_TIMEOUT(m_client->Statuses().last(), 4, kWait);
        }
        QList<int> pushed;
        for (const QJsonObject& p : m_client->Pushes("HDKTQuestionOperationNotify"))
            pushed << p.value("Data").toObject().value("OperatingFlag").toInt();
        QCOMPARE(pushed, (QList<int>{1, 4, 3, 1, 4, 3}));
    }

    // A header asked for right after the account's synchronisation is still empty; once the box
    // has taken the teacher (status 1) it names them.
    void headerEmptyUntilTeacherKnown() {
        QVERIFY(StartWithTeacherOnTheWay());
        auto header = [&] { return m_client->Request("HDKTLessonHeader").value("data").toObject().value("Data").toObject(); };
        QVERIFY2(header().value("ClassTeacherId").toString().isEmpty(), "the teacher is in the header at once");
        QVERIFY(!m_client->Statuses().contains(1));
        // The program reads the class model with a synchronisation of defaults meanwhile: the
        // teacher on the way stays.
        const QJsonObject defaults{{"TeacherAccountType", 0}, {"StartNewLesson", 0}};
        QCOMPARE(m_client->Request("HDKTSyncAccount", {{"Data", defaults}}).value("result").toInt(-1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->Statuses().contains(1), kWait);
        QCOMPARE(header().value("ClassTeacherId").toString(), QString("edu-7"));
    }

    // Asked to, the box keeps the teacher out of the header until a header has been asked for,
    // however soon its delay would have passed: the first header is empty, the next names them.
    void headerEmptyOnRequest() {
        QVERIFY(StartWithTeacherOnTheWay(0, true));
        auto header = [&] { return m_client->Request("HDKTLessonHeader").value("data").toObject().value("Data").toObject(); };
        QVERIFY2(header().value("ClassTeacherId").toString().isEmpty(), "the teacher is in the first header");
        QTRY_VERIFY_WITH_TIMEOUT(m_client->Statuses().contains(1), kWait);
        QCOMPARE(header().value("ClassTeacherId").toString(), QString("edu-7"));
    }

    // A course entered before the box has taken the teacher still has the teacher in its header.
    void courseEnteredAtOnceKeepsTeacher() {
        QVERIFY(StartWithTeacherOnTheWay());
        // As the program enters it: the teacher's fields of a header that is still empty.
        const QJsonObject enter{{"ClassId", BoxLesson::ClassId()}, {"ForceEnter", 0}, {"IsTemp", 0},
                                {"TeacherAccountId", ""}, {"TeacherAccountType", 0}};
        QCOMPARE(m_client->Request("HDKTEnterCourse", {{"Data", enter}}).value("result").toInt(-1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->Statuses().contains(2), kWait);
        const QJsonObject header = m_client->Request("HDKTLessonHeader").value("data").toObject().value("Data").toObject();
        QCOMPARE(header.value("ClassTeacherId").toString(), QString("edu-7"));
        QCOMPARE(header.value("TeacherAccountType").toInt(), 1);
    }

    // The box's card says what the box is: its name after a rename, and a lesson while one runs.
    void cardFollowsNameAndLesson() {
        QVERIFY(StartBox());
        QCOMPARE(m_box->DeviceJson().value("Status").toInt(), 0);
        QCOMPARE(m_client->Request("ChangeName", {{"Name", "Room 7B"}}).value("result").toInt(-1), 1);
        QCOMPARE(m_box->DeviceJson().value("FriendName").toString(), QString("Room 7B"));
        BeginClass(false);
        QCOMPARE(m_box->DeviceJson().value("Status").toInt(), 2);
        QCOMPARE(m_box->DeviceJson().value("DurationString").toString(), QString("00:00"));
        // The cloud teacher's lesson names its teacher, so that the teacher finds it after stand-by.
        QCOMPARE(m_box->DeviceJson().value("ClassTeacherId").toString(), QString("edu-7"));
        QCOMPARE(m_box->DeviceJson().value("ClassTeacherName").toString(), QString("Ms Moreau"));
        QCOMPARE(m_box->DeviceJson().value("TeacherKind").toInt(), 1);
        QCOMPARE(m_client->Request("HDKTStopClass").value("result").toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Statuses().last(), 0, kWait);
        QCOMPARE(m_box->DeviceJson().value("Status").toInt(), 0);
        QVERIFY(m_box->DeviceJson().value("ClassTeacherId").toString().isEmpty());
        QCOMPARE(m_box->DeviceJson().value("TeacherKind").toInt(), 0);
        // A visitor's lesson names nobody.
        QVERIFY(StartBox());
        BeginClass(true);
        QCOMPARE(m_box->DeviceJson().value("Status").toInt(), 2);
        QVERIFY(m_box->DeviceJson().value("ClassTeacherId").toString().isEmpty());
        QCOMPARE(m_box->DeviceJson().value("TeacherKind").toInt(), 0);
    }

    // The box's status names the sources as its settings' labels say from its start, so that the live
    // picture names the classroom camera before any settings window has been opened.
    void statusNamesSourcesAsLabelsSay() {
        QVERIFY(StartBox());
        const QJsonObject personal = m_client->Request("GetPersonalInfo", {{"ShowSourceNameLabelFlag", 1}}).value("data").toObject();
        const QJsonArray labels = personal.value("ShowLabelList").toArray();
        QCOMPARE(labels.size(), 3);
        const QJsonObject status = m_client->Request("BoxStatusGet").value("data").toObject().value("Status").toObject();
        for (const QJsonValue& v : labels) {
            const int type = v.toObject().value("ShowSourceNameLabelType").toInt();
            const bool on = v.toObject().value("ShowSourceNameLabel").toBool();
            const char* field = type == 1 ? "ShowDeviceName" : type == 2 ? "ShowFileName" : "WQLBShowName";
            QVERIFY2(status.contains(QLatin1String(field)), field);
            QCOMPARE(status.value(QLatin1String(field)).toVariant().toBool(), on);
        }
    }

    // While the box records, its status tells the time recorded as it grows.
    void recordingTimeIsPushed() {
        QVERIFY(StartBox());
        QCOMPARE(m_client->Send("subscribe", "BoxStatusNotify", {}).value("result").toInt(-1), 0);
        auto elapsed = [&] {
            const QList<QJsonObject> pushes = m_client->Pushes("BoxStatusNotify");
            return pushes.isEmpty() ? -1 : pushes.last().value("Status").toObject().value("RecordElapsedTime").toInt(-1);
        };
        QCOMPARE(m_client->Request("RecordControl", {{"Operate", 1}}).value("result").toInt(-1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(elapsed() >= 2, kWait);
        QCOMPARE(m_client->Request("RecordControl", {{"Operate", 0}}).value("result").toInt(-1), 0);
        QCOMPARE(elapsed(), 0);
    }

    // The lesson statistics the box keeps are plain text: no names with markup.
    void statisticsArePlainText() {
        QVERIFY(StartBox());
        const QJsonArray questions = m_client->Request("KTGetQueList").value("data").toObject().value("QueList").toArray();
        QVERIFY(!questions.isEmpty());
        const QByteArray all = QJsonDocument(questions).toJson(QJsonDocument::Compact);
        QVERIFY2(!all.contains('<') && !all.contains('>'), all.constData());
    }

    // What is cast to the box shows in its picture: a file or web page by its name, answers by
    // their students; a capture input's picture is left alone.
    void castShowsInPicture_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QJsonObject>("data");
        QTest::newRow("web page") << "DiskFileCast" << QJsonObject{{"Path", "http://127.0.0.1/maths"}, {"Type", 4}};
        QTest::newRow("file") << "DiskFileCast" << QJsonObject{{"Path", "/files/a.pdf"}, {"Name", "a.pdf"}};
        QTest::newRow("answers") << "HDKTQuestionCast" << QJsonObject{{"Data", QJsonObject{{"Projections", QJsonArray{"s01"}}}}};
    }
    void castShowsInPicture() {
        QFETCH(QString, api);
        QFETCH(QJsonObject, data);
        QVERIFY(StartBox());
        BoxLiveStream screen(m_box.get(), kStreamWidth, kStreamHeight, 25);
        BoxLiveStream capture(m_box.get(), kStreamWidth, kStreamHeight, 25, nullptr, 3, 4);
        QVERIFY(screen.IsValid() && capture.IsValid());
        // The lower part of the picture (where the display's task bar is), as the next frame draws it.
        auto lower = [](BoxStreamSource* source) {
            source->Next();
            const QImage picture = source->LastPicture();
            const int top = picture.height() * 5 / 6;
            return picture.copy(0, top, picture.width(), picture.height() - top);
        };
        const QImage screenBefore = lower(screen.Source());
        const QImage captureBefore = lower(capture.Source());
        QCOMPARE(lower(screen.Source()), screenBefore);
        m_client->Request(api, data);
        // Written on: bright letters where there were none.
        const QImage written = lower(screen.Source());
        QVERIFY(written != screenBefore);
        int bright = 0;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x)
                bright += qGray(written.pixel(x, y)) > 200 && qGray(screenBefore.pixel(x, y)) <= 200 ? 1 : 0;
        QVERIFY(bright > 0);
        QCOMPARE(lower(capture.Source()), captureBefore);
    }

    // The room's camera is everywhere the program looks for it: the kept list with a picture,
    // discovery, the camera behind surface 1 on the live picture; the HDMI input is kept and opens.
    void roomCameraIsListedAndFound() {
        QVERIFY(StartBox());
        QCOMPARE(m_client->Send("subscribe", "CameraThumbnailNotify", {}).value("result").toInt(-1), 0);
        const QJsonArray stored = m_client->Request("CameraStoredDevices").value("data").toObject().value("DeviceList").toArray();
        QStringList uuids;
        for (const QJsonValue& c : stored) uuids << c.toObject().value("Uuid").toString();
        QVERIFY2(uuids.contains("camera-1") && uuids.contains("20000"), qPrintable(uuids.join(',')));
        // The list is followed by a picture of each camera in it.
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Pushes("CameraThumbnailNotify").size(), uuids.size(), kWait);
        for (const QJsonObject& push : m_client->Pushes("CameraThumbnailNotify")) {
            QVERIFY(uuids.contains(push.value("Uuid").toString()));
            QVERIFY(!Picture(push.value("JpegData").toString()).isNull());
        }
        for (const QString& uuid : {QString("camera-1"), QString("20000"), QString("10000")}) {
            const QJsonObject thumb = m_client->Request("CameraThumbnailGet", {{"Uuid", uuid}}).value("data").toObject();
            QVERIFY2(!Picture(thumb.value("JpegData").toString()).isNull(), qPrintable(uuid));
        }
        // The "no camera" choice shows a drawn mark, not a plain fill: a frame around an empty middle,
        // not the offline mark of a camera.
        const QImage none = Picture(
            m_client->Request("CameraThumbnailGet", {{"Uuid", "10000"}}).value("data").toObject().value("JpegData").toString());
        const QColor corner = none.pixelColor(4, 4);
        const QColor middle = none.pixelColor(none.width() / 2, none.height() / 2);
        int edge = 0;
        for (int x = none.width() * 3 / 10; x < none.width() * 7 / 10; ++x)
            edge = qMax(edge, none.pixelColor(x, none.height() * 3 / 10).lightness());
        QVERIFY2(edge > corner.lightness() + 40, qPrintable(QStringLiteral("%1 %2").arg(corner.name()).arg(edge)));
        QVERIFY2(qAbs(middle.lightness() - corner.lightness()) < 12,
                 qPrintable(QStringLiteral("%1 %2").arg(corner.name(), middle.name())));
        const QJsonArray found = m_client->Request("CameraDiscoveredDevices").value("data").toObject().value("DeviceList").toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().toObject().value("Uuid").toString(), QString("camera-1"));
        QCOMPARE(found.first().toObject().value("CameraSourceType").toInt(), 0);
        QCOMPARE(found.first().toObject().value("CameraCategory").toInt(), 0);
        // Adding the found camera again keeps it once.
        QCOMPARE(m_client->Request("CameraDeviceSet", {{"Type", 1}, {"Uuid", "camera-1"}, {"CameraSourceCategory", 1}})
                     .value("result").toInt(-1), 0);
        int kept = 0;
        for (const QJsonValue& c : m_client->Request("CameraStoredDevices").value("data").toObject().value("DeviceList").toArray())
            kept += c.toObject().value("Uuid").toString() == "camera-1" ? 1 : 0;
        QCOMPARE(kept, 1);

        const QJsonArray surfaces = m_client->Request("RemoteSurfaceUpdate").value("data").toObject()
                                        .value("Data").toObject().value("NormalList").toArray();
        QCOMPARE(surfaces.size(), 1);
        QCOMPARE(surfaces.first().toObject().value("Type").toInt(), 6);
        // The layout reaches a new subscriber at once: the camera alone, over the whole screen.
        QCOMPARE(m_client->Send("subscribe", "RemoteSwitchScreenModeNotify", {}).value("result").toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->Pushes("RemoteSwitchScreenModeNotify").size(), 1, kWait);
        const QJsonObject layout = m_client->Pushes("RemoteSwitchScreenModeNotify").first().value("Data").toObject();
        QCOMPARE(layout.value("SwitchIdList").toArray(), QJsonArray{1});
        QCOMPARE(layout.value("SwitchRectList").toArray().size(), 1);
        const QJsonObject info = m_client->Request("CameraDeviceInfoGet", {{"SurfaceId", 1}});
        QCOMPARE(info.value("result").toInt(-1), 0);
        QCOMPARE(info.value("data").toObject().value("Uuid").toString(), QString("camera-1"));
        QCOMPARE(m_client->Request("HDMIUSBStream", {{"Uuid", "20000"}, {"Open", 1}}).value("result").toInt(-1), 0);
        QCOMPARE(m_client->Request("HDMIUSBStream", {{"Uuid", "20000"}, {"Open", 0}}).value("result").toInt(-1), 0);
    }

    // The sound of a source: asked for as it stands, turned off and on, and pushed to those who
    // follow it; an unknown operation is refused and changes nothing.
    void sourceSoundIsKept_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<int>("pushes");
        QTest::newRow("state") << 0 << 0 << false << 0;
        QTest::newRow("sound off") << 4 << 0 << true << 1;
        QTest::newRow("sound on") << 5 << 0 << false << 1;
        QTest::newRow("unknown") << 9 << 1 << false << 0;
    }
    void sourceSoundIsKept() {
        QFETCH(int, operation);
        QFETCH(int, result);
        QFETCH(bool, mute);
        QFETCH(int, pushes);
        QVERIFY(StartBox());
        ControlClient follower;
        QVERIFY(follower.Connect(m_address));
        QCOMPARE(follower.Send("subscribe", "RemoteSurfaceItemVolumeOperate", {}).value("result").toInt(-1), 0);
        const QJsonObject answer =
            m_client->Request("RemoteSurfaceItemVolumeOperate", {{"SurfaceId", 1}, {"OperateType", operation}});
        QCOMPARE(answer.value("result").toInt(-1), result);
        const QJsonObject state = m_client->Request("RemoteSurfaceItemVolumeOperate", {{"SurfaceId", 1}, {"OperateType", 0}})
                                      .value("data").toObject();
        QCOMPARE(state.value("SurfaceId").toInt(), 1);
        QCOMPARE(state.value("Mute").toBool(), mute);
        QCOMPARE(state.value("Volume").toInt(), mute ? 0 : 1);
        QTRY_COMPARE_WITH_TIMEOUT(follower.Pushes("RemoteSurfaceItemVolumeOperate").size(), pushes, kWait);
    }

    // The request log hides every secret but keeps one sent empty empty, inside records too, so
    // that a test sees whether a password was sent at all.
    void requestLogShowsEmptySecrets_data() {
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QJsonObject>("logged");
        QTest::newRow("empty in a record") << QJsonObject{{"Data", QJsonObject{{"UserName", ""}, {"Password", ""}}}}
                                           << QJsonObject{{"Data", QJsonObject{{"UserName", ""}, {"Password", ""}}}};
        QTest::newRow("given in a record") << QJsonObject{{"Data", QJsonObject{{"UserName", "t"}, {"Password", "p"}}}}
                                           << QJsonObject{{"Data", QJsonObject{{"UserName", "t"}, {"Password", "***"}}}};
        QTest::newRow("given at the top") << QJsonObject{{"Password", "1234"}} << QJsonObject{{"Password", "***"}};
    }
    void requestLogShowsEmptySecrets() {
        QFETCH(QJsonObject, sent);
        QFETCH(QJsonObject, logged);
        QVERIFY(StartBox());
        m_box->ClearRequestLog();
        QVERIFY(!m_client->Request("HDKTSyncAccount", sent).isEmpty());
        QCOMPARE(m_box->RequestLog().size(), 1);
        QCOMPARE(m_box->RequestLog().first().value("data").toObject(), logged);
    }

    // A screenshot is a picture of the box's screen.
    void screenshotIsAPicture() {
        QVERIFY(StartBox());
        const QJsonObject answer = m_client->Request("RemoteSnapshot");
        QCOMPARE(answer.value("result").toInt(-1), 0);
        const QImage picture = Picture(answer.value("data").toObject().value("JpegData").toString());
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(kStreamWidth, kStreamHeight));
        // The screen as its layout shows it (the room's camera over the whole of it), not the slide
        // of a screen without windows.
        auto distance = [&picture](const QImage& other) {
            qint64 sum = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    const QRgb q = other.pixel(x, y);
                    sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
                }
            return double(sum) / (3.0 * picture.width() * picture.height());
        };
        const QList<box_screen::Window> windows = box_screen::Windows(m_box.get());
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first().content, box_screen::Content::TeacherCamera);
        const double composed = distance(box_screen::Compose(windows, kStreamWidth, kStreamHeight).picture);
        const double slide = distance(box_pictures::LessonSlide(kStreamWidth, kStreamHeight));
        QVERIFY2(composed < 8 && slide > 3 * composed, qPrintable(QString("%1 %2").arg(composed).arg(slide)));
    }

    // With a live picture, a screenshot shows what it showed when taken: the slide (no windows)
    // with the drops of the frame last sent, where the still slide has none.
    void screenshotShowsTheLiveRain() {
        constexpr int kW = 640;
        constexpr int kH = 360;
        constexpr int kWet = 40;  // brightness steps a drop changes, and JPEG's noise does not
        QVERIFY(StartBox());
        m_box->SetState("screenmode", QJsonObject{{"Data", QJsonObject{{"Mode", 0}, {"SwitchIdList", QJsonArray()},
                                                                         {"SwitchRectList", QJsonArray()}}}});
        BoxLiveStream stream(m_box.get(), kW, kH, 25);
        BoxStreamSource* source = stream.Source();
        for (int i = 0; i < 5; ++i) source->Next();
        const QImage live = source->LastPicture();
        const QImage still = source->Screen().convertToFormat(QImage::Format_RGB32);
        const QImage shot = Picture(m_client->Request("RemoteSnapshot").value("data").toObject().value("JpegData").toString());
        QCOMPARE(shot.size(), QSize(kW, kH));
        auto luma = [](QRgb c) { return 16 + 0.257 * qRed(c) + 0.504 * qGreen(c) + 0.098 * qBlue(c); };
        const QRect area = box_pictures::LessonSlideRain(kW, kH).toRect();
        int wet = 0;
        int caught = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const double dry = luma(still.pixel(x, y));
                if (std::abs(qGray(live.pixel(x, y)) - dry) <= kWet) continue;
                ++wet;
                if (std::abs(luma(shot.pixel(x, y)) - dry) > kWet) ++caught;
            }
        QVERIFY2(wet > 50, qPrintable(QString::number(wet)));
        QVERIFY2(caught > wet * 8 / 10, qPrintable(QString("%1 of %2").arg(caught).arg(wet)));
    }

    // A decoder started in the middle of the stream asks for a full picture and can decode the
    // very next frame that follows the answer, parameter sets included.
    void fullFrameRequestGivesAKeyFrame() {
        QVERIFY(StartBox());
        BoxLiveStream stream(m_box.get(), kStreamWidth, kStreamHeight, 25);
        QVERIFY(stream.IsValid());
        stream.Start();
        QTcpSocket socket;
        socket.connectToHost(m_address, m_box->GetOptions().streamPort);
        QVERIFY(socket.waitForConnected(kWait));
        socket.write(ControlFraming::Encode({{"session", m_client->Session()}}));
        QList<QByteArray> messages;
        QByteArray buffer;
        auto read = [&] {
            socket.waitForReadyRead(5);
            buffer.append(socket.readAll());
            while (buffer.size() >= 2) {
                const int length = qFromBigEndian<quint16>(buffer.constData());
                if (buffer.size() < 2 + length) break;
                messages.append(buffer.mid(2, length));
                buffer.remove(0, 2 + length);
            }
        };
        // Well past the first key frame, so that only a forced one starts a fresh decoder.
        QTRY_VERIFY_WITH_TIMEOUT((read(), Frames(messages, 1).size() > 5), kWait);
        // The first frame made after the box took the request is the full picture.
        int first = -1;
        const auto taken = connect(m_box.get(), &BoxSimulator::requestReceived, this, [&](const QString& api) {
            if (api == "RemoteRequestFullFrame") first = stream.FramesSent();
        });
        QCOMPARE(m_client->Request("RemoteRequestFullFrame").value("result").toInt(-1), 0);
        disconnect(taken);
        QVERIFY(first > 5);
        QTRY_VERIFY_WITH_TIMEOUT((read(), Frames(messages, 1).last().first > first + 1), kWait);
        QList<QByteArray> after;
        for (const auto& frame : Frames(messages, 1))
            if (frame.first >= first) after.append(frame.second);
        QCOMPARE(DecodedPictures({after.first()}), 1);
        QCOMPARE(DecodedPictures(after), after.size());
        QCOMPARE(stream.FullFrameRequests(), 1);
    }

    // The box program, started as the run script starts it, draws the pictures the settings
    // window asks for (the placeholder, the camera, the HDMI input) and a screenshot, and lives on.
    void programSurvivesPictureRequests() {
        const QString address = testnet::Address(62);
        QProcess box;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");  // the box chooses its own platform
        env.insert("ORVANTA_CAMERA_PASSWORD", "camera-secret");
        simlife::EndWithThisProcess(&env);
        box.setProcessEnvironment(env);
        box.setProcessChannelMode(QProcess::ForwardedChannels);
        box.start(QString(ORVANTA_BIN_DIR) + "/orvanta-boxsim",
                  {"--address", address, "--name", "Room 101", "--announce", "none", "--sandbox",
                   m_sandbox.path(), "--size", "320x240", "--camera", testnet::LoopbackUrl("rtsp", 8554, "/cam1"),
                   "--camera-account", "teacher"});
        QVERIFY(box.waitForStarted(kWait));
        ControlClient client;
        QTRY_VERIFY_WITH_TIMEOUT(box.state() != QProcess::Running || client.Connect(address), kWait);
        QCOMPARE(box.state(), QProcess::Running);
        QVERIFY(client.IsConnected());
        for (const QString& uuid : {QString("10000"), QString("camera-1"), QString("20000"), QString()}) {
            const QJsonObject thumb = client.Request("CameraThumbnailGet", {{"Uuid", uuid}});
            QVERIFY2(!Picture(thumb.value("data").toObject().value("JpegData").toString()).isNull(), qPrintable(uuid));
        }
        QVERIFY(!Picture(client.Request("RemoteSnapshot").value("data").toObject().value("JpegData").toString()).isNull());
        QCOMPARE(box.state(), QProcess::Running);
        box.terminate();
        QVERIFY(box.waitForFinished(kWait));
    }
};

QTEST_MAIN(TestBoxDay)
#include "tst_box_day.moc"

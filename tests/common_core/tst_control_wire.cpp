// The control and stream connections facing a hostile box: framing of bursts and split frames,
// box texts in log lines, answer seq values, a trickling box, and the stream connection's recovery.
#include <QtTest>

#include <QElapsedTimer>
#include <QThread>
#include <QJsonDocument>
#include <QtEndian>
#include <cmath>

#include "ProcessProbes.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "ControlFraming.h"
#include "LoginManager.h"
#include "TestNet.h"

namespace {
const QString kAddress = testnet::Address(43);

QStringList g_log;
QtMessageHandler g_previous = nullptr;
void Capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_log.append(message);
    if (g_previous && message.size() < 4096) g_previous(type, context, message);
}

struct Recorder : ApiManagerCallback {
    int successes = 0;
    int failures = 0;
    int rawMessages = 0;
    void OnCallApiDidSuccess(ApiManager*, const char*, unsigned) override { ++rawMessages; }
    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { ++successes; }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { ++failures; }
};

QByteArray Frame(const QByteArray& body) {
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

// Every frame the reader gives for bytes handed over in pieces of the given sizes (cycled).
QList<QJsonObject> ReadAll(const QByteArray& bytes, const QList<int>& pieces, ControlFraming::Status* last) {
    ControlFraming::Reader reader;
    QList<QJsonObject> frames;
    int at = 0;
    *last = ControlFraming::Status::NeedMore;
    for (int i = 0; at < bytes.size(); ++i) {
        const int n = pieces.isEmpty() ? bytes.size() : pieces[i % pieces.size()];
        reader.Append(bytes.mid(at, n));
        at += n;
        for (;;) {
            QJsonObject frame;
            *last = reader.Next(&frame, nullptr);
            if (*last != ControlFraming::Status::Frame) break;
            frames.append(frame);
        }
        if (*last != ControlFraming::Status::NeedMore) break;
    }
    return frames;
}
}  // namespace

class TestControlWire : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BoxSimulator> m_box;

    // Logs in, has the box send video messages of a small frame every 20 ms to every stream client,
    // and subscribes to the stream with r as callback.
    std::unique_ptr<ShowManager> LoginAndWatchStream(Recorder* r) {
        if (!Login()) return nullptr;
        auto frameId = std::make_shared<int>(0);
        m_box->SetStreamSource([frameId]() { return BoxSimulator::ChunkFrame(1, ++*frameId, QByteArray(100, 'v')); }, 20);
        auto show = std::make_unique<ShowManager>();
        show->SetCallback(r);
        show->LoadData();
        return show;
    }

    bool Login() {
        Device d;
        d.SetIpv4(kAddress);
        return LogInToBox(d).answered && ConnectManager::ShareInstance()->IsLoggedIn();
    }

private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(Capture); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    void init() {
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        m_box = std::make_unique<BoxSimulator>(o);
        QString error;
        QVERIFY2(m_box->Start(&error), qPrintable(error));
        auto* c = ConnectManager::ShareInstance();
        c->SetHeartbeatInterval(3000);
        c->SetSilenceTimeout(10000);
        c->SetRequestTimeout(15000);
        g_log.clear();
    }
    void cleanup() {
        ConnectManager::ShareInstance()->Disconnect();
        m_box.reset();
    }

    // Frames come out whole and in order however the bytes are cut into reads.
    void readerFrames_data() {
        QTest::addColumn<QList<int>>("pieces");
        QTest::newRow("one read") << QList<int>{};
        QTest::newRow("byte by byte") << QList<int>{1};
        QTest::newRow("headers split") << QList<int>{2, 3};
        QTest::newRow("odd pieces") << QList<int>{7, 1, 13, 64};
        QTest::newRow("large pieces") << QList<int>{4096};
    }
    void readerFrames() {
        QFETCH(QList<int>, pieces);
        QByteArray bytes;
        for (int i = 0; i < 2000; ++i) {
            const QJsonObject o{{"type", i % 3 ? "heartbeat" : "push"}, {"seq", i}, {"pad", QString(i % 50, 'p')}};
            bytes += ControlFraming::Encode(o);
        }
        ControlFraming::Status last;
        const QList<QJsonObject> frames = ReadAll(bytes, pieces, &last);
        QCOMPARE(last, ControlFraming::Status::NeedMore);
        QCOMPARE(frames.size(), 2000);
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(frames[i].value("seq").toInt(), i);
            QCOMPARE(frames[i].value("pad").toString().size(), i % 50);
        }
    }

    // Good frames before a bad one are all delivered; the bad one stops the reader.
    void readerStopsAtBadFrame_data() {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<int>("status");
        QByteArray over(4, Qt::Uninitialized);
        qToBigEndian<quint32>(ControlFraming::kMaxFrameSize + 1, over.data());
        QTest::newRow("not json") << Frame("{not json") << int(ControlFraming::Status::Malformed);
        QTest::newRow("array") << Frame("[1,2]") << int(ControlFraming::Status::Malformed);
        QTest::newRow("empty body") << Frame("") << int(ControlFraming::Status::Malformed);
        QTest::newRow("over 8 MiB") << over << int(ControlFraming::Status::Oversize);
    }
    void readerStopsAtBadFrame() {
        QFETCH(QByteArray, bad);
        QFETCH(int, status);
        const QByteArray good = ControlFraming::Encode({{"type", "heartbeat"}});
        for (const QList<int>& pieces : {QList<int>{}, QList<int>{1}, QList<int>{5}}) {
            ControlFraming::Status last;
            const QList<QJsonObject> frames = ReadAll(good + good + good + bad + good, pieces, &last);
            QCOMPARE(frames.size(), 3);
            QCOMPARE(int(last), status);
        }
    }

    // A frame of exactly the limit is taken; the reader keeps only what is not yet taken.
    void readerLimitAndCompaction() {
        QByteArray body = "{\"pad\":\"" + QByteArray(int(ControlFraming::kMaxFrameSize) - 10, 'x') + "\"}";
        QCOMPARE(body.size(), int(ControlFraming::kMaxFrameSize));
        ControlFraming::Reader reader;
        const QByteArray small = ControlFraming::Encode({{"type", "heartbeat"}});
        reader.Append(small + Frame(body) + small.left(3));
        QJsonObject frame;
        QCOMPARE(reader.Next(&frame, nullptr), ControlFraming::Status::Frame);
        QCOMPARE(reader.Next(&frame, nullptr), ControlFraming::Status::Frame);
        QCOMPARE(frame.value("pad").toString().size(), int(ControlFraming::kMaxFrameSize) - 10);
        QCOMPARE(reader.Next(&frame, nullptr), ControlFraming::Status::NeedMore);
        QCOMPARE(reader.Buffered(), 3);
        reader.Append(small.mid(3));
        QCOMPARE(reader.Next(&frame, nullptr), ControlFraming::Status::Frame);
        QCOMPARE(reader.Buffered(), 0);
    }

    // A burst of heartbeats followed by a push: everything is taken, the push arrives.
    void burstThenPush() {
        QVERIFY(Login());
        Recorder pushes;
        RemoteVideoNotifyManager notify;
        notify.SetCallback(&pushes);
        notify.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteVideoNotify"), 1, 10000);
        m_box->FloodHeartbeats(1 << 20);
        m_box->Push("RemoteVideoNotify", {{"Status", 1}});
        QTRY_COMPARE_WITH_TIMEOUT(pushes.successes, 1, 20000);
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
    }

    // 4 MiB of empty objects as frames: the session ends after a few of them, the GUI thread keeps
    // answering, and the log gains a few lines rather than one a frame.
    void strayFramesEndTheSession() {
        constexpr int kAnswerBoundMs = 2000;  // generous: an idle loop answers within milliseconds
        constexpr int kMaxNewLines = 20;
        QVERIFY(Login());
        auto* c = ConnectManager::ShareInstance();
        QSignalSpy lost(c, &ConnectManager::disconnected);
        const int linesBefore = g_log.size();
        probes::EventLoopGap gap;
        m_box->FloodHeartbeats(4 << 20, QJsonObject());
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 30000);
        bool answered = false;
        const qint64 posted = gap.ElapsedMs();
        qint64 answeredAfter = -1;
        QMetaObject::invokeMethod(this, [&] {
            answered = true;
            answeredAfter = gap.ElapsedMs() - posted;
        }, Qt::QueuedConnection);
        QTRY_VERIFY(answered);
        gap.Stop();
        QVERIFY(!c->IsLoggedIn());
        const QStringList added = g_log.mid(linesBefore);
        QVERIFY2(added.size() <= kMaxNewLines, qPrintable(QString::number(added.size())));
        QVERIFY(!added.filter("stray frames").isEmpty());
#ifndef ORVANTA_SANITIZED  // an instrumented build keeps the bound on lines, not on time
        QVERIFY2(gap.LongestMs() < kAnswerBoundMs, qPrintable(QString::number(gap.LongestMs())));
        QVERIFY2(answeredAfter < kAnswerBoundMs, qPrintable(QString::number(answeredAfter)));
#endif
    }

    // A box text of 1 MiB reaches the log cut short, with its full length noted.
    void boxTextInLogIsCut_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("type") << "type";
        QTest::newRow("push api") << "api";
    }
    void boxTextInLogIsCut() {
        QFETCH(QString, field);
        QVERIFY(Login());
        const QString huge(1 << 20, QLatin1Char('A'));
        QJsonObject frame{{"type", "push"}, {"api", "NoSuchNotify"}, {"data", QJsonObject()}};
        frame.insert(field, huge);
        m_box->SendFrame(frame);
        QTRY_VERIFY_WITH_TIMEOUT(!g_log.filter("1048576").isEmpty(), 20000);
        for (const QString& line : g_log) QVERIFY2(line.size() < 1000, qPrintable(line.left(300)));
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
    }

    // An answer whose seq is not a whole number in the range of quint32 is malformed: the
    // connection closes and the pending request fails (it is never matched to a wrapped seq).
    void answerSeqOutOfRange_data() {
        QTest::addColumn<QString>("seq");
        QTest::newRow("1e300") << "1e300";
        QTest::newRow("-1") << "-1";
        QTest::newRow("wraps to the pending seq") << "pending+2^32";
        QTest::newRow("pending+0.5") << "pending+0.5";
        QTest::newRow("text") << "text";
        QTest::newRow("missing") << "missing";
    }
    void answerSeqOutOfRange() {
        QFETCH(QString, seq);
        QVERIFY(Login());
        auto* c = ConnectManager::ShareInstance();
        QSignalSpy lost(c, &ConnectManager::disconnected);
        m_box->DelayAnswers(60000);
        Recorder r;
        RemoteVideoGetManager m;
        m.SetCallback(&r);
        m.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().contains("RemoteVideoGet"), 10000);
        const double pending = m_box->LastSeq();
        QJsonObject frame{{"type", "answer"}, {"result", 0}, {"message", ""}, {"data", QJsonObject()}};
        if (seq == "1e300") frame.insert("seq", 1e300);
        if (seq == "-1") frame.insert("seq", -1);
        if (seq == "pending+2^32") frame.insert("seq", pending + 4294967296.0);
        if (seq == "pending+0.5") frame.insert("seq", pending + 0.5);
        if (seq == "text") frame.insert("seq", QString::number(pending));
        m_box->SendFrame(frame);
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(r.failures, 1, 10000);
        QCOMPARE(r.successes, 0);
    }

    // A box that sends one byte at a time inside a frame is as silent as one that sends nothing.
    void tricklingBoxIsLost() {
        auto* c = ConnectManager::ShareInstance();
        c->SetHeartbeatInterval(100);
        c->SetSilenceTimeout(500);
        QVERIFY(Login());
        QSignalSpy lost(c, &ConnectManager::disconnected);
        m_box->SetSilent(true);
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian<quint32>(4000u, header.data());
        m_box->TrickleBytes(header + QByteArray(3000, ' '), 20);  // a minute of bytes
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 8000);
        QVERIFY(!c->IsLoggedIn());
    }

    // A stall of the program's own thread longer than the silence time-out is no silence of the
    // box (here the box, on the same thread, stalls too): the connection stays and answers.
    void ownStallIsNoSilence() {
        auto* c = ConnectManager::ShareInstance();
        c->SetHeartbeatInterval(100);
        c->SetSilenceTimeout(500);
        QVERIFY(Login());
        QSignalSpy lost(c, &ConnectManager::disconnected);
        QThread::msleep(2000);  // the stall itself, not a wait for an event
        Recorder r;
        RemoteVideoGetManager m;
        m.SetCallback(&r);
        m.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.successes, 1, 10000);
        QCOMPARE(r.failures, 0);
        QCOMPARE(lost.size(), 0);
        QVERIFY(c->IsLoggedIn());
    }

    // One bad stream message closes the stream connection; it opens again by itself, the stream's
    // data flow again and the reopening is announced once.
    void streamReopensAfterBadMessage() {
        auto* c = ConnectManager::ShareInstance();
        QSignalSpy reopened(c, &ConnectManager::streamReopened);
        Recorder r;
        const auto show = LoginAndWatchStream(&r);
        QVERIFY(show);
        QTRY_VERIFY_WITH_TIMEOUT(r.rawMessages > 3, 10000);
        QCOMPARE(reopened.size(), 0);
        m_box->SendBadStreamChunk();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->StreamOpenTimes().size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(reopened.size(), 1, 10000);
        const int before = r.rawMessages;
        QTRY_VERIFY_WITH_TIMEOUT(r.rawMessages > before + 3, 10000);
        QVERIFY(c->IsLoggedIn());
        QCOMPARE(g_log.filter("reopening in").size(), 1);
        QCOMPARE(reopened.size(), 1);
    }

    // A box that refuses the stream is asked again after pauses that grow; once it accepts, the
    // stream is back.
    void refusedStreamBacksOff() {
        m_box->SetRefuseStreams(true);
        auto* c = ConnectManager::ShareInstance();
        QSignalSpy reopened(c, &ConnectManager::streamReopened);
        Recorder r;
        const auto show = LoginAndWatchStream(&r);
        QVERIFY(show);
        QTRY_VERIFY_WITH_TIMEOUT(m_box->StreamOpenTimes().size() >= 4, 15000);
        const QList<qint64> t = m_box->StreamOpenTimes();
        // 250, 500, 1000 ms; a timer may fire a little early, never much.
        QVERIFY2(t[1] - t[0] >= 200, qPrintable(QString::number(t[1] - t[0])));
        QVERIFY2(t[2] - t[1] >= 450, qPrintable(QString::number(t[2] - t[1])));
        QVERIFY2(t[3] - t[2] >= 900, qPrintable(QString::number(t[3] - t[2])));
        m_box->SetRefuseStreams(false);
        QTRY_COMPARE_WITH_TIMEOUT(reopened.size(), 1, 15000);
        const int before = r.rawMessages;
        QTRY_VERIFY_WITH_TIMEOUT(r.rawMessages > before + 3, 10000);
        // One log line per attempt.
        const QStringList attempts = g_log.filter("reopening in");
        QCOMPARE(attempts.size(), m_box->StreamOpenTimes().size() - 1);
        QVERIFY(attempts.first().contains("attempt 1"));
    }
};

QTEST_MAIN(TestControlWire)
#include "tst_control_wire.moc"

/*
 * Drives the client side of the control connection against a simulated box and compares three
 * views of an exchange: the callbacks a manager delivers, the requests the box logged, and the
 * state of the shared ConnectManager. A typical test logs in through Login, attaches a Recorder to
 * a manager, calls LoadData and runs the event loop until the expected number of callbacks is in.
 * ConnectManager is one instance for the whole run, so it is disconnected after a test before that
 * test's box is destroyed. Dropped, delayed and malformed answers are armed before the LoadData
 * they should hit. The cloud tests talk to a small HTTP server of their own instead.
 */
#include <QtTest>
#include <QtEndian>
#include <functional>
#include <sys/stat.h>

#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "ControlFraming.h"
#include "LoginManager.h"
#include <QTcpServer>
#include <QTcpSocket>
#include "TestNet.h"

namespace {
// The simulated box and the HTTP server of cloudRequest both use this address. That server listens
// on port 0, so the system gives it a free port and it cannot clash with the box.
const QString kAddress = testnet::Address(41);

// Records every callback; an optional hook runs inside the callback.
struct Recorder : ApiManagerCallback {
    // The values are copied out during the callback, so a test can read them later without
    // touching the response. The manager pointer serves only for comparison: after
    // deletedInsideOwnCallback's hook has run it points to a destroyed object.
    struct Call {
        ApiManager* manager;
        bool success;
        int result;
        bool canceled;
        QString json;
        int reason;
        QString message;
    };
    // Calls are kept in order of arrival. Where two managers share one recorder, the expected size
    // goes from 1 to 2 and index 1 is the second manager's outcome.
    QList<Call> calls;
    // The hook runs as the last step of Add, when its own call is already in the list. A hook can
    // therefore tell the first callback by a size of 1, and it may delete the manager because Add
    // does not use it afterwards.
    std::function<void(ApiManager*, ApiResponse*, bool)> hook;
    void OnCallApiDidSuccess(ApiManager* m, ApiResponse* r) override { Add(m, r, true); }
    void OnCallApiDidFailed(ApiManager* m, ApiResponse* r) override { Add(m, r, false); }
    void Add(ApiManager* m, ApiResponse* r, bool ok) {
        calls.append({m, ok, r->GetResult(), r->isCanceled(), r->JsonString(), r->GetReasonCode(), r->GetMessage()});
        last.reset(nullptr);
        // For another response type the cast gives null and lastVideo keeps the state of the last
        // video answer or push.
        if (auto* v = qobject_cast<RemoteVideoGetResponse*>(r)) lastVideo = *v;
        if (hook) hook(m, r, ok);
    }
    RemoteVideoGetResponse lastVideo;
    std::unique_ptr<ApiResponse> last;
};
}  // namespace

class TestCommonCore : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BoxSimulator> m_box;
    BoxSimulator::Options Options() {
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        return o;
    }
    // Port and hardware id come from the running box's own options. True needs both a successful
    // answer and error code 0; the code is handed out on failure too, which lets loginCodes tell a
    // missing PIN (2) from a wrong one (3).
    bool Login(const QString& password = QString(), int* code = nullptr) {
        Device d;
        d.SetIpv4(kAddress);
        d.SetControlPort(m_box->GetOptions().controlPort);
        d.SetHWId(m_box->GetOptions().hwid);
        const BoxLoginAnswer answer = LogInToBox(d, password);
        if (code) *code = answer.errorCode;
        return answer.success && answer.errorCode == 0;
    }

private slots:
    void init() {
        m_box = std::make_unique<BoxSimulator>(Options());
        QString error;
        QVERIFY2(m_box->Start(&error), qPrintable(error));
        auto* c = ConnectManager::ShareInstance();
        // Some tests shorten these times on the shared instance, so they are set again before each
        // test. The request time-out of 15 s is longer than the usual wait of 10 s: an unanswered
        // request then makes the wait fail, rather than adding a failure callback that satisfies
        // the count.
        c->SetHeartbeatInterval(3000);
        c->SetSilenceTimeout(10000);
        c->SetRequestTimeout(15000);
    }
    void cleanup() {
        ConnectManager::ShareInstance()->Disconnect();
        m_box.reset();
    }

    void loginCodes_data() {
        QTest::addColumn<QList<int>>("queued");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("no pin") << QList<int>{} << QString() << QString() << 0 << true;
        QTest::newRow("pin asked") << QList<int>{} << "1234" << QString() << 2 << false;
        QTest::newRow("wrong pin") << QList<int>{} << "1234" << "9999" << 3 << false;
        QTest::newRow("right pin") << QList<int>{} << "1234" << "1234" << 0 << true;
        // The queued code takes the place of the box's own verdict. These rows set no PIN, so with
        // an empty queue the login would end with 0, as in the first row.
        for (int code : {1, 4, 11, 12, 13}) {
            QTest::newRow(qPrintable(QString("code %1").arg(code))) << QList<int>{code} << QString() << QString() << code
                                                                    << false;
        }
    }
    void loginCodes() {
        QFETCH(QList<int>, queued);
        QFETCH(QString, pin);
        QFETCH(QString, password);
        QFETCH(int, expected);
        QFETCH(bool, loggedIn);
        m_box->SetPin(pin);
        m_box->QueueLoginCodes(queued);
        int code = -1;
        QCOMPARE(Login(password, &code), loggedIn);
        QCOMPARE(code, expected);
        QCOMPARE(ConnectManager::ShareInstance()->IsLoggedIn(), loggedIn);
        // The PIN never crosses the wire: it goes sealed in the login's key exchange.
        const QJsonObject logged = m_box->RequestLog().last().value("data").toObject();
        // This covers the wrong PIN as well as the right one. A missing Password member also reads
        // as an empty string, so the check passes whether the field is absent or blank; SealedPin
        // must be present.
        if (!password.isEmpty()) {
            QCOMPARE(logged.value("Password").toString(), QString());
            QVERIFY(logged.contains("SealedPin"));
        }
    }

    void loginToNoBoxFails() {
        // The box is stopped before the login starts, so nothing answers it. LoginManager is used
        // directly because the test is about its callback, which the Login helper does not expose.
        m_box->Stop();
        Recorder r;
        LoginManager login;
        login.SetCallback(&r);
        Device d;
        d.SetIpv4(kAddress);
        login.SetDevice(d);
        login.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(!r.calls[0].success);
        QVERIFY(!ConnectManager::ShareInstance()->IsLoggedIn());
        // A subscription asked for without a session fails and does not linger.
        RemoteVideoNotifyManager notify;
        notify.SetCallback(&r);
        notify.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 2, 10000);
        QVERIFY(!notify.IsSubscribed());
    }

    void requestBeforeLoginFails() {
        Recorder r;
        RemoteRequestFullFrameManager m;
        m.SetCallback(&r);
        // The previous test's cleanup disconnected the shared instance and this test does not log
        // in, so the request finds no session. The failure still arrives through the callback,
        // which is what the wait counts.
        m.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(!r.calls[0].success);
    }

    // A change request sends its fields and flags; only flagged fields change the box's state.
    void roundTripWithFieldsAndFlags() {
        QVERIFY(Login());
        Recorder r;
        RemoteVideoSetManager set;
        set.SetCallback(&r);
        // A setter only stores the value; the matching Changed call raises its flag. Both are
        // needed for the box to apply a field.
        set.SetSurfaceId(5);
        set.OnSurfaceIdChanged();
        set.SetMute(true);
        set.OnMuteChanged();
        set.SetSecond(42);  // no notifier: no flag
        set.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(r.calls[0].success);
        QCOMPARE(r.lastVideo.GetMute(), true);
        QCOMPARE(r.lastVideo.GetSurfaceId(), 5);
        // The request carried Second = 42 with SecondFlag = 0, so the box ignored it and its
        // answer still shows 0, while the flagged surface id 5 and mute were taken over.
        QCOMPARE(r.lastVideo.GetSecond(), 0);
        const QJsonObject sent = m_box->RequestLog().last().value("data").toObject();
        QCOMPARE(m_box->RequestLog().last().value("api").toString(), QString("RemoteVideoSet"));
        QCOMPARE(sent.value("MuteFlag").toInt(), 1);
        QCOMPARE(sent.value("SecondFlag").toInt(), 0);
        QCOMPARE(sent.value("Second").toInt(), 42);

        // A separate manager reads the state back, which shows that the box stored the change and
        // did not merely echo the request. Its answer replaces lastVideo.
        RemoteVideoGetManager get;
        get.SetCallback(&r);
        get.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 2, 10000);
        QCOMPARE(r.calls[1].manager, &get);
        QCOMPARE(r.lastVideo.GetMute(), true);

        // Clear drops values as well as flags: the surface id goes from 5 to 0, so the manager can
        // be filled again without sending leftovers.
        set.Clear();
        QCOMPARE(set.GetMuteFlag(), 0);
        QCOMPARE(set.GetSurfaceId(), 0);
    }

    void listOfRecordsTravels() {
        QVERIFY(Login());
        Recorder r;
        RemoteSwitchPiPManager pip;
        pip.SetCallback(&r);
        PiPItem item;
        item.SetSurfaceId(3);
        item.SetWidth(640);
        pip.SetPiPList({item});
        // One flag covers the whole list; the records inside it need no notifier of their own.
        pip.OnPiPListChanged();
        pip.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        const QJsonArray list = m_box->RequestLog().last().value("data").toObject().value("PiPList").toArray();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].toObject().value("Width").toInt(), 640);
    }

    void subscriptionWithPushes() {
        QVERIFY(Login());
        Recorder pushes;
        RemoteVideoNotifyManager notify;
        notify.SetCallback(&pushes);
        notify.LoadData();
        // An accepted subscription gives no callback, as the empty list below confirms, so the
        // box's subscriber count is the only sign to wait for. Changing the state earlier could
        // miss the push.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteVideoNotify"), 1, 10000);
        QVERIFY(pushes.calls.isEmpty());

        // The setter gets its own recorder, so that its answer is not counted among the pushes.
        Recorder r;
        RemoteVideoSetManager set;
        set.SetCallback(&r);
        set.SetStatus(2);
        set.OnStatusChanged();
        set.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(pushes.calls.size(), 1, 10000);
        QVERIFY(pushes.calls[0].success);
        QCOMPARE(pushes.lastVideo.GetStatus(), 2);

        // This push comes from the box without any request. It makes the second callback, after
        // the one caused by the status change.
        m_box->Push("RemoteVideoNotify", {{"Status", 1}, {"Loop", true}});
        QTRY_COMPARE_WITH_TIMEOUT(pushes.calls.size(), 2, 10000);
        QCOMPARE(pushes.lastVideo.GetLoop(), true);

        notify.Cancel();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteVideoNotify"), 0, 10000);
        m_box->Push("RemoteVideoNotify", {{"Status", 0}}, true);  // the box pushes anyway
        // That nothing arrives cannot be waited for as an event, so the test gives the forced push
        // a fixed time to come in and then checks that the count is still 2.
        QTest::qWait(200);
        QCOMPARE(pushes.calls.size(), 2);
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());  // dropped, not fatal
    }

    // Request type 3: answers the present state and then gets the pushes of later changes.
    void requestTypeSubscribes() {
        QVERIFY(Login());
        int answers = 0, lastScale = 0;
        struct : ApiManagerCallback {
            std::function<void(ApiResponse*)> f;
            void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override { f(r); }
        } watch;
        watch.f = [&](ApiResponse* r) {
            ++answers;
            // The cast is sound because only the RemoteScreenTransform manager below reports to
            // this callback, with both its answer and its pushes.
            lastScale = static_cast<RemoteScreenTransformResponse*>(r)->GetScale();
        };
        RemoteScreenTransformManager state;
        state.SetCallback(&watch);
        state.SetRequestType(3);
        state.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 10000);
        QCOMPARE(lastScale, 1000000);
        // The change is made through a second manager with a recorder of its own. The count of
        // answers can therefore reach 2 only if the box's push finds the first manager, which then
        // sees the scale go from 1000000 to 2000000.
        Recorder r;
        RemoteScreenTransformManager zoom;
        zoom.SetCallback(&r);
        zoom.SetRequestType(1);
        zoom.SetScale(2000000);
        zoom.OnScaleChanged();
        zoom.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(answers, 2, 10000);
        QCOMPARE(lastScale, 2000000);
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QCOMPARE(m_box->RequestLog().last().value("api").toString(), QString("RemoteScreenTransform"));
    }

    // A request that also subscribes and is refused leaves no subscription behind, so it can be asked again.
    void refusedSubscribingRequestIsNotSubscribed() {
        QVERIFY(Login());
        // The name is the only thing this manager defines. The box does not know it and answers
        // with result 404.
        struct Unknown : ApiManager {
            QString ApiName() const override { return QStringLiteral("NoSuchState"); }
        } unknown;
        Recorder r;
        unknown.SetCallback(&r);
        unknown.SetRequestType(ApiManager::kRequestTypeSubscribe);
        unknown.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(r.calls[0].success);  // an answer of the box, with its refusal
        QCOMPARE(r.calls[0].result, 404);
        QVERIFY(!unknown.IsSubscribed());
        // The same for a subscription that the refusal fault turns down.
        m_box->RefuseRequest(QStringLiteral("RemoteVideoNotify"), 9, QStringLiteral("no"));
        RemoteVideoNotifyManager notify;
        notify.SetCallback(&r);
        notify.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 2, 10000);
        QVERIFY(r.calls[1].success);
        QCOMPARE(r.calls[1].result, 9);
        // Both ends are checked: the client must not believe it is subscribed, and the box must
        // not count a subscriber.
        QVERIFY(!notify.IsSubscribed());
        QCOMPARE(m_box->SubscriberCount(QStringLiteral("RemoteVideoNotify")), 0);
    }

    // Which callback each outcome of a request reaches: every answer of the box, a refusal included,
    // is a success carrying its result and message; only what is not a readable answer fails.
    void answerContract_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reason");
        QTest::newRow("result 0") << "accept" << true << 0 << "" << int(ApiResponse::ReasonNone);
        QTest::newRow("refusal") << "refuse" << true << 23 << "busy" << int(ApiResponse::ReasonNone);
        QTest::newRow("time-out") << "drop" << false << -1 << "" << int(ApiResponse::ReasonTimeout);
        QTest::newRow("cancel") << "cancel" << false << -1 << "" << int(ApiResponse::ReasonCanceled);
        QTest::newRow("malformed answer") << "malform" << false << -1 << "" << int(ApiResponse::ReasonMalformed);
        // A star stands for a message that is not compared. The result of -1 in the failing rows
        // means that no result was read from the box.
        QTest::newRow("lost connection") << "close" << false << -1 << "*" << int(ApiResponse::ReasonDisconnected);
    }
    void answerContract() {
        QFETCH(QString, outcome);
        QFETCH(bool, success);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(int, reason);
        QVERIFY(Login());
        // Set after the login, so that the login itself keeps the long time-out and only the
        // request below is held to 300 ms.
        ConnectManager::ShareInstance()->SetRequestTimeout(300);
        if (outcome == "refuse") m_box->RefuseRequest(QStringLiteral("RemoteVideoGet"), 23, QStringLiteral("busy"));
        // For the lost connection the answer is dropped too, so the request is still open when the
        // box hangs up. The hang-up must come within the 300 ms, or the reason would be a
        // time-out.
        if (outcome == "drop" || outcome == "close") m_box->DropAnswers(1);
        if (outcome == "cancel") m_box->DelayAnswers(300);
        if (outcome == "malform") m_box->MalformNextAnswer(QStringLiteral("RemoteVideoGet"));
        Recorder r;
        RemoteVideoGetManager m;
        m.SetCallback(&r);
        m.LoadData();
        if (outcome == "cancel") m.Cancel();
        if (outcome == "close") {
            // Waits until the box has logged the request, so that the connection is cut with a
            // request known to have reached it.
            QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().contains("RemoteVideoGet"), 10000);
            m_box->CloseConnections();
        }
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QCOMPARE(r.calls[0].success, success);
        QCOMPARE(r.calls[0].result, result);
        if (message != "*") QCOMPARE(r.calls[0].message, message);  // a lost connection says why in its own words
        QCOMPARE(r.calls[0].reason, reason);
        QCOMPARE(r.calls[0].canceled, outcome == "cancel");
        m_box->DelayAnswers(0);
    }

    void cancelGivesCanceled() {
        QVERIFY(Login());
        m_box->DelayAnswers(300);
        Recorder r;
        RemoteRequestFullFrameManager m;
        m.SetCallback(&r);
        m.LoadData();
        m.Cancel();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(!r.calls[0].success);
        QVERIFY(r.calls[0].canceled);
        // Twice the answer delay of 300 ms, so a late answer has had time to arrive and be
        // dropped.
        QTest::qWait(600);  // the late answer is not delivered
        QCOMPARE(r.calls.size(), 1);
    }

    void deletedInsideOwnCallback() {
        QVERIFY(Login());
        Recorder r;
        // On the heap because the hook deletes it. A second callback would delete it again, so the
        // count must stay at 1.
        auto* m = new RemoteRequestFullFrameManager;
        m->SetCallback(&r);
        r.hook = [](ApiManager* mgr, ApiResponse*, bool) { delete mgr; };
        m->LoadData();
        m->LoadData();  // a second answer is owed to the deleted manager: it must not arrive
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QTest::qWait(300);
        QCOMPARE(r.calls.size(), 1);
    }

    void reloadFromNestedLoop() {
        QVERIFY(Login());
        Recorder r;
        RemoteRequestFullFrameManager m;
        m.SetCallback(&r);
        bool nestedDone = false;
        r.hook = [&](ApiManager* mgr, ApiResponse*, bool) {
            // Only the first callback loads again and waits; the second returns at once, or every
            // answer would start another request.
            if (r.calls.size() != 1) return;
            mgr->LoadData();
            QEventLoop loop;  // a modal dialog's loop
            QTimer guard;
            QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
            guard.start(10000);
            while (r.calls.size() < 2 && guard.isActive()) loop.processEvents(QEventLoop::WaitForMoreEvents);
            // True only if the second answer was delivered while the first callback was still
            // running.
            nestedDone = r.calls.size() == 2;
        };
        m.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(nestedDone, 15000);
        QVERIFY(r.calls[0].success && r.calls[1].success);
    }

    void twoLoadsBothAnswered() {
        QVERIFY(Login());
        Recorder r;
        RemoteVideoGetManager m;
        m.SetCallback(&r);
        m.LoadData();
        m.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 2, 10000);
        QVERIFY(r.calls[0].success && r.calls[1].success);
        // Two loads in a row are not merged: the box sees two requests and each one gets its own
        // callback.
        QCOMPARE(m_box->LoggedApis().count("RemoteVideoGet"), 2);
    }

    void droppedAnswerTimesOut() {
        QVERIFY(Login());
        ConnectManager::ShareInstance()->SetRequestTimeout(300);
        // The count of 1 is used up by the first request, so it is armed again before the
        // subscription.
        m_box->DropAnswers(1);
        Recorder r;
        RemoteRequestFullFrameManager m;
        m.SetCallback(&r);
        m.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(!r.calls[0].success);
        QVERIFY(!r.calls[0].canceled);
        // An unconfirmed subscription is not kept either.
        m_box->DropAnswers(1);
        RemoteVideoNotifyManager notify;
        notify.SetCallback(&r);
        notify.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 2, 10000);
        QVERIFY(!r.calls[1].success);
        QVERIFY(!notify.IsSubscribed());
    }

    // A box that stops talking is lost within the silence time-out; pending requests fail.
    void silentBoxIsLost() {
        auto* c = ConnectManager::ShareInstance();
        c->SetHeartbeatInterval(100);
        c->SetSilenceTimeout(500);
        QVERIFY(Login());
        QSignalSpy lost(c, &ConnectManager::disconnected);
        Recorder r;
        RemoteRequestFullFrameManager m;
        m.SetCallback(&r);
        QElapsedTimer clock;
        clock.start();
        m_box->SetSilent(true);
        m.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        // The last sign of life from the box may be a little older than the start of the clock, so
        // the lower bound of 400 ms lies below the time-out of 500 ms. It rules out a connection
        // closed merely because the box went quiet for a moment.
        QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 5000);
        QVERIFY(!r.calls[0].success);
        QVERIFY(!c->IsLoggedIn());
    }

    void killedBoxIsLostAndSessionReused() {
        QVERIFY(Login());
        auto* c = ConnectManager::ShareInstance();
        const QString session = c->GetSessionId();
        QSignalSpy lost(c, &ConnectManager::disconnected);
        m_box->CloseConnections();
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        // The saved session id logs in again without a PIN.
        m_box->SetPin("1234");
        Recorder r;
        LoginManager login;
        login.SetCallback(&r);
        Device d;
        d.SetIpv4(kAddress);
        login.SetDevice(d);
        // No password is set although the box now has a PIN, which on its own would give code 2 as
        // in loginCodes. Being logged in afterwards shows that the session id was accepted in its
        // place.
        login.SetSessionId(session);
        login.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(c->IsLoggedIn());
        QCOMPARE(c->GetSessionId(), session);
    }

    void badFramesCloseConnection_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("malformed") << 0;
        QTest::newRow("oversize") << 1;
        QTest::newRow("truncated") << 2;
    }
    void badFramesCloseConnection() {
        QFETCH(int, fault);
        QVERIFY(Login());
        auto* c = ConnectManager::ShareInstance();
        QSignalSpy lost(c, &ConnectManager::disconnected);
        // Keeps the request unanswered for 2 s, so that it is still pending when the bad frame
        // arrives and has to fail with the connection.
        m_box->DelayAnswers(2000);
        Recorder r;
        RemoteRequestFullFrameManager m;
        m.SetCallback(&r);
        m.LoadData();
        // The login is the first entry in the box's log and this request the second.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->RequestLog().size(), 2, 10000);
        if (fault == 0) m_box->SendMalformedFrame();
        if (fault == 1) m_box->SendOversizeFrame();
        if (fault == 2) m_box->SendTruncatedFrame();
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(!r.calls[0].success);
        QCOMPARE(r.calls[0].canceled, false);
    }

    // A frame that names a member twice is malformed (Qt's parser would leak the first value);
    // the frame is consumed and the next one still decodes.
    void repeatedMemberFrameIsMalformed() {
        const QByteArray body = R"({"type":"answer","seq":1,"data":{"a":[1],"a":[2]}})";
        // A frame is a length of four bytes, most significant first, followed by the body; the
        // length does not count itself. The body here has 50 bytes, so the header is 0, 0, 0, 50.
        QByteArray buffer(4, '\0');
        qToBigEndian<quint32>(quint32(body.size()), buffer.data());
        buffer += body;
        buffer += ControlFraming::Encode({{"type", "push"}});
        QJsonObject frame;
        QString error;
        QCOMPARE(ControlFraming::Decode(buffer, &frame, &error), ControlFraming::Status::Malformed);
        QVERIFY(!error.isEmpty());
        // Decode takes frames off the front of the buffer. Had the malformed one stayed there,
        // this call would report it again instead of giving the push.
        QCOMPARE(ControlFraming::Decode(buffer, &frame, &error), ControlFraming::Status::Frame);
        QCOMPARE(frame.value("type").toString(), QStringLiteral("push"));
        QVERIFY(buffer.isEmpty());
    }

    void unknownSeqAndUnknownPushAreDropped() {
        QVERIFY(Login());
        auto* c = ConnectManager::ShareInstance();
        QSignalSpy lost(c, &ConnectManager::disconnected);
        m_box->SendUnknownSeqAnswer();
        m_box->Push("NoSuchNotify", {{"x", 1}}, true);
        Recorder r;
        RemoteRequestFullFrameManager m;
        m.SetCallback(&r);
        m.LoadData();
        // The stray frames were sent ahead of this answer on the same connection. Its arrival
        // shows that the client got past them, so the count of disconnects can be checked without
        // a further wait.
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 1, 10000);
        QVERIFY(r.calls[0].success);
        QCOMPARE(lost.size(), 0);
    }

    void rawRequestAndSavedTexts() {
        QVERIFY(Login());
        QTemporaryDir dir;
        auto* c = ConnectManager::ShareInstance();
        c->SetSaveReqJsonPath(dir.filePath("requests.txt"));
        c->startSaveReqJson();
        QVERIFY(c->isSaveReqJson());
        Recorder r;
        RawTestApiManager raw;
        raw.SetCallback(&r);
        raw.LoadRawData(R"({"api":"RemoteVideoGet","data":{}})");
        raw.LoadRawData("not json");
        QTRY_COMPARE_WITH_TIMEOUT(r.calls.size(), 2, 10000);
        // The text that is not JSON fails without an answer from the box, so the order of the two
        // callbacks is not relied on.
        const Recorder::Call ok = r.calls[0].success ? r.calls[0] : r.calls[1];
        QVERIFY(ok.json.contains("\"type\":\"answer\""));
        // A login while saving: the password and session never reach the file.
        m_box->SetPin("4321");
        QVERIFY(Login("4321"));
        c->stopSaveReqJson();
        QFile file(dir.filePath("requests.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("RemoteVideoGet"));
        // Shows that the login really was saved; without this the checks for the missing PIN and
        // session id could pass on a file that never held a login.
        QVERIFY(text.contains("SealedPin"));
        // The PIN as a value of its own: four digits may well stand inside a time stamp or a sealed blob.
        QVERIFY2(!QString::fromUtf8(text).contains(QRegularExpression(QStringLiteral("(^|[^0-9A-Za-z+/])4321([^0-9A-Za-z+/=]|$)"))),
                 text.constData());
        QVERIFY(!text.contains(c->GetSessionId().toUtf8()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file.fileName()).constData(), &st), 0);
        // The mask leaves the permission bits and drops the file type. Only the owner may read and
        // write the file.
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    // Cloud requests: the generated manager posts its fields; code 0 succeeds, others fail with the cloud's text.
    void cloudRequest_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("code");
        QTest::newRow("ok") << QByteArray(R"({"code":0,"message":"","data":{"Token":"t-1"}})") << true << 0;
        QTest::newRow("refused") << QByteArray(R"({"code":17,"message":"expired","data":{}})") << false << 17;
        QTest::newRow("not json") << QByteArray("<html>") << false << -1;
    }
    void cloudRequest() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(int, code);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(kAddress), 0));
        QByteArray received;
        connect(&server, &QTcpServer::newConnection, this, [&]() {
            QTcpSocket* s = server.nextPendingConnection();
            // A request may arrive in several pieces, so they are gathered in received and nothing
            // is answered until the headers and the whole body are in.
            connect(s, &QTcpSocket::readyRead, s, [&, s]() {
                received += s->readAll();
                const int end = received.indexOf("\r\n\r\n");
                // The header name with its colon has 15 characters, and the 8 after it hold the
                // number. For a length of 20 they start with " 20" and a carriage return; trimming
                // and cutting at the return leaves 20. The value counts only once the blank line
                // has been found, which the next line checks.
                const int length = received.mid(received.toLower().indexOf("content-length:") + 15, 8).trimmed().split('\r').first().toInt();
                if (end < 0 || received.size() < end + 4 + length) return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
                s->disconnectFromHost();
            });
        });
        HttpApiManager::SetBaseUrl(QString("http://%1:%2").arg(kAddress).arg(server.serverPort()));
        MessengerVisitorTokenApiManager m;
        m.SetDeviceId("dev-1");
        m.OnDeviceIdChanged();
        QString token;
        int failedCode = 0;
        int calls = 0;
        // Success and failure both raise calls, so the wait below ends on either and the row's
        // expectation decides which one is right.
        connect(&m, &HttpApiManager::callApiSucceed, this, [&](HttpApiResponse* r) {
            token = static_cast<MessengerVisitorTokenApiResponse*>(r)->GetToken();
            ++calls;
        });
        connect(&m, &HttpApiManager::callApiFailed, this, [&](int c, const QString&) {
            failedCode = c;
            ++calls;
        });
        m.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        // The base address is shared by all cloud managers, so it is taken back before the server
        // goes out of scope.
        HttpApiManager::SetBaseUrl(QString());
        // The space after the path is part of the check, so a longer path would not match.
        QVERIFY(received.startsWith("POST /api/messenger/visitor/token "));
        QVERIFY(received.contains(R"("DeviceId":"dev-1")"));
        if (success) QCOMPARE(token, QString("t-1"));
        else QCOMPARE(failedCode, code);
    }

    void cloudUnsetIsNotReachable() {
        HttpApiManager::SetBaseUrl(QString());
        MessengerVisitorTokenApiManager m;
        QSignalSpy failed(&m, &HttpApiManager::callApiFailed);
        m.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        // Argument 0 of the signal is the code and argument 1 the text. With an empty base address
        // the failure is reported through the same signal as a refusal by the cloud.
        QCOMPARE(failed.first().at(1).toString(), QString("the cloud is not reachable"));
    }
};

QTEST_MAIN(TestCommonCore)
#include "tst_common_core.moc"

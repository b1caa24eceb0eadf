// libFuzzer harness for the control connection's receive side: length-prefixed JSON frames go
// through ConnectManager's reader and frame dispatch into generated request and notify managers.
// A tiny in-process box on 127.0.0.1 gives a real logged-in session; the fuzzed bytes are fed
// straight into the receive path, cut into reads of a size the input chooses.
//
// Checked against a plain model of the rules: the session is lost exactly when a frame is over
// 8 MiB, not a JSON object (repeated member names included), or an answer with a seq that is not
// a whole quint32; every push to a followed name before that point reaches pushReceived; every
// request is answered exactly once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ConnectManager.h"
#include "ControlFraming.h"
#include "KRJsonReader.h"
#include "api_home.h"
#include "api_login.h"

struct ConnectManagerProbe {
    static void Feed(ConnectManager* c, const QByteArray& bytes) { c->ReceiveControlBytes(bytes); }
    static int Pending(ConnectManager* c) { return c->m_pending.size(); }
    static void RestartSeq(ConnectManager* c) { c->m_seq = 0; }
    // Drops a partial frame the input left, so that the harness box's next answers read clean.
    static void DropPartialFrame(ConnectManager* c) { c->m_reader.Clear(); }
};

namespace {
constexpr int kWaitMs = 5000;  // loopback round trips of the harness's own box

#define CHECK(cond)                                                            \
    do {                                                                       \
        if (!(cond)) {                                                         \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__); \
            std::abort();                                                      \
        }                                                                      \
    } while (0)

// Answers logins, subscriptions and unsubscriptions; ignores everything else.
class TinyBox : public QObject {
public:
    TinyBox() {
        CHECK(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                auto* reader = new ControlFraming::Reader;
                QObject::connect(s, &QObject::destroyed, [reader]() { delete reader; });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, reader]() {
                    reader->Append(s->readAll());
                    QJsonObject f;
                    while (reader->Next(&f, nullptr) == ControlFraming::Status::Frame) {
                        const QString type = f.value("type").toString();
                        QJsonObject data;
                        if (type == "request" && f.value("api").toString() == "Login") {
                            data = {{"ErrorCode", 0}, {"SessionId", "fuzz"}, {"StreamPort", 0}};
                        } else if (type != "subscribe" && type != "unsubscribe") {
                            continue;
                        }
                        s->write(ControlFraming::Encode(
                            {{"type", "answer"}, {"seq", f.value("seq")}, {"result", 0}, {"data", data}}));
                    }
                });
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

struct Counter : ApiManagerCallback {
    int calls = 0;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override {
        ++calls;
        r->JsonString();  // reads every mapped field back
    }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { ++calls; }
};

struct World {
    TinyBox box;
    ApiManager login;
    Counter notifyCalls;
    RemoteVideoNotifyManager video;
    RemoteSurfaceUpdateNotifyManager surfaces;
    BoxStatusNotifyManager status;
    Counter getCalls, stateCalls, rawCalls;
    RemoteVideoGetManager get;
    RemoteScreenTransformManager state;  // a request that also subscribes
    RawTestApiManager raw;
    int pushes = 0;
};
World* g_world = nullptr;

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return done();
}

// A logged-in session with the three notify managers subscribed and nothing pending.
void EnsureSession() {
    ConnectManager* c = ConnectManager::ShareInstance();
    if (!c->IsLoggedIn()) {
        c->Login(&g_world->login, QStringLiteral("127.0.0.1"), g_world->box.Port(), {});
        CHECK(WaitFor([c]() { return c->IsLoggedIn(); }));
    }
    for (ApiManager* m : {static_cast<ApiManager*>(&g_world->video), static_cast<ApiManager*>(&g_world->surfaces),
                          static_cast<ApiManager*>(&g_world->status)}) {
        if (!m->IsSubscribed()) m->LoadData();
    }
    CHECK(WaitFor([c]() { return ConnectManagerProbe::Pending(c) == 0; }));
    QCoreApplication::sendPostedEvents();
    // No event loop runs here, so sockets of lost sessions are deleted by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CHECK(c->IsLoggedIn());
}

// The plain model: what the receive side must do with these bytes.
struct Model {
    bool bad = false;
    int pushes = 0;
};

Model Expect(const QByteArray& bytes, QSet<QString> followed, QSet<quint32> pending) {
    Model m;
    int at = 0;
    while (bytes.size() - at >= 4) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > 8u * 1024 * 1024) {
            m.bad = true;
            break;
        }
        if (quint32(bytes.size() - at - 4) < length) break;
        const QJsonDocument doc = KRJsonReader::Parse(bytes.mid(at + 4, int(length)));
        at += 4 + int(length);
        if (!doc.isObject()) {
            m.bad = true;
            break;
        }
        const QJsonObject f = doc.object();
        const QString type = f.value("type").toString();
        if (type == "answer") {
            const QJsonValue seq = f.value("seq");
            const double d = seq.toDouble();
            if (!seq.isDouble() || d < 0 || d > 4294967295.0 || std::floor(d) != d) {
                m.bad = true;
                break;
            }
            if (pending.remove(quint32(d)) && quint32(d) == 2 && f.value("result").toInt(-1) != 0) {
                followed.remove("RemoteScreenTransform");  // the refused subscribing request
            }
        } else if (type == "push" && followed.contains(f.value("api").toString())) {
            ++m.pushes;
        }
    }
    return m;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    // Lost sessions are the common case here: their log lines would only slow the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    ConnectManager* c = ConnectManager::ShareInstance();
    c->SetSilenceTimeout(3600 * 1000);
    c->SetRequestTimeout(3600 * 1000);
    c->SetHeartbeatInterval(3600 * 1000);
    g_world = new World;
    for (ApiManager* m : {static_cast<ApiManager*>(&g_world->video), static_cast<ApiManager*>(&g_world->surfaces),
                          static_cast<ApiManager*>(&g_world->status)}) {
        m->SetCallback(&g_world->notifyCalls);
    }
    g_world->get.SetCallback(&g_world->getCalls);
    g_world->state.SetCallback(&g_world->stateCalls);
    g_world->state.SetRequestType(ApiManager::kRequestTypeSubscribe);
    g_world->raw.SetCallback(&g_world->rawCalls);
    QObject::connect(c, &ConnectManager::pushReceived, [](const QString&, const QJsonObject&) { ++g_world->pushes; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ConnectManager* c = ConnectManager::ShareInstance();
    EnsureSession();
    World& w = *g_world;
    ConnectManagerProbe::RestartSeq(c);  // the requests below get seq 1, 2 and 3
    w.getCalls.calls = w.stateCalls.calls = w.rawCalls.calls = 0;
    w.pushes = 0;
    w.get.LoadData();
    w.state.LoadData();
    w.raw.LoadRawData(QStringLiteral("{\"api\":\"RemoteVideoGet\",\"data\":{}}"));
    CHECK(ConnectManagerProbe::Pending(c) == 3);

    const int piece = 1 + data[0] % 97;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    for (int at = 0; at < bytes.size() && c->IsLoggedIn(); at += piece) {
        ConnectManagerProbe::Feed(c, bytes.mid(at, piece));
    }
    ConnectManagerProbe::DropPartialFrame(c);
    QCoreApplication::sendPostedEvents();

    const Model m = Expect(bytes, {"RemoteVideoNotify", "RemoteSurfaceUpdateNotify", "BoxStatusNotify",
                                   "RemoteScreenTransform"},
                           {1, 2, 3});
    CHECK(m.bad == !c->IsLoggedIn());
    CHECK(m.pushes == w.pushes);

    // Whatever came, each request is answered once: by the box, by the lost session, or by the cancel.
    w.get.Cancel();
    w.state.Cancel();
    w.raw.Cancel();
    QCoreApplication::sendPostedEvents();
    CHECK(w.getCalls.calls == 1);
    CHECK(w.rawCalls.calls == 1);
    CHECK(w.stateCalls.calls >= 1);
    CHECK(!w.get.IsLoading() && !w.state.IsLoading() && !w.raw.IsLoading());
    return 0;
}

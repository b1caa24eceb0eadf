// The box's file service as a sender meets it: routes and methods, bounds answered before the
// body is taken, refusals that reach a sender still sending, and uploads served side by side
// that each land once in the box's state.
#include <QtTest>
#include <QTcpSocket>

#include "BoxScreenFiles.h"
#include "BoxSimulator.h"
#include "BoxShare.h"
#include "TestNet.h"

namespace {

const QString kAddress = testnet::Address(49);
constexpr int kWaitMs = 20000;

struct Reply {
    int status = -1;
    QByteArray body;
    bool closed = false;
};

// Sends request as it stands and reads the answer until the service closes the connection.
class RawClient : public QObject {
public:
    explicit RawClient(const QByteArray& request) {
        connect(&m_socket, &QTcpSocket::connected, this, [this, request] { m_socket.write(request); });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_answer += m_socket.readAll(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
        m_socket.connectToHost(kAddress, 9072);
    }
    bool Closed() const { return m_closed; }
    Reply Result() const {
        Reply reply;
        reply.closed = m_closed;
        const int headEnd = m_answer.indexOf("\r\n\r\n");
        if (headEnd < 0) return reply;
        reply.status = m_answer.split(' ').value(1).toInt();
        reply.body = m_answer.mid(headEnd + 4);
        return reply;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_answer;
    bool m_closed = false;
};

Reply Send(const QByteArray& request) {
    RawClient client(request);
    if (!QTest::qWaitFor([&] { return client.Closed(); }, kWaitMs)) return {};
    return client.Result();
}

QByteArray Request(const QByteArray& method, const QByteArray& target, const QByteArray& body, bool length = true,
                   const QByteArray& extra = {}) {
    QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: box\r\n" + extra;
    if (length) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

// A multipart form with one file.
QByteArray Form(const QByteArray& name, const QByteArray& content) {
    const QByteArray body = "--b1\r\nContent-Disposition: form-data; name=\"Position\"\r\n\r\n2\r\n"
                            "--b1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
                            "\"\r\n\r\n" + content + "\r\n--b1--\r\n";
    return Request("POST", "/upload", body, true, "Content-Type: multipart/form-data; boundary=b1\r\n");
}

}  // namespace

class TestFileService : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_sandbox;
    std::unique_ptr<BoxSimulator> m_box;

private slots:
    void init() {
        BoxSimulator::Options o;
        o.address = kAddress;
        o.controlPort = 0;
        o.streamPort = 0;
        o.sandbox = m_sandbox.path();
        m_box = std::make_unique<BoxSimulator>(o);
        QString error;
        QVERIFY2(m_box->Start(&error), qPrintable(error));
    }
    void cleanup() { m_box.reset(); }

    // What each request is answered with; a body over its route's bound is refused before it is
    // taken, and the refusal still reaches a sender that sent all of it.
    void answers_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("code");  // the JSON answer's code, when there is one
        const QByteArray overCheck(int(BoxShare::kMaxCheckBytes) + 1, '{');
        QTest::newRow("share check over its bound")
            << Request("POST", "/qrshare/check", overCheck) << 413 << QByteArray("\"code\":1");
        QTest::newRow("share upload of no declared length")
            << Request("PUT", "/qrshare/upload?id=x", "5\r\nhello\r\n0\r\n\r\n", false, "Transfer-Encoding: chunked\r\n")
            << 413 << QByteArray("\"code\":1");
        QTest::newRow("share check with no share")
            << Request("POST", "/qrshare/check", "{\"FileIds\":[]}") << 200 << QByteArray("\"code\":2");
        QTest::newRow("send of no such id")
            << Request("PUT", "/sendfile/upload?id=77&name=a.txt", QByteArray(4 * 1024 * 1024, 'x')) << 404
            << QByteArray("\"code\":1");
        QTest::newRow("cloud upload of no such id")
            << Request("PUT", "/upload?id=nothing", "abc") << 404 << QByteArray("\"code\":404");
        QTest::newRow("screen files over the box's bound")
            << Request("POST", "/upload", "x", true,
                       "Content-Length: 600000000\r\nContent-Type: multipart/form-data; boundary=b1\r\n")
                   .replace("Content-Length: 1\r\n", "")
            << 413 << QByteArray("\"code\":22");
        QTest::newRow("upload with another method") << Request("GET", "/upload", {}, false) << 404 << QByteArray();
        QTest::newRow("unknown path") << Request("PUT", "/elsewhere", "abc") << 405 << QByteArray();
        QTest::newRow("delete") << Request("DELETE", "/file?path=b.txt", {}) << 405 << QByteArray();
        QTest::newRow("file outside the sandbox") << Request("GET", "/file?path=../x", {}, false) << 403 << QByteArray();
    }
    void answers() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, code);
        const Reply reply = Send(request);
        QVERIFY(reply.closed);
        QCOMPARE(reply.status, status);
        if (!code.isEmpty()) QVERIFY2(reply.body.contains(code), reply.body.constData());
        QCOMPARE(m_box->HttpRequests().size(), 1);
        QVERIFY(m_box->HttpRequests().first().startsWith(request.left(request.indexOf(" HTTP/1.1"))));
    }

    // Uploads served at once are each handed to the box once: every file is stored and listed.
    void uploadsAtOnceEachLandOnce() {
        BoxScreenFiles* files = BoxScreenFiles::Of(m_box.get());
        QSignalSpy uploaded(files, &BoxScreenFiles::uploaded);
        std::vector<std::unique_ptr<RawClient>> clients;
        constexpr int kUploads = 12;
        for (int i = 0; i < kUploads; ++i)
            clients.push_back(std::make_unique<RawClient>(
                Form(QByteArray("f") + QByteArray::number(i) + ".txt", QByteArray(200 * 1024 + i, char('a' + i)))));
        QTRY_COMPARE_WITH_TIMEOUT(uploaded.count(), kUploads, kWaitMs);
        for (const auto& client : clients) {
            QTRY_VERIFY_WITH_TIMEOUT(client->Closed(), kWaitMs);
            QCOMPARE(client->Result().status, 200);
        }
        QCOMPARE(files->Uploads().size(), kUploads);
        QStringList names = QDir(files->Folder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(names.size(), kUploads);
        for (int i = 0; i < kUploads; ++i) {
            QFile stored(QDir(files->Folder()).filePath(QStringLiteral("f%1.txt").arg(i)));
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), QByteArray(200 * 1024 + i, char('a' + i)));
        }
    }

    // A sender that stops halfway is dropped with nothing stored; the box stays whole.
    void uploadCutShortLeavesNothing() {
        BoxScreenFiles* files = BoxScreenFiles::Of(m_box.get());
        QDir(files->Folder()).removeRecursively();
        QDir().mkpath(files->Folder());
        QByteArray request = Form("half.txt", QByteArray(100000, 'h'));
        request.chop(50000);
        {
            RawClient client(request);
            QTRY_COMPARE_WITH_TIMEOUT(m_box->HttpRequests().size(), 1, kWaitMs);
        }
        // The service goes on serving; what was cut left no file behind.
        QCOMPARE(Send(Form("whole.txt", "whole")).status, 200);
        QTRY_COMPARE_WITH_TIMEOUT(QDir(files->Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"whole.txt"},
                                  kWaitMs);
    }
};

QTEST_MAIN(TestFileService)
#include "tst_file_service.moc"

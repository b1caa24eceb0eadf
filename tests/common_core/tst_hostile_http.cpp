// HTTP facing a hostile box, against a loopback server of the test: answers that never end, uploads
// cancelled while the network still reads their bodies, saves sent encoded or refused, pictures too
// large to take, and a picture loader that goes while its fetches hang.
#include <QtTest>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <zlib.h>

#include "CapturedLog.h"
#include "ProcessProbes.h"
#include "TestNet.h"
#include "AppManager.h"
#include "BoxSimulator.h"
#include "DataCenter.h"
#include "DownloadGuard.h"
#include "HttpDownloadCacheManager.h"
#include "HttpDownloadFileManager.h"
#include "ImageLoaderManager.h"
#include "UploadCloudFileManager.h"
#include "UploadToBoxManager.h"

namespace {

// Upper limit in milliseconds for a wait on a signal or condition. The waits return as soon as
// what they wait for happens, so the value costs time only when a test is failing.
constexpr int kWaitMs = 20000;

using probes::ResetPeak;
using probes::StatusKiB;

// Compresses the input with a single deflate call, which works because the output buffer has the
// worst-case size for that input and is cut down to the bytes really written afterwards.
QByteArray Gzip(const QByteArray& data) {
    z_stream s{};
    // A window of 15 bits is the largest zlib has, and the added 16 makes it write a gzip header
    // and trailer instead of its own.
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound looks at the stream's settings, so it has to follow deflateInit2.
    QByteArray out(static_cast<int>(deflateBound(&s, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    // zlib's next_in is not a pointer to const by default, hence the const_cast; deflate only
    // reads from it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.truncate(static_cast<int>(s.total_out));
    deflateEnd(&s);
    return out;
}

// The gzip form of size zero bytes, made a block at a time (the whole is never held).
QByteArray GzipBomb(qint64 size) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // One block serves as the input of every round, so 512 MiB of zeros is fed as 128 rounds over
    // the same 4 MiB.
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    QByteArray out;
    char step[64 * 1024];
    for (qint64 done = 0; done < size; done += zeros.size()) {
        // Z_FINISH may go only with the last block, as it ends the stream and writes the trailer.
        // For 512 MiB the last round is the one with done at 508 MiB.
        const bool last = done + zeros.size() >= size;
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        // The last block may be shorter: a size of 10 MiB is fed as 4, 4 and 2 MiB.
        s.avail_in = static_cast<uInt>(qMin<qint64>(zeros.size(), size - done));
        // A completely filled step means that deflate may hold more output, so it is called again
        // until it leaves room. Stopping earlier would lose compressed bytes.
        do {
            s.next_out = reinterpret_cast<Bytef*>(step);
            s.avail_out = sizeof(step);
            deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(step, int(sizeof(step) - s.avail_out));
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    return out;
}

// Encodes in memory: the buffer writes straight into png, which is declared first so that it
// outlives the buffer pointing at it.
QByteArray Png(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A loopback HTTP server: each request, once its body is in (only counted), goes to the handler.
// An endless answer streams while the client reads, up to kEndlessCap bytes.
class TestHttpServer : public QObject {
public:
    // What a handler gets to see. The head comes without its closing blank line, the path keeps
    // its query, and length is the announced Content-Length, or 0 when there was none. The body
    // itself is not kept.
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray head;
        qint64 length = 0;
    };
    using Handler = std::function<void(QTcpSocket*, const Request&)>;
    // Counts over all connections of one server, because m_endlessSent is shared. Reaching it
    // means that the client never stopped reading, which EndlessGaveUp then tells the test.
    static constexpr qint64 kEndlessCap = 256LL * 1024 * 1024;

    // Port 0 lets the system choose a free port, to be read from Port() afterwards. The result is
    // false when the address or port cannot be bound, so callers check it.
    bool Listen(const QString& address, quint16 port = 0) {
        connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::OnConnection);
        return m_server.listen(QHostAddress(address), port);
    }
    quint16 Port() const { return m_server.serverPort(); }
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    int Requests() const { return m_requests; }
    int Connections() const { return m_connections; }
    qint64 EndlessSent() const { return m_endlessSent; }
    bool EndlessGaveUp() const { return m_endlessGaveUp; }

    // The body in chunks of the chunked transfer coding, with no length announced.
    static void AnswerChunked(QTcpSocket* socket, const QByteArray& body, const QByteArray& headers) {
        // Every line in headers must bring its own CRLF, since the blank line that ends the head
        // is appended directly behind it.
        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n" + headers + "\r\n");
        constexpr int kChunk = 16 * 1024;
        // Each chunk is preceded by its size in hexadecimal. A body of 40000 bytes goes out as
        // 16384, 16384 and 7232 bytes, announced as 4000, 4000 and 1c40.
        for (int at = 0; at < body.size(); at += kChunk) {
            const QByteArray chunk = body.mid(at, kChunk);
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        }
        // The chunk of size zero marks the end of the body; without it the client would take the
        // closed connection for a broken transfer.
        socket->write("0\r\n\r\n");
        // Closes only after the queued bytes are written, so the answer is not cut short.
        socket->disconnectFromHost();
    }

    // The announced length is that of the body as sent, so for an encoded body it is the
    // compressed size. As with the chunked form, each extra header must end in CRLF.
    static void Answer(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& headers = {}) {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
        socket->disconnectFromHost();
    }

    // Headers, then body bytes for as long as the client takes them.
    void AnswerEndless(QTcpSocket* socket) {
        // With neither a length nor chunks, the body lasts until the connection closes. The JSON
        // string opened here is never closed, so no part of the answer is complete JSON.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                      "{\"code\":0,\"data\":{\"x\":\"");
        auto more = [this, socket] {
            // Tops up the socket's queue only while it is below 256 KiB, so it stays under 320
            // KiB. The server shares the process whose memory is measured, and queueing everything
            // at once would count as growth.
            while (socket->bytesToWrite() < 256 * 1024 && m_endlessSent < kEndlessCap) {
                socket->write(QByteArray(64 * 1024, 'a'));
                m_endlessSent += 64 * 1024;
            }
            if (m_endlessSent >= kEndlessCap) {
                m_endlessGaveUp = true;
                socket->disconnectFromHost();
            }
        };
        // Each write that gets through triggers the next top-up, so sending stops by itself once
        // the client no longer reads. With the socket as context, the connection ends with the
        // socket.
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

private:
    void OnConnection() {
        // One newConnection signal can stand for several waiting clients, so the queue is emptied
        // until it returns null.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            // The socket is still emitting when this runs, so its deletion is left to the event
            // loop.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The state belongs to one connection and has to last over many readyRead calls, so
            // the lambda shares it by pointer; plain captured copies would be const inside it.
            auto request = std::make_shared<Request>();
            auto headerDone = std::make_shared<bool>(false);
            auto received = std::make_shared<qint64>(0);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, request, headerDone, received] {
                if (!*headerDone) {
                    // The head may arrive in pieces, so they are gathered until the blank line
                    // shows up. Body bytes that came along in the same read land here too and are
                    // counted, then cut off.
                    request->head += socket->readAll();
                    // With the blank line at 200 and 1204 bytes gathered, 1204 - 200 - 4 = 1000
                    // bytes already belong to the body.
                    const int end = request->head.indexOf("\r\n\r\n");
                    if (end < 0) return;
                    *received = request->head.size() - end - 4;
                    request->head.truncate(end);
                    *headerDone = true;
                    // Splits a request line such as "POST /upload HTTP/1.1" at its spaces. value()
                    // gives an empty array for a missing part where indexing would assert.
                    const QList<QByteArray> first = request->head.split('\r').first().split(' ');
                    request->method = first.value(0);
                    request->path = first.value(1);
                    // Splitting at the line feed leaves a carriage return on each line, which
                    // trimmed() removes before the number is read. The 15 is the length of
                    // "content-length:".
                    for (const QByteArray& line : request->head.split('\n')) {
                        if (line.toLower().startsWith("content-length:")) request->length = line.mid(15).trimmed().toLongLong();
                    }
                } else {
                    *received += socket->readAll().size();
                }
                // Waits until as many body bytes have come as were announced. A request without a
                // length has 0 here and goes to the handler as soon as its head is complete.
                if (*received < request->length || *received < 0) return;
                *received = -1;  // answered once
                ++m_requests;
                if (m_handler) m_handler(socket, *request);
            });
        }
    }

    QTcpServer m_server;
    Handler m_handler;
    int m_requests = 0;
    int m_connections = 0;
    qint64 m_endlessSent = 0;
    bool m_endlessGaveUp = false;
};

}  // namespace

// The test functions share one temporary directory, one AppManager and one box address, while each
// makes its own server. Qt Test runs the private slots, calling a function once for each row of
// its _data partner, so helpers must stay outside that section.
class TestHostileHttp : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppManager> m_app;
    // Both the address given to the registered device and the one the servers on kBoxFilePort
    // listen on; the two must stay the same.
    const QString m_address = testnet::Address(61);

    // Writes exactly size bytes in blocks of up to 1 MiB: 1000 bytes take one shortened block, 64
    // MiB take 64 full ones. Returns an empty path if the file cannot be opened.
    QString MakeFile(const QString& name, qint64 size) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        const QByteArray block(1024 * 1024, 'u');
        for (qint64 done = 0; done < size; done += block.size()) f.write(block.left(int(qMin<qint64>(block.size(), size - done))));
        return path;
    }

    // The requests whose answers are read whole: a JSON answer, and the answers of the two uploads.
    enum Request { Json, CloudUpload, BoxUpload };
    // The caller owns the returned manager and still has to call LoadData. The file is used by the
    // two uploads only. No host is set here, unlike in uploadCancelledWhileSending.
    static HttpApiManager* MakeManager(Request request, const QString& file) {
        if (request == Json) {
            auto* check = new QRShareCheckDuplicateApiManager;
            check->SetFileIds({"a", "b"});
            return check;
        }
        if (request == CloudUpload) {
            auto* upload = new UploadCloudFileManager;
            upload->SetFileList({file});
            upload->SetIDList({"id-1"});
            return upload;
        }
        auto* upload = new UploadGroupFileManager;
        upload->SetUploadId(7);
        upload->SetFileList({file});
        return upload;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        // Set before AppManager is constructed, so that the path in the temporary directory is
        // already in place for anything that reads it from then on.
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        m_app = std::make_unique<AppManager>();
        // Managers from MakeManager are given no address, and their tests expect the requests at a
        // server on m_address, so a box with that address is registered up front.
        Device box;
        box.SetIpv4(m_address);
        m_app->GetDataCenter()->UpdateDevice(box);
    }
    void cleanupTestCase() { m_app.reset(); }

    // Each endpoint answering with a body that never ends: the read stops at the answer bound, the
    // failure is reported, and the process does not grow with the body.
    void endlessAnswerIsBounded_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("/qrshare/check") << "/qrshare/check";
        QTest::newRow("/upload") << "/upload";
        QTest::newRow("/sendfile/upload") << "/sendfile/upload";
    }
    void endlessAnswerIsBounded() {
        QFETCH(QString, endpoint);
        // Far below the 256 MiB the server is ready to send, so a client that kept the whole body
        // would exceed it.
        constexpr qint64 kGrowthBoundKiB = 48 * 1024;
        TestHttpServer server;
        QVERIFY(server.Listen(m_address, UploadToBoxManager::kBoxFilePort));
        server.SetHandler([&server](QTcpSocket* socket, const TestHttpServer::Request&) { server.AnswerEndless(socket); });
        const QString file = MakeFile("small.bin", 1000);
        // VmHWM is the highest resident size so far. Without the reset, a peak left by an earlier
        // row could hide the growth of this one.
        ResetPeak();
        const qint64 before = StatusKiB("VmHWM");
        const std::unique_ptr<HttpApiManager> manager(
            MakeManager(endpoint == "/qrshare/check" ? Json : endpoint == "/upload" ? CloudUpload : BoxUpload, file));
        // The spies must exist before LoadData, or an early signal would go unrecorded.
        QSignalSpy failed(manager.get(), &HttpApiManager::callApiFailed);
        QSignalSpy succeeded(manager.get(), &HttpApiManager::callApiSucceed);
        manager->LoadData();
        QVERIFY(failed.wait(kWaitMs));
        QCOMPARE(succeeded.count(), 0);
        QCOMPARE(server.Requests(), 1);
        // Had the server reached its cap, the failure could come from its closing the connection.
        // This shows that the client was the one to stop.
        QVERIFY(!server.EndlessGaveUp());
        QCOMPARE(failed.first().at(1).toString(), QString("answer too large"));
        // A high-water mark also catches memory that was taken and freed again before this point.
        const qint64 grown = StatusKiB("VmHWM") - before;
        qInfo("%s: %lld KiB sent, peak grew %lld KiB", qPrintable(endpoint), server.EndlessSent() / 1024, grown);
        QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QString::number(grown)));
    }

    // A gzip bomb (a small body that inflates to 512 MiB), sent although every request asks for
    // the body as it is, announced with a length or chunked without one: each path fails with its
    // reason, none inflates it beyond its bound, and the process barely grows.
    void encodedAnswerIsBounded_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("chunked");
        // Six paths, each with and without an announced length, make twelve rows.
        for (const char* path : {"json", "upload answer", "box upload answer", "cached picture", "loaded picture", "save"}) {
            QTest::addRow("%s, with length", path) << QString(path) << false;
            QTest::addRow("%s, chunked", path) << QString(path) << true;
        }
    }
    void encodedAnswerIsBounded() {
        QFETCH(QString, path);
        QFETCH(bool, chunked);
        constexpr qint64 kGrowthBoundKiB = 32 * 1024;
        // Static, so it is built for the first row only and reused. It exists before the peak is
        // reset and thus does not count as growth.
        static const QByteArray bomb = GzipBomb(512LL * 1024 * 1024);
        TestHttpServer server;
        QVERIFY(server.Listen(m_address, UploadToBoxManager::kBoxFilePort));
        QByteArray asked;
        server.SetHandler([&](QTcpSocket* socket, const TestHttpServer::Request& request) {
            asked = request.head.toLower();
            const QByteArray headers = "Content-Encoding: gzip\r\nContent-Type: application/json\r\n";
            if (chunked)
                TestHttpServer::AnswerChunked(socket, bomb, headers);
            else
                TestHttpServer::Answer(socket, 200, bomb, headers);
        });
        const QString file = MakeFile("bomb-upload.bin", 1000);
        const QString url = QStringLiteral("http://%1:%2/file?path=/p.png").arg(m_address).arg(UploadToBoxManager::kBoxFilePort);
        CapturedLog log;
        // The two picture paths give their reason only in the log, so capturing has to begin
        // before their requests start.
        CapturedLog::Install(&log);
        ResetPeak();
        const qint64 before = StatusKiB("VmHWM");
        // Stays empty if a picture path fails without the expected log text, and the comparison at
        // the end then fails.
        QString reason;
        if (path == "json" || path == "upload answer" || path == "box upload answer") {
            const std::unique_ptr<HttpApiManager> manager(
                MakeManager(path == "json" ? Json : path == "upload answer" ? CloudUpload : BoxUpload, file));
            QSignalSpy failed(manager.get(), &HttpApiManager::callApiFailed);
            QSignalSpy succeeded(manager.get(), &HttpApiManager::callApiSucceed);
            manager->LoadData();
            QVERIFY(failed.wait(kWaitMs));
            QCOMPARE(succeeded.count(), 0);
            reason = failed.first().at(1).toString();
        } else if (path == "cached picture") {
            HttpDownloadCacheManager download;
            HttpDownloadPair pair;
            pair.SetDownloadId("p");
            pair.SetDownloadUrl(url);
            download.AddDownloadPair(pair);
            QSignalSpy failed(&download, &HttpDownloadCacheManager::failedOne);
            download.LoadData();
            QVERIFY(failed.wait(kWaitMs));
            if (log.containsText("answer encoded")) reason = "answer encoded";
        } else if (path == "loaded picture") {
            ImageLoaderManager loader;
            QSignalSpy finished(&loader, &ImageLoaderManager::imageLoaderTaskFinished);
            HttpImageLoaderTask task(url, 1, 0, {0, 0}, QRect(), 0);
            bool failed = false;
            loader.AddTask(&task, QRect(), true, &failed, QPixmap());
            QVERIFY(finished.wait(kWaitMs));
            // The first call starts the fetch; this one, with the same task after the finished
            // signal, reports the outcome through failed.
            loader.AddTask(&task, QRect(), true, &failed, QPixmap());
            QVERIFY(failed);
            if (log.containsText("answer encoded")) reason = "answer encoded";
        } else {
            HttpDownloadFileManager download;
            // Deflate shrinks zeros about a thousandfold, so the 512 MiB travel as roughly half a
            // MiB. That is under this limit, so the size on the wire alone gives no cause to
            // refuse.
            download.SetMaxSize(4 * 1024 * 1024);
            HttpDownloadPair pair;
            const QString target = m_dir.filePath("bomb-save.bin");
            // The id doubles as the path the save is written to, which is why the test looks for a
            // file there.
            pair.SetDownloadId(target);
            pair.SetDownloadUrl(url);
            download.AddDownloadPair(pair);
            QSignalSpy failed(&download, &HttpDownloadFileManager::error);
            download.LoadData();
            QVERIFY(failed.wait(kWaitMs));
            QVERIFY(!QFile::exists(target));
            reason = failed.first().at(0).toString();
        }
        const qint64 grown = StatusKiB("VmHWM") - before;
        CapturedLog::Uninstall();
        qInfo("%s: %s, peak grew %lld KiB", qPrintable(path), qPrintable(reason), grown);
        // The leading CRLF ties the match to the start of a header line. The head was lowercased
        // when stored, so the client's spelling of the name does not matter.
        QVERIFY2(asked.contains("\r\naccept-encoding: identity"), asked.constData());
        QCOMPARE(reason, QString("answer encoded"));
        QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QString::number(grown)));
    }

    // An upload cancelled as soon as it moves, twenty times: the body outlives the network's last
    // read of it (the sanitizer build checks), nothing is reported after the cancel, and a later
    // upload still works.
    void uploadCancelledWhileSending() {
        TestHttpServer server;
        QVERIFY(server.Listen(testnet::Loopback()));
        server.SetHandler([](QTcpSocket* socket, const TestHttpServer::Request&) {
            TestHttpServer::Answer(socket, 200, "{\"code\":0,\"message\":\"\",\"data\":{}}");
        });
        // Large enough that the first progress report comes while most of the body is still
        // unsent, so the cancel lands in the middle of the transfer.
        const QString big = MakeFile("big.bin", 64LL * 1024 * 1024);
        // The same manager goes through all rounds and the final upload, so anything a cancel left
        // behind would show in the next one.
        UploadCloudFileManager upload;
        upload.SetHost(testnet::Loopback(), server.Port());
        QSignalSpy failed(&upload, &HttpApiManager::callApiFailed);
        QSignalSpy succeeded(&upload, &HttpApiManager::callApiSucceed);
        for (int round = 0; round < 20; ++round) {
            bool cancelled = false;
            QMetaObject::Connection c = connect(&upload, &UploadCloudFileManager::uploadProgress, this,
                                                [&](const QString&, qint64 sent, qint64) {
                                                    // Progress can be reported again before the round
                                                    // ends, so the flag keeps it to one cancel. Cancel
                                                    // runs inside the manager's own signal here.
                                                    if (sent > 0 && !cancelled) {
                                                        cancelled = true;
                                                        upload.Cancel();
                                                    }
                                                });
            upload.SetFileList({big});
            upload.SetIDList({QString("id-%1").arg(round)});
            upload.LoadData();
            QTRY_VERIFY_WITH_TIMEOUT(cancelled, kWaitMs);
            // The lambda refers to this round's cancelled by reference, so it must be disconnected
            // before that variable goes out of scope.
            disconnect(c);
            QVERIFY(!upload.IsUploading());
        }
        // The replies of the cancelled uploads go (with their bodies) once the loop runs.
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions to a running event loop, and there is none here,
        // so they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(succeeded.count(), 0);
        upload.SetFileList({MakeFile("after.bin", 5000)});
        upload.SetIDList({"after"});
        upload.LoadData();
        QVERIFY(succeeded.wait(kWaitMs));
        QCOMPARE(failed.count(), 0);
    }

    // A save takes a body only as it was asked for (as it is): an encoded one is refused, however
    // small, and leaves no file; a plain one is saved whole.
    void saveOfEncodedBody_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("gzip") << QByteArray("gzip");
        QTest::newRow("deflate") << QByteArray("deflate");
        QTest::newRow("none") << QByteArray();
    }
    void saveOfEncodedBody() {
        QFETCH(QByteArray, encoding);
        QByteArray content;
        // Every line is different, so a lost, repeated or misplaced piece of the saved file shows
        // in the final comparison.
        for (int i = 0; i < 20000; ++i) content += "line " + QByteArray::number(i) + "\n";
        TestHttpServer server;
        QVERIFY(server.Listen(testnet::Loopback()));
        QByteArray asked;
        server.SetHandler([&](QTcpSocket* socket, const TestHttpServer::Request& request) {
            asked = request.head;
            // The deflate row also sends gzip bytes under its own label, so the refusal has to
            // rest on the header and not on the data.
            if (encoding.isEmpty())
                TestHttpServer::Answer(socket, 200, content);
            else  // sent encoded even though the client asked for none
                TestHttpServer::Answer(socket, 200, Gzip(content), "Content-Encoding: " + encoding + "\r\n");
        });
        HttpDownloadFileManager download;
        HttpDownloadPair pair;
        // Naming the file after the encoding keeps rows apart: a file saved by one could otherwise
        // break the check that another left none. The plain row gives "saved-.txt".
        const QString target = m_dir.filePath("saved-" + QString::fromLatin1(encoding) + ".txt");
        pair.SetDownloadId(target);
        pair.SetDownloadUrl(testnet::LoopbackUrl(QStringLiteral("http"), server.Port(), QStringLiteral("/file?path=/a.txt")));
        download.AddDownloadPair(pair);
        QSignalSpy saved(&download, &HttpDownloadFileManager::finishedOne);
        QSignalSpy failed(&download, &HttpDownloadFileManager::error);
        QSignalSpy finished(&download, &HttpDownloadFileManager::finished);
        download.LoadData();
        if (!encoding.isEmpty()) {
            QVERIFY(failed.wait(kWaitMs));
            QVERIFY2(asked.toLower().contains("\r\naccept-encoding: identity"), asked.constData());
            QCOMPARE(failed.first().at(0).toString(), QString("answer encoded"));
            QCOMPARE(saved.count(), 0);
            QVERIFY(!QFile::exists(target));
            return;
        }
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(saved.count(), 1);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    // A body that would decode to more than the save's bound is refused, not written.
    void encodedBodyBoundedWhenDecoded() {
        TestHttpServer server;
        QVERIFY(server.Listen(testnet::Loopback()));
        // 64 MiB of zeros compress to about 64 KiB, well under the 1 MiB limit set below, so only
        // the decoded size would exceed it.
        const QByteArray bomb = Gzip(QByteArray(64 * 1024 * 1024, '\0'));
        server.SetHandler([&](QTcpSocket* socket, const TestHttpServer::Request&) {
            TestHttpServer::Answer(socket, 200, bomb, "Content-Encoding: gzip\r\n");
        });
        HttpDownloadFileManager download;
        download.SetMaxSize(1024 * 1024);
        HttpDownloadPair pair;
        const QString target = m_dir.filePath("bomb.bin");
        pair.SetDownloadId(target);
        pair.SetDownloadUrl(testnet::LoopbackUrl(QStringLiteral("http"), server.Port(), QStringLiteral("/file?path=/bomb")));
        download.AddDownloadPair(pair);
        QSignalSpy failed(&download, &HttpDownloadFileManager::error);
        download.LoadData();
        QVERIFY(failed.wait(kWaitMs));
        QVERIFY(!QFile::exists(target));
    }

    // A refused save reports itself and the next one in the queue is still saved.
    void failedSaveLeavesQueueGoing() {
        TestHttpServer server;
        QVERIFY(server.Listen(testnet::Loopback()));
        server.SetHandler([](QTcpSocket* socket, const TestHttpServer::Request& request) {
            if (request.path.contains("missing"))
                TestHttpServer::Answer(socket, 404, "{\"code\":404}");
            else
                TestHttpServer::Answer(socket, 200, "the second file");
        });
        HttpDownloadFileManager download;
        const QString missing = m_dir.filePath("missing.txt");
        const QString present = m_dir.filePath("present.txt");
        // The missing file is queued first, so the good save has to get past a failure ahead of
        // it.
        for (const QString& target : {missing, present}) {
            HttpDownloadPair pair;
            pair.SetDownloadId(target);
            pair.SetDownloadUrl(testnet::LoopbackUrl(QStringLiteral("http"), server.Port(), QStringLiteral("/file?path=/%1")).arg(QFileInfo(target).baseName()));
            download.AddDownloadPair(pair);
        }
        QSignalSpy saved(&download, &HttpDownloadFileManager::finishedOne);
        QSignalSpy failed(&download, &HttpDownloadFileManager::error);
        download.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, kWaitMs);
        // The refused save was first in the queue, so its error must be in by the time the second
        // file is saved.
        QCOMPARE(failed.count(), 1);
        QVERIFY(!download.IsLoading());
        QVERIFY(!QFile::exists(missing));
        QFile f(present);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the second file"));
    }

    // Pictures over the bounds are refused or decoded at the shown size; the memory stays about
    // where it was; a plain picture still shows, small.
    void picturesStayWithinBounds_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("30 MiB PNG") << "large file";
        QTest::newRow("10000 x 10000 PNG") << "large picture";
        QTest::newRow("plain PNG") << "plain";
    }
    void picturesStayWithinBounds() {
        QFETCH(QString, kind);
        constexpr qint64 kGrowthBoundKiB = 48 * 1024;
        QByteArray body;
        if (kind == "large file") {
            // A valid small picture with padding behind it: the image could be decoded, so the
            // refusal has to come from the size of the answer.
            body = Png(QImage(200, 200, QImage::Format_RGB32)) + QByteArray(30 * 1024 * 1024, '\0');
        } else if (kind == "large picture") {
            // One bit per pixel keeps this source at about 12.5 MB, while a decode to 32 bits
            // would take 400 MB, far over the growth bound.
            QImage huge(10000, 10000, QImage::Format_Mono);
            huge.fill(1);
            body = Png(huge);
        } else {
            QImage plain(640, 480, QImage::Format_RGB32);
            plain.fill(Qt::darkGreen);
            body = Png(plain);
        }
        TestHttpServer server;
        QVERIFY(server.Listen(testnet::Loopback()));
        server.SetHandler([&](QTcpSocket* socket, const TestHttpServer::Request&) {
            TestHttpServer::Answer(socket, 200, body, "Content-Type: image/png\r\n");
        });
        // Reset only after the picture is built, so the memory used to make it is not charged to
        // the loader.
        ResetPeak();
        const qint64 before = StatusKiB("VmHWM");
        ImageLoaderManager loader;
        QSignalSpy finished(&loader, &ImageLoaderManager::imageLoaderTaskFinished);
        HttpImageLoaderTask task(testnet::LoopbackUrl(QStringLiteral("http"), server.Port(), QStringLiteral("/p.png")), 1, 0, {0, 0}, QRect(), 0);
        bool failed = false;
        loader.AddTask(&task, QRect(), true, &failed, QPixmap());
        QVERIFY(finished.wait(kWaitMs));
        const QPixmap shown = loader.AddTask(&task, QRect(), true, &failed, QPixmap());
        const qint64 grown = StatusKiB("VmHWM") - before;
        qInfo("%s: %s, %dx%d, peak grew %lld KiB", qPrintable(kind), failed ? "refused" : "shown", shown.width(),
              shown.height(), grown);
        if (kind == "plain") {
            QVERIFY(!failed);
        }
        // The 10000 x 10000 picture may be either refused or shown. If it is shown, it must fit
        // the thumbnail bounds; only the other two rows have a fixed outcome.
        if (!failed) {
            QVERIFY(shown.width() <= ImageLoaderTask::kMaxThumbnailWidth);
            QVERIFY(shown.height() <= ImageLoaderTask::kMaxThumbnailHeight);
            QVERIFY(!shown.isNull());
        }
        if (kind == "large file") QVERIFY(failed);
#ifdef ORVANTA_SANITIZED
        // QSKIP leaves the function, so it stands after the checks on the outcome, which an
        // instrumented build still runs.
        QSKIP("the growth is a bound an instrumented build does not keep (freed memory waits in quarantine)");
#endif
        // The server's own copy of the body is counted too.
        QVERIFY2(grown < kGrowthBoundKiB + body.size() / 1024, qPrintable(QString::number(grown)));
    }

    // A loader deleted while its fetches hang goes at once: the fetches are aborted, then joined.
    void loaderGoesWithoutWaitingOnTheNetwork() {
        QTcpServer stalled;  // accepts and never answers
        QVERIFY(stalled.listen(QHostAddress::LocalHost));
        auto* loader = new ImageLoaderManager;
        // One fetch for each worker, each with its own URL and index, keeps them all busy. The
        // task is gone after its turn of the loop while the fetch still hangs, so the loader must
        // not rely on its address.
        for (int i = 0; i < ImageLoaderManager::kWorkers; ++i) {
            HttpImageLoaderTask task(testnet::LoopbackUrl(QStringLiteral("http"), stalled.serverPort(), QStringLiteral("/p%1.png")).arg(i), i, 0,
                                     {0, i}, QRect(), 0);
            bool failed = false;
            loader->AddTask(&task, QRect(), true, &failed, QPixmap());
        }
        int connections = 0;
        // The retrying macro calls this repeatedly, so it adds newly accepted connections to a
        // running total. The sockets stay open, as they belong to the server.
        auto accepted = [&] {
            while (stalled.nextPendingConnection()) ++connections;
            return connections;
        };
        // Deleting earlier could meet fetches that have not connected yet, and the test would not
        // show that hanging ones are aborted.
        QTRY_COMPARE_WITH_TIMEOUT(accepted(), ImageLoaderManager::kWorkers, kWaitMs);
        QElapsedTimer clock;
        clock.start();
        delete loader;
        // A delete that waited for the fetches to time out would take about the full timeout, so
        // half of it separates aborting from waiting.
        QVERIFY2(clock.elapsed() < HttpImageLoaderTask::kFetchTimeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    }
};

// Provides the application object that QPixmap and the event-driven sockets need. The moc file is
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestHostileHttp)
#include "tst_hostile_http.moc"

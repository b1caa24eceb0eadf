/*
 * Runs a simulated box on real TCP, HTTP and UDP sockets and checks what its clients see: logins
 * and pairing, requests and pushes, the media stream, served files and web pages. Tests mostly use
 * the box that init() starts, log in through the client's managers and the shared ConnectManager,
 * and read results from Raw or signal spies. Where exact frames matter, ExchangeFrame talks to the
 * box over a plain socket; PairByPin uses it to gain a station id and secret, which ProvenLogin
 * then logs in with. Some tests run the orvanta-boxsim program instead. cleanup() disconnects,
 * destroys the box and clears what it kept.
 */
#include <QtTest>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QScopeGuard>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUdpSocket>
#include <QTcpSocket>
#include <QtEndian>
#include "TestNet.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "BoxCampusLive.h"
#include "BoxSimulator.h"
#include "BoxProof.h"
#include "BoxStreamSource.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "ControlFraming.h"
#include "EndWithParent.h"
#include "HttpDownloadCacheManager.h"
#include "LoginManager.h"

namespace {
const QString kAddress = testnet::Address(45);
// A second address lets orvanta-boxsim use the same port numbers while the box of init() is still
// running on kAddress.
const QString kProgramAddress = testnet::Address(46);

// Collects what managers report. loginDone turns true on failure as well as success, so a wait on
// it ends either way and the caller must then check the outcome. Set it back to false before
// waiting for a second answer on the same object.
struct Raw : ApiManagerCallback {
    QList<QByteArray> messages;
    bool loginDone = false;
    void OnCallApiDidSuccess(ApiManager*, const char* data, unsigned length) override {
        // QByteArray copies the bytes here, so a message stays readable after the callback
        // returns, whatever becomes of the caller's buffer.
        messages.append(QByteArray(data, static_cast<int>(length)));
    }
    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { loginDone = true; }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { loginDone = true; }
};

// The 16 bytes in front of a stream message's payload. type is 1 for video and 2 for audio in the
// checks below; offset says where the payload belongs in a frame of frameSize bytes.
struct Header {
    qint32 type, frameId, offset, frameSize;
};
// A picture file of the sandbox (the download cache keeps pictures only).
QByteArray PictureA() { return BoxSimulator::BlankPng(3, 2); }

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// Sends one request frame (sealed under key when one is given) and returns its whole answer frame,
// opened when it came sealed under key (or answerKey, when the request goes in clear).
QJsonObject ExchangeFrame(QTcpSocket& s, const QString& api, const QJsonObject& data, int seq,
                          const QByteArray& key = QByteArray(), const QByteArray& answerKey = QByteArray()) {
    // seq goes into the request and, when sealing is used, into the bindings of both request and
    // answer, so an answer sealed for another sequence number does not open here.
    QJsonObject request{{"type", "request"}, {"seq", seq}, {"api", api}};
    if (key.isEmpty()) {
        request.insert("data", data);
    } else {
        request.insert("sealed", QString::fromLatin1(BoxProof::Seal(key, QJsonDocument(data).toJson(QJsonDocument::Compact),
                                                                     BoxProof::RequestBinding(api, seq, 0))
                                                         .toBase64()));
    }
    s.write(ControlFraming::Encode(request));
    // TCP may deliver a frame in pieces, so bytes pile up until Decode reports a whole one. The
    // buffer is local: whatever arrives behind that frame is dropped with it, so send one request
    // at a time on a socket and wait for its answer.
    QByteArray buffer;
    QJsonObject frame;
    QString error;
    if (!QTest::qWaitFor([&] {
            buffer += s.readAll();
            return ControlFraming::Decode(buffer, &frame, &error) == ControlFraming::Status::Frame;
        }, 10000)) {
        // With no whole frame in ten seconds the result is an empty object. Callers that read
        // ErrorCode with a default of -1 can tell this from an accepted login, whose code is 0.
        return QJsonObject();
    }
    QByteArray plain;
    // The answer's result code is part of the binding, so a changed result makes Open fail too. On
    // success the plain data is put where a clear answer would have it, and "opened" records that
    // it came sealed; otherwise "opened" is absent and reads as false.
    if (frame.contains("sealed") &&
        BoxProof::Open(key.isEmpty() ? answerKey : key, QByteArray::fromBase64(frame.value("sealed").toString().toLatin1()),
                       BoxProof::AnswerBinding(static_cast<quint32>(seq), frame.value("result").toInt()), &plain)) {
        frame.insert("data", QJsonDocument::fromJson(plain).object());
        frame.insert("opened", true);
    }
    return frame;
}

// A PIN login as the program makes it, on two connections: the question, then the PIN sealed in
// the key exchange. Gives the station id and the pairing secret that both sides derived.
bool PairByPin(const QString& address, const QString& hwid, const QString& pin, QString* station, QByteArray* secret,
               QByteArray* recording = nullptr) {
    // The first connection only asks. A Login without a PIN must be answered with ErrorCode 2 and
    // the box's public key; anything else ends the pairing here, before station or secret is
    // written.
    QTcpSocket ask;
    ask.connectToHost(address, 9070);
    if (!ask.waitForConnected(5000)) return false;
    const QJsonObject asked = ExchangeFrame(ask, "Login", {{"HWId", hwid}}, 1);
    const QByteArray boxKey = BoxProof::FromHex(asked.value("data").toObject().value("PairKey"), BoxProof::kPublicKeyBytes);
    if (asked.value("data").toObject().value("ErrorCode").toInt() != 2 || boxKey.isEmpty()) return false;
    // A new key pair is made for each pairing. The hardware id and both public keys go into
    // ForPin, so the PIN key and the transcript belong to this box and this exchange, and a wrong
    // hwid makes the login fail.
    const BoxProof::KeyPair mine = BoxProof::NewKeyPair();
    const QByteArray exchanged = BoxProof::StationExchange(mine, boxKey);
    const BoxProof::PinExchange exchange = BoxProof::ForPin(exchanged, hwid, boxKey, mine.publicKey);
    const QByteArray sealedPin = BoxProof::Seal(exchange.pinKey, pin.toUtf8(), exchange.transcript);
    *secret = BoxProof::PairingSecret(exchanged, exchange, sealedPin);
    // secret is already written at this point, before the box has accepted anything. Callers may
    // use it only when the function returns true.
    QTcpSocket login;
    login.connectToHost(address, 9070);
    if (!login.waitForConnected(5000)) return false;
    const QJsonObject request{{"HWId", hwid},
                              {"PairKey", Hex(boxKey)},
                              {"StationKey", Hex(mine.publicKey)},
                              {"SealedPin", QString::fromLatin1(sealedPin.toBase64())}};
    // The request itself goes in clear, since its PIN is already sealed, but the answer is
    // expected under the key derived from the new secret. That is why the key is passed as
    // answerKey and key stays empty.
    const QJsonObject answer = ExchangeFrame(login, "Login", request, 1, QByteArray(), BoxProof::PinConnectionKey(*secret, exchange));
    // ExchangeFrame puts the decrypted data into an answer it opened, and that text did not cross
    // the wire. An empty object is recorded in its place; otherwise the caller's search for the
    // station id would find it in the recording.
    if (recording) {
        *recording = QJsonDocument(asked).toJson() + QJsonDocument(request).toJson() +
                     ControlFraming::Encode(answer.value("opened").toBool() ? QJsonObject() : answer);
    }
    *station = answer.value("data").toObject().value("Station").toString();
    // An answer that opens shows that the box derived the same secret. The default of -1 keeps a
    // missing ErrorCode from passing as 0.
    return answer.value("opened").toBool() && answer.value("data").toObject().value("ErrorCode").toInt(-1) == 0 &&
           !station->isEmpty();
}

// A paired login: the box's proof, then ours with the withheld fields, sealed. The login's
// answer frame (opened when it came sealed).
QJsonObject ProvenLogin(const QString& address, const QString& hwid, const QString& station, const QByteArray& secret,
                        const QJsonObject& withheld = QJsonObject()) {
    // Both round trips must use this one socket: the box's challenge from the first answer is what
    // the second request proves itself against.
    QTcpSocket s;
    s.connectToHost(address, 9070);
    if (!s.waitForConnected(5000)) return QJsonObject();
    const QByteArray challenge = BoxProof::RandomBytes(BoxProof::kChallengeBytes);
    const QJsonObject asked =
        ExchangeFrame(s, "Login", {{"HWId", hwid}, {"Station", station}, {"Challenge", Hex(challenge)}}, 1).value("data").toObject();
    // The box has to prove itself first. Its answer is computed over our new challenge with the
    // word "box", while ours uses "station", so one side's proof cannot stand in for the other's.
    if (asked.value("ErrorCode").toInt(-1) != BoxProof::kProofFollows ||
        BoxProof::FromHex(asked.value("BoxProof"), BoxProof::kMacBytes) != BoxProof::Answer(secret, challenge, hwid, "box")) {
        // The two exits return different shapes. Here it is the inner data object, so a caller
        // reads ErrorCode directly from it; after the proof it is the whole frame, with ErrorCode
        // inside "data".
        return asked;
    }
    const QByteArray boxChallenge = BoxProof::FromHex(asked.value("BoxChallenge"), BoxProof::kChallengeBytes);
    // The withheld fields, such as an earlier SessionId, travel in the sealed second request, so
    // they leave this side only after the box's proof has been checked.
    QJsonObject proof = withheld;
    proof.insert("Station", station);
    proof.insert("StationProof", Hex(BoxProof::Answer(secret, boxChallenge, hwid, "station")));
    // The connection key mixes the secret with both challenges, so it differs from one connection
    // to the next even for the same station.
    return ExchangeFrame(s, "LoginProof", proof, 1, BoxProof::ProvenConnectionKey(secret, challenge, boxChallenge, hwid));
}

// Reads four little-endian integers at bytes 0, 4, 8 and 12. The length is not checked here, so
// the message must hold at least 16 bytes.
Header HeaderOf(const QByteArray& m) {
    return {qFromLittleEndian<qint32>(m.constData()), qFromLittleEndian<qint32>(m.constData() + 4),
            qFromLittleEndian<qint32>(m.constData() + 8), qFromLittleEndian<qint32>(m.constData() + 12)};
}
}  // namespace

// The sandbox folder lives as long as the test object, while the box is rebuilt around each test
// function. ConnectManager is one shared instance for the whole process, so a test that logs in
// leaves a connection that cleanup() has to drop.
class TestSim : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_sandbox;
    std::unique_ptr<BoxSimulator> m_box;

    // Fetches one path from the in-process box's file service and gives the HTTP status. The
    // result is -1 when no reply finishes in ten seconds, and 0 when it finishes without an HTTP
    // status, for example on a refused connection.
    int Get(const QString& path, QByteArray* body = nullptr) {
        QNetworkAccessManager network;
        QUrl url(QString("http://%1:9072/file").arg(kAddress));
        QUrlQuery q;
        // The percent sign has to be replaced first. "a&b" becomes "a%26b"; in the opposite order
        // the new percent sign would be escaped again, giving "a%2526b" and so a different file
        // name.
        q.addQueryItem("path", QString(path).replace('%', "%25").replace('&', "%26").replace('+', "%2B"));
        url.setQuery(q);
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!done.wait(10000)) return -1;
        if (body) *body = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }

    // Logs in to the in-process box; r sees the login's answer.
    bool LogIn(Raw& r) {
        // The manager is needed only until the answer arrives; the connection stays with
        // ConnectManager after this returns. Since loginDone is also set by a refusal,
        // IsLoggedIn() decides the result. Pass an r whose loginDone is still false, or the wait
        // ends at once.
        LoginManager login;
        login.SetCallback(&r);
        Device d;
        d.SetIpv4(kAddress);
        login.SetDevice(d);
        login.LoadData();
        return QTest::qWaitFor([&]() { return r.loginDone; }, 10000) && ConnectManager::ShareInstance()->IsLoggedIn();
    }

private slots:
    void initTestCase() {
        // These files are made once for all tests. cleanup() removes just the box's kept folder,
        // so a test that changed or deleted them would break the ones that run after it.
        QDir(m_sandbox.path()).mkpath("pics");
        QFile f(m_sandbox.filePath("pics/a.png"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(PictureA());
        f.close();
        QFile g(m_sandbox.filePath("b.txt"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("file-b");
    }
    void init() {
        // Ports are left at their defaults, and the tests rely on them: 9070 for control, 9071 for
        // the stream and 9072 for HTTP. If Start fails, QtTest does not run the test function.
        BoxSimulator::Options o;
        o.address = kAddress;
        o.sandbox = m_sandbox.path();
        m_box = std::make_unique<BoxSimulator>(o);
        QString error;
        QVERIFY2(m_box->Start(&error), qPrintable(error));
    }
    void cleanup() {
        // The client lets go of its connection while the box still exists, and the box is
        // destroyed before its folder is deleted, so nothing is removed underneath a running box.
        ConnectManager::ShareInstance()->Disconnect();
        m_box.reset();
        // Each test's box starts anew: what one kept is not the next one's.
        QDir(m_sandbox.filePath(BoxSimulator::KeptFolderName())).removeRecursively();
    }

    // A delayed answer is counted until it leaves, and reported with its request's name when it
    // does; pushes are counted per name, only those that reach a connection.
    void answersAndPushesAreReported() {
        Raw r;
        QVERIFY(LogIn(r));
        // The spy is made after the login, so the login's own answer is not counted and the first
        // entry belongs to RemoteSrcRotation. The delay below is likewise set after the login,
        // which would otherwise be held back too.
        QSignalSpy sent(m_box.get(), &BoxSimulator::answerSent);
        // The refusal gives the answer a code of its own, 7, so the signal's second argument can
        // be told from an ordinary result of 0.
        m_box->RefuseRequest("RemoteSrcRotation", 7, "no");
        m_box->DelayAnswers(300);
        RemoteSrcRotationManager request;
        request.SetCallback(&r);
        request.LoadData();
        // The request has reached the box but its answer is held for 300 ms. In that time the
        // count must be 1 and answerSent must not have fired; when the signal arrives the count is
        // already back at 0.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->PendingAnswers(), 1, 10000);
        QCOMPARE(sent.count(), 0);
        QVERIFY(sent.wait(10000));
        QCOMPARE(m_box->PendingAnswers(), 0);
        QCOMPARE(sent.first().at(0).toString(), QString("RemoteSrcRotation"));
        QCOMPARE(sent.first().at(1).toInt(), 7);
        m_box->DelayAnswers(0);

        QCOMPARE(m_box->PushCount("RemoteSurfaceUpdateNotify"), 0);
        m_box->Push("RemoteSurfaceUpdateNotify", {});  // nobody subscribed: not sent
        QCOMPARE(m_box->PushCount("RemoteSurfaceUpdateNotify"), 0);
        RemoteSurfaceUpdateNotifyManager notify;
        notify.SetCallback(&r);
        notify.LoadData();
        // Subscribing takes a round trip. Without this wait the pushes below could run before the
        // box knows the subscriber, and would then go uncounted like the one above.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteSurfaceUpdateNotify"), 1, 10000);
        QSignalSpy pushed(m_box.get(), &BoxSimulator::pushSent);
        m_box->Push("RemoteSurfaceUpdateNotify", {});
        m_box->Push("RemoteSurfaceUpdateNotify", {});
        // Nothing is waited for here, so Push must have raised the count and emitted pushSent
        // before it returned.
        QCOMPARE(m_box->PushCount("RemoteSurfaceUpdateNotify"), 2);
        QCOMPARE(pushed.count(), 2);
        QCOMPARE(pushed.first().first().toString(), QString("RemoteSurfaceUpdateNotify"));
    }

    void fileServiceStaysInSandbox_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("relative") << "pics/a.png" << 200;
        QTest::newRow("absolute inside") << m_sandbox.filePath("b.txt") << 200;
        QTest::newRow("traversal") << "../../etc/passwd" << 403;
        // This path leads to b.txt inside the sandbox, yet 403 is expected: a path with ".." is
        // refused rather than resolved.
        QTest::newRow("traversal inside") << "pics/../b.txt" << 403;
        QTest::newRow("absolute outside") << "/etc/passwd" << 403;
        // For a sandbox /tmp/ab this asks for /tmp/abx/b.txt. A check that merely compares the
        // beginning of the text would accept it, so the comparison has to respect the end of the
        // folder name.
        QTest::newRow("absolute prefix trick") << m_sandbox.path() + "x/b.txt" << 403;
        // Inside the sandbox, something that is missing or is not a file gives 404; 403 is kept
        // for paths that are not allowed at all.
        QTest::newRow("missing") << "nothing.png" << 404;
        QTest::newRow("folder") << "pics" << 404;
    }
    void fileServiceStaysInSandbox() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QByteArray body;
        QCOMPARE(Get(path, &body), status);
        if (status == 200) QVERIFY(body == PictureA() || body == "file-b");
    }

    void symlinkOutIsRefused() {
        // The path "link" is relative and has no dots, so its text gives nothing away. The refusal
        // can come only from following the link to where it leads.
        QFile::link("/etc/hostname", m_sandbox.filePath("link"));
        QCOMPARE(Get("link"), 403);
    }

    // Several downloads at once; each hands over its own bytes; a failed id is not fetched again.
    void downloadCache() {
        HttpDownloadCacheManager downloads;
        QMap<QString, QByteArray> got;
        // GetData() has to be read inside the slot: it holds the bytes of the download being
        // reported, and the check further down expects it to be empty once the downloads are over.
        connect(&downloads, &HttpDownloadCacheManager::finishedOne, this,
                [&](HttpDownloadPair pair) { got.insert(pair.GetDownloadId(), downloads.GetData()); });
        QSignalSpy failed(&downloads, &HttpDownloadCacheManager::failedOne);
        auto pair = [](const QString& id, const QString& path) {
            HttpDownloadPair p;
            p.SetDownloadId(id);
            p.SetDownloadUrl(QString("http://%1:9072/file?path=%2").arg(kAddress, path));
            return p;
        };
        downloads.AddDownloadPair(pair("a", "pics/a.png"));
        downloads.AddDownloadPair(pair("b", "b.txt"));
        // The box answers this path with 403, which must end in failedOne and be remembered under
        // the id "x".
        downloads.AddDownloadPair(pair("x", "../secret"));
        downloads.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QCOMPARE(got.value("a"), PictureA());
        QCOMPARE(got.value("b"), QByteArray("file-b"));
        QVERIFY(downloads.GetData().isEmpty());
        QVERIFY(downloads.HasFailed("x"));
        // A refresh asks again: the failed one is skipped, the finished one comes from the cache.
        got.clear();
        downloads.AddDownloadPair(pair("x", "../secret"));
        downloads.AddDownloadPair(pair("a", "pics/a.png"));
        m_box->Stop();  // nothing may need the network now
        downloads.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 1, 10000);
        QCOMPARE(got.value("a"), PictureA());
        // A wrong second try of "x" would fail against the stopped box and raise the count to 2.
        // The pause gives such a late failure time to show.
        QTest::qWait(200);
        QCOMPARE(failed.size(), 1);
    }

    void chunkingFollowsStreamRules() {
        QByteArray frame(4000, 'z');
        // A message holds at most 1600 bytes, 16 of them header, which leaves 1584 for payload.
        // Two messages carry no more than 3168 of the 4000 bytes, so three are needed, for example
        // 1584, 1584 and 832 bytes at offsets 0, 1584 and 3168.
        const auto messages = BoxSimulator::ChunkFrame(1, 7, frame);
        QCOMPARE(messages.size(), 3);
        int offset = 0;
        for (const QByteArray& m : messages) {
            QVERIFY(m.size() <= 1600);
            const Header h = HeaderOf(m);
            QCOMPARE(h.type, 1);
            QCOMPARE(h.frameId, 7);
            QCOMPARE(h.offset, offset);
            QCOMPARE(h.frameSize, 4000);
            // The next message must start exactly where this payload ends, so the loop catches
            // gaps, overlaps and a wrong order; the final sum shows that the whole frame was
            // covered.
            offset += m.size() - 16;
        }
        QCOMPARE(offset, 4000);
    }

    // The stream port: opened with the session id; the source's messages arrive through the raw callback.
    void streamReachesShowManager() {
        Raw r;
        QVERIFY(LogIn(r));
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());

        BoxStreamSource source(320, 240, 25);
        QVERIFY(source.IsValid());
        // The lambda refers to the local source, so it must be taken away from the box before
        // source goes out of scope. The call with nullptr below does that.
        m_box->SetStreamSource([&]() { return source.Next(); }, 20);
        ShowManager show;
        show.SetCallback(&r);
        show.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(r.messages.size() > 30, 15000);
        m_box->SetStreamSource(nullptr, 0);

        // Reassemble the video frames and decode them.
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        QVERIFY(codec);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        QCOMPARE(avcodec_open2(ctx, codec, nullptr), 0);
        AVPacket* packet = av_packet_alloc();
        AVFrame* picture = av_frame_alloc();
        QByteArray current;
        int currentId = -1, decoded = 0, audio = 0;
        for (const QByteArray& m : r.messages) {
            QVERIFY(m.size() >= 16 && m.size() <= 1600);
            const Header h = HeaderOf(m);
            if (h.type == 2) {
                ++audio;
                continue;
            }
            QCOMPARE(h.type, 1);
            // A new frame id throws away whatever was gathered of the previous frame, complete or
            // not.
            if (h.frameId != currentId) {
                current.clear();
                currentId = h.frameId;
            }
            // A chunk is taken only if it continues the gathered bytes. If the chunk at offset 0
            // was missed, the next one, say at 1584, does not match the size 0, and the rest of
            // that frame is skipped too instead of being decoded with a hole.
            if (h.offset != current.size()) continue;
            current.append(m.mid(16));
            if (current.size() != h.frameSize) continue;
            // av_new_packet allocates the zeroed padding that FFmpeg decoders require behind the
            // data, which current does not have. Hence the copy, and the unref on each round to
            // free it.
            av_new_packet(packet, current.size());
            memcpy(packet->data, current.constData(), static_cast<size_t>(current.size()));
            if (avcodec_send_packet(ctx, packet) == 0) {
                // One packet can yield no picture or several, so the decoder is drained until it
                // has none left. A packet the decoder rejects is passed over without failing the
                // test.
                while (avcodec_receive_frame(ctx, picture) == 0) {
                    QCOMPARE(picture->width, 320);
                    ++decoded;
                }
            }
            av_packet_unref(packet);
        }
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&ctx);
        // The decoder is not flushed at the end, so pictures it may still hold are not counted.
        // The check therefore asks for more than three pictures and not for one per frame.
        QVERIFY2(decoded > 3, qPrintable(QString::number(decoded)));
        QVERIFY(audio > 0);
    }

    void badStreamChunkClosesOnlyTheStream() {
        Raw r;
        QVERIFY(LogIn(r));
        ShowManager show;
        show.SetCallback(&r);
        show.LoadData();
        // The bad chunk is sent once the box counts the stream as open; before that there would be
        // no client to receive it. Login and stream use separate connections, which is why one can
        // close while the other stays logged in.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->StreamClientCount(), 1, 10000);
        m_box->SendBadStreamChunk();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->StreamClientCount(), 0, 10000);
        QVERIFY(r.messages.isEmpty());
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
    }

    // A stream callback that drops the connection: the other subscriber gets nothing more from the freed buffer.
    void streamClosedInsideCallback() {
        Raw r;
        QVERIFY(LogIn(r));
        // Records the message first and then disconnects from within the delivery itself, while
        // the client is still busy handing out what it has read.
        struct Closer : Raw {
            void OnCallApiDidSuccess(ApiManager* m, const char* data, unsigned length) override {
                Raw::OnCallApiDidSuccess(m, data, length);
                ConnectManager::ShareInstance()->Disconnect();
            }
        } closer;
        Raw other;
        ShowManager first, second;
        first.SetCallback(&closer);
        second.SetCallback(&other);
        first.LoadData();
        second.LoadData();
        // Two ShowManagers share a single stream connection, so the box counts one client. first
        // subscribed before second and gets the message first; its disconnect must keep that same
        // message from second.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->StreamClientCount(), 1, 10000);
        BoxStreamSource source(320, 240, 25);
        QVERIFY(source.IsValid());
        m_box->SetStreamSource([&]() { return source.Next(); }, 20);
        QTRY_COMPARE_WITH_TIMEOUT(closer.messages.size(), 1, 15000);
        // Leaves time for messages that were already read or under way to turn up wrongly before
        // the counts are checked again.
        QTest::qWait(200);
        m_box->SetStreamSource(nullptr, 0);
        QCOMPARE(closer.messages.size(), 1);
        QVERIFY(other.messages.isEmpty());
        QVERIFY(!ConnectManager::ShareInstance()->IsLoggedIn());
    }

    // After a logout that ends the lesson the old session id neither skips the PIN nor opens the
    // stream; after stand-by it logs in again without the PIN.
    void logoutAndTheSession_data() {
        QTest::addColumn<bool>("endLesson");
        QTest::newRow("log out") << true;
        QTest::newRow("stand-by") << false;
    }
    void logoutAndTheSession() {
        QFETCH(bool, endLesson);
        Raw r;
        QVERIFY(LogIn(r));
        const QString session = ConnectManager::ShareInstance()->GetSessionId();
        QVERIFY(!session.isEmpty());
        QVERIFY(m_box->Sessions().contains(session));
        LogoutManager logout;
        logout.SetCallback(&r);
        logout.SetEndLesson(endLesson);
        logout.OnEndLessonChanged();
        // The login already set this flag. Left true, the wait below would end before the logout
        // was answered.
        r.loginDone = false;
        logout.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(r.loginDone, 10000);
        QCOMPARE(m_box->Sessions().contains(session), !endLesson);
        ConnectManager::ShareInstance()->Disconnect();

        // Keeps three outcomes apart: -1 is no answer yet, -2 a failed call, and the rest is the
        // box's own error code. The cast to LoginResponse holds only because this callback is
        // given to a LoginManager alone.
        struct Code : ApiManagerCallback {
            int code = -1;
            void OnCallApiDidSuccess(ApiManager*, ApiResponse* a) override {
                code = static_cast<LoginResponse*>(a)->GetErrorCode();
            }
            void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { code = -2; }
        } again;
        // The PIN is set after the first login, so from now on a login needs either the PIN or a
        // session the box still knows. That makes the code tell the two rows apart: 2 when the
        // session has ended, 0 when it was kept.
        m_box->SetPin("4321");
        LoginManager relogin;
        relogin.SetCallback(&again);
        Device d;
        d.SetIpv4(kAddress);
        relogin.SetDevice(d);
        relogin.SetSessionId(session);
        relogin.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(again.code != -1, 10000);
        QCOMPARE(again.code, endLesson ? 2 : 0);  // 2: the PIN is asked again
        ConnectManager::ShareInstance()->Disconnect();
        if (!endLesson) return;

        QTcpSocket s;
        // The stream port is tried directly with the ended session's id. The box must close the
        // socket without ever counting it as a stream client.
        s.connectToHost(kAddress, m_box->GetOptions().streamPort);
        QVERIFY(s.waitForConnected(5000));
        const QByteArray body = QString(R"({"type":"stream","session":"%1"})").arg(session).toUtf8();
        QByteArray frame(4, 0);
        qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
        s.write(frame + body);
        QTRY_COMPARE_WITH_TIMEOUT(s.state(), QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(m_box->StreamClientCount(), 0);
    }

    // A station paired by a PIN login in the key exchange: the box proves itself with the pairing
    // secret, and lets the station in only on its sealed proof of the box's challenge; anything
    // else asks for the PIN again. The PIN login's frames hold neither the PIN nor the secret.
    void boxProvesItselfAndChecksTheStation_data() {
        QTest::addColumn<QString>("proof");
        QTest::addColumn<int>("errorCode");
        QTest::newRow("the station's proof") << "right" << 0;
        QTest::newRow("a proof with another secret") << "other secret" << 2;
        QTest::newRow("a proof of another challenge") << "other challenge" << 2;
        QTest::newRow("a proof for another box") << "other box" << 2;
        QTest::newRow("a proof nobody asked for") << "unasked" << 2;
        QTest::newRow("a proof in clear") << "clear" << 2;
    }
    void boxProvesItselfAndChecksTheStation() {
        QFETCH(QString, proof);
        QFETCH(int, errorCode);
        m_box->SetPin("135792");
        const QString hwid = m_box->DeviceJson().value("HWId").toString();
        QString station;
        QByteArray secret;
        QByteArray recording;
        QVERIFY(PairByPin(kAddress, hwid, "135792", &station, &secret, &recording));
        // The recording is searched for the PIN, for the secret both as hex and as raw bytes, and
        // for the station id, which the box may send only in its sealed answer.
        QVERIFY(!recording.contains("135792"));
        QVERIFY(!recording.contains(Hex(secret).toLatin1()));
        QVERIFY(!recording.contains(secret));
        QVERIFY(!recording.contains("SessionSecret"));
        QVERIFY(!recording.contains(station.toLatin1()));

        QTcpSocket s;
        s.connectToHost(kAddress, 9070);
        QVERIFY(s.waitForConnected(5000));
        QByteArray challenge = BoxProof::RandomBytes(BoxProof::kChallengeBytes);
        // This random value is used as it is only in the "unasked" row, where the box has issued
        // no challenge. In the other rows the box's own challenge replaces it.
        QByteArray boxChallenge = BoxProof::RandomBytes(BoxProof::kChallengeBytes);
        if (proof != QLatin1String("unasked")) {
            const QJsonObject asked =
                ExchangeFrame(s, "Login", {{"HWId", hwid}, {"Station", station}, {"Challenge", Hex(challenge)}}, 1)
                    .value("data")
                    .toObject();
            // At this stage the box has proved itself but not yet accepted the station, so the
            // answer must not carry a session id.
            QCOMPARE(asked.value("ErrorCode").toInt(-1), BoxProof::kProofFollows);
            QVERIFY(!asked.contains("SessionId"));
            QCOMPARE(BoxProof::FromHex(asked.value("BoxProof"), BoxProof::kMacBytes),
                     BoxProof::Answer(secret, challenge, hwid, "box"));
            boxChallenge = BoxProof::FromHex(asked.value("BoxChallenge"), BoxProof::kChallengeBytes);
            QVERIFY(!boxChallenge.isEmpty());
        }
        // The connection key is derived before the rows below alter anything. A request with a
        // wrong proof is thus still sealed under the right key, and the box refuses it for the
        // proof and not because it cannot be opened.
        const QByteArray connectionKey = BoxProof::ProvenConnectionKey(secret, challenge, boxChallenge, hwid);
        QByteArray key = secret;
        QString forBox = hwid;
        if (proof == QLatin1String("other secret")) key = BoxProof::RandomBytes(BoxProof::kSecretBytes);
        if (proof == QLatin1String("other challenge")) boxChallenge = BoxProof::RandomBytes(BoxProof::kChallengeBytes);
        if (proof == QLatin1String("other box")) forBox = hwid + "-2";
        // The "clear" row sends a correct proof but passes no key, so the request goes out
        // unsealed. That alone must cost it the login.
        const QJsonObject frame =
            ExchangeFrame(s, "LoginProof",
                          {{"Station", station}, {"StationProof", Hex(BoxProof::Answer(key, boxChallenge, forBox, "station"))}},
                          1, proof == QLatin1String("clear") ? QByteArray() : connectionKey);
        const QJsonObject answer = frame.value("data").toObject();
        QCOMPARE(answer.value("ErrorCode").toInt(-1), errorCode);
        // An accepted proof opens a sealed connection: its answers come sealed, requests in clear
        // are refused.
        QCOMPARE(frame.value("opened").toBool(), errorCode == 0);
        QCOMPARE(answer.contains("SessionId"), errorCode == 0);
        QVERIFY(m_box->LoggedApis().contains("LoginProof"));
        if (errorCode != 0) return;
        // Request 2 is refused for coming in clear, yet the connection survives, as the sealed
        // request 3 is then answered with 0. Sending 3 again under the same key is refused because
        // its number was already used.
        QCOMPARE(ExchangeFrame(s, "GetCastPolicy", {}, 2).value("result").toInt(), 400);
        QCOMPARE(ExchangeFrame(s, "GetCastPolicy", {}, 3, connectionKey).value("result").toInt(), 0);
        QCOMPARE(ExchangeFrame(s, "GetCastPolicy", {}, 3, connectionKey).value("result").toInt(), 400);  // replayed
    }

    // The box's pairings, sessions and settings outlive a restart of its process with the same
    // folder; another folder is another box.
    void keptAcrossRestart_data() {
        QTest::addColumn<bool>("process");
        QTest::newRow("in process") << false;
        QTest::newRow("orvanta-boxsim") << true;
    }
    void keptAcrossRestart() {
        QFETCH(bool, process);
        m_box.reset();
        QTemporaryDir folder;
        BoxSimulator::Options o;
        o.address = kProgramAddress;
        o.name = "Kept Room";
        o.pin = "2468";
        o.httpPort = 0;
        o.sandbox = folder.path();
        const QStringList arguments{"--address", kProgramAddress, "--name", "Kept Room", "--pin", "2468",
                                    "--sandbox", folder.path(), "--size", "160x120"};
        std::unique_ptr<BoxSimulator> box;
        QProcess p;
        // Kills the child if a failed check leaves the test early. It is declared after p and so
        // runs before p is destroyed.
        const auto ended = qScopeGuard([&] {
            if (p.state() == QProcess::NotRunning) return;
            p.kill();
            p.waitForFinished(5000);
        });
        auto start = [&] {
            if (process) {
                p.start(QString(ORVANTA_BIN_DIR) + "/orvanta-boxsim", arguments);
                if (!p.waitForStarted(10000)) return false;
                // waitForStarted says only that the process exists. The probe repeats until port
                // 9070 accepts a connection, since a pairing tried earlier would fail.
                return QTest::qWaitFor([] {
                    QTcpSocket probe;
                    probe.connectToHost(kProgramAddress, 9070);
                    return probe.waitForConnected(200);
                }, 10000);
            }
            box = std::make_unique<BoxSimulator>(o);
            return box->Start();
        };
        auto stop = [&] {
            if (process) {
                // terminate() asks the program to end, whereas kill() would cut it off. This row
                // therefore covers what is kept after an orderly end.
                p.terminate();
                return p.waitForFinished(10000);
            }
            box.reset();
            return true;
        };
        QVERIFY(start());
        const QString hwid = process ? QString() : box->DeviceJson().value("HWId").toString();
        QString station;
        QByteArray secret;
        // A separate process cannot be asked for its id, so it is worked out here: "SIM-" and the
        // first 12 hex digits of the SHA-1 of the address, in upper case. It must match the
        // program's own id, because the pairing and both proofs are computed over it.
        const QString boxHwid = hwid.isEmpty() ? QString("SIM-") +
                                                     QString::fromLatin1(QCryptographicHash::hash(kProgramAddress.toUtf8(),
                                                                                                  QCryptographicHash::Sha1)
                                                                             .toHex()
                                                                             .left(12))
                                                         .toUpper()
                                               : hwid;
        QVERIFY(PairByPin(kProgramAddress, boxHwid, "2468", &station, &secret));
        const QJsonObject first = ProvenLogin(kProgramAddress, boxHwid, station, secret);
        const QString session = first.value("data").toObject().value("SessionId").toString();
        QVERIFY(!session.isEmpty());
        if (!process) box->SetFriendName("Renamed Room");
        QVERIFY(stop());
        // With the box stopped, each file under its folder, hidden ones included, is searched for
        // the pairing secret as hex and as raw bytes, and for the session id. They must outlive
        // the restart without being stored in readable form.
        QDirIterator kept(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (kept.hasNext()) {
            QFile f(kept.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains(Hex(secret).toLatin1()) && !bytes.contains(secret), qPrintable(f.fileName()));
            QVERIFY2(!bytes.contains(session.toLatin1()), qPrintable(f.fileName()));
        }

        QVERIFY(start());
        // The old session id is sent along with the proof. Getting the same id back shows that the
        // session was resumed and not replaced by a new one.
        const QJsonObject again = ProvenLogin(kProgramAddress, boxHwid, station, secret, {{"SessionId", session}});
        QVERIFY(again.value("opened").toBool());
        QCOMPARE(again.value("data").toObject().value("ErrorCode").toInt(-1), 0);
        QCOMPARE(again.value("data").toObject().value("SessionId").toString(), session);
        if (!process) QCOMPARE(box->DeviceJson().value("FriendName").toString(), QString("Renamed Room"));
        // The file service never serves what the box keeps.
        QVERIFY(stop());

        QTemporaryDir other;
        o.sandbox = other.path();
        QStringList otherArguments = arguments;
        // Only the folder changes. The address stays, and with it the hardware id, so the refusal
        // below comes from the missing pairing and not from a different id.
        otherArguments[otherArguments.indexOf(folder.path())] = other.path();
        if (process) p.setArguments(otherArguments);
        if (process) {
            p.start(QString(ORVANTA_BIN_DIR) + "/orvanta-boxsim", otherArguments);
            QVERIFY(p.waitForStarted(10000));
            QVERIFY(QTest::qWaitFor([] {
                QTcpSocket probe;
                probe.connectToHost(kProgramAddress, 9070);
                return probe.waitForConnected(200);
            }, 10000));
        } else {
            box = std::make_unique<BoxSimulator>(o);
            QVERIFY(box->Start());
        }
        // ErrorCode is read from the top level because ProvenLogin returns the inner data object
        // when the box does not answer with a proof. Code 2 means that it asks for the PIN.
        QCOMPARE(ProvenLogin(kProgramAddress, boxHwid, station, secret).value("ErrorCode").toInt(-1), 2);
        QVERIFY(stop());
    }

    // The box's own folder of kept secrets is never served by its file service.
    void keptFolderIsNotServed() {
        // The file is really there, so the expected 403 shows a refusal; for a missing file 404
        // would be the answer.
        QVERIFY(QDir(m_sandbox.path()).mkpath(BoxSimulator::KeptFolderName()));
        QFile f(QDir(m_sandbox.path()).filePath(BoxSimulator::KeptFolderName() + "/box.key"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("00");
        f.close();
        QCOMPARE(Get(BoxSimulator::KeptFolderName() + "/box.key"), 403);
    }

    // The first request of a connection must be the login.
    void requestBeforeLoginIsRefused() {
        QTcpSocket s;
        s.connectToHost(kAddress, 9070);
        QVERIFY(s.waitForConnected(5000));
        QByteArray body = R"({"type":"request","seq":5,"api":"RemoteVideoGet","data":{}})";
        QByteArray frame(4, 0);
        qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
        s.write(frame + body);
        QByteArray got;
        // The condition is evaluated again on each poll and adds what has arrived since. The first
        // four bytes are the length, so JSON starts after them.
        QTRY_VERIFY_WITH_TIMEOUT((got += s.readAll()).size() > 4, 10000);
        const QJsonObject answer = QJsonDocument::fromJson(got.mid(4)).object();
        QCOMPARE(answer.value("seq").toInt(), 5);
        QVERIFY(answer.value("result").toInt() != 0);
    }

    void streamWithoutSessionIsRefused() {
        QTcpSocket s;
        s.connectToHost(kAddress, 9071);
        QVERIFY(s.waitForConnected(5000));
        QByteArray body = R"({"type":"stream","session":"made-up"})";
        QByteArray frame(4, 0);
        // A frame is a four-byte big-endian length followed by the JSON text. This body has 37
        // bytes, so the frame begins with 00 00 00 25 in hex.
        qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
        s.write(frame + body);
        QTRY_COMPARE_WITH_TIMEOUT(s.state(), QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(m_box->StreamClientCount(), 0);
    }

    // A test's box never announces to the port where a user's program listens, nor off loopback.
    void testBoxKeepsAwayFromTheProgram_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("program's port") << testnet::Loopback() << int(BoxSimulator::kProgramDiscoveryPort);
        QTest::newRow("not loopback") << "192.0.2.1" << int(testnet::Port(9));
    }
    void testBoxKeepsAwayFromTheProgram() {
        QFETCH(QString, host);
        QFETCH(int, port);
        BoxSimulator::Options o;
        o.address = testnet::Address(47);
        o.httpPort = 0;
        o.announceHost = host;
        o.announcePort = static_cast<quint16>(port);
        BoxSimulator box(o);
        // The spy is connected before Start, so even an announcement sent during a start that then
        // fails would be counted.
        QSignalSpy announced(&box, &BoxSimulator::announced);
        QString error;
        QVERIFY(!box.Start(&error));
        QVERIFY(error.startsWith("announcements"));
        QCOMPARE(announced.count(), 0);
        QVERIFY(!box.IsRunning());
    }

    // A page of the web server that was served before ClearRecords (a window an earlier test closed)
    // may still post a record; only pages served since count.
    void webRecordsOfEarlierPagesAreDropped() {
        BoxWebServer web;
        const QString address = testnet::Address(48);
        const quint16 port = testnet::Port(48);
        QString error;
        QVERIFY2(web.Start(address, port, &error), qPrintable(error));
        QNetworkAccessManager network;
        const QString root = QStringLiteral("http://%1:%2").arg(address).arg(port);
        // Fetches a page and reads its number from the text "page: N" in the body, or gives -1 if
        // there is none. The first page served is 1 and the next one 2.
        auto serve = [&](const QString& path) {
            QNetworkReply* reply = network.get(QNetworkRequest(QUrl(root + path)));
            QSignalSpy done(reply, &QNetworkReply::finished);
            done.wait(10000);
            const QRegularExpressionMatch page = QRegularExpression("page: (\\d+)").match(QString::fromUtf8(reply->readAll()));
            reply->deleteLater();
            return page.hasMatch() ? page.captured(1).toInt() : -1;
        };
        // The server answers 204 whether it keeps the record or drops it, so the status cannot
        // tell the two apart; the tests have to look at Records().
        auto record = [&](int page) {
            QNetworkRequest request(QUrl(root + "/record"));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            const QJsonObject body{{"kind", "load"}, {"value", page}, {"page", page}};
            QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson());
            QSignalSpy done(reply, &QNetworkReply::finished);
            done.wait(10000);
            reply->deleteLater();
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        };
        const int earlier = serve("/");
        QCOMPARE(earlier, 1);
        QCOMPARE(record(earlier), 204);
        QCOMPARE(web.Records().size(), 1);
        web.ClearRecords();
        // Page 1 was served before ClearRecords, so its record no longer counts. Later page 2 and
        // page 1 both post, and just the record of page 2 may remain.
        QCOMPARE(record(earlier), 204);
        QVERIFY(web.Records().isEmpty());
        const int current = serve("/page2.html");
        QCOMPARE(current, 2);
        QCOMPARE(record(current), 204);
        QCOMPARE(record(earlier), 204);
        QCOMPARE(web.Records().size(), 1);
        QCOMPARE(web.Records().first().value("page").toInt(), current);
    }

    // The campus page is a page a teacher reads: the box's room (as text, never markup) and the
    // day's lessons, and none of the records or the address it keeps for the tests.
    void campusPageShowsTheRoomAndItsLessons() {
        BoxWebServer web(QStringLiteral("Lab <b>3</b> & more"));
        const QString address = testnet::Address(49);
        const quint16 port = testnet::Port(49);
        QString error;
        QVERIFY2(web.Start(address, port, &error), qPrintable(error));
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://%1:%2/").arg(address).arg(port))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        const QString page = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        // The room name contains a tag and an ampersand on purpose. The escaped text must be
        // present and the raw tag absent; either check alone would miss a page that shows both
        // forms.
        QVERIFY(page.contains("Lab &lt;b&gt;3&lt;/b&gt; &amp; more"));
        QVERIFY(!page.contains("<b>3</b>"));
        // The whole day: the three morning lessons and the two of the afternoon.
        QCOMPARE(page.count("class=\"lesson\""), 5);
        for (const QString& shown : {QStringLiteral("Geography"), QStringLiteral("Physics"), QStringLiteral("History"),
                                     QStringLiteral("Music"), QStringLiteral("Art"), QStringLiteral("Live now"),
                                     QStringLiteral("10:10 \u2013 10:55")})
            QVERIFY2(page.contains(shown), qPrintable(shown));
        QVERIFY(!page.contains("<pre"));
        QVERIFY(!page.contains("location.hash"));
        QVERIFY(!page.contains("textContent"));
    }

    void programDocumentsItsOptions() {
        QProcess p;
        p.start(QString(ORVANTA_BIN_DIR) + "/orvanta-boxsim", {"--help"});
        // With --help the program must print its options and end by itself; if it went on to
        // serve, this wait would run out.
        QVERIFY(p.waitForFinished(10000));
        const QString help = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* option : {"--address", "--name", "--pin", "--announce", "--sandbox", "--size", "--fps",
                                   "--request-log", "--login-codes", "--status", "--menu", "--lesson-time"}) {
            QVERIFY2(help.contains(option), option);
        }
    }

    // Started by hand: announces itself, under the name it was given, to a loopback port and
    // serves login; also when the caller's shell names a windowing platform (as the picture
    // script does), which must not take the box's options.
    void programAnnouncesAndServes_data() {
        QTest::addColumn<QString>("platform");
        QTest::newRow("platform left to the box") << QString();
        QTest::newRow("windowing platform named") << QStringLiteral("xcb");
    }
    void programAnnouncesAndServes() {
        QFETCH(QString, platform);
        // A folder of its own: the box of init() keeps its name in its folder.
        QTemporaryDir sandbox;
        QUdpSocket listen;
        const quint16 port = testnet::Port(1);
        // The port is bound before the program starts, since a datagram sent to an unbound port is
        // lost.
        QVERIFY(listen.bind(QHostAddress::LocalHost, port));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        simlife::EndWithThisProcess(&env);
        // QT_QPA_PLATFORM selects Qt's platform plugin and would be inherited from the shell that
        // runs the tests. Removing it gives the first row a known start; the second row sets it
        // explicitly.
        if (platform.isEmpty()) {
            env.remove("QT_QPA_PLATFORM");
        } else {
            env.insert("QT_QPA_PLATFORM", platform);
        }
        p.setProcessEnvironment(env);
        const auto ended = qScopeGuard([&] {
            if (p.state() == QProcess::NotRunning) return;
            p.kill();
            p.waitForFinished(5000);
        });
        p.start(QString(ORVANTA_BIN_DIR) + "/orvanta-boxsim",
                {"--address", kProgramAddress, "--name", "Room 102", "--pin", "1234", "--announce",
                 QStringLiteral("%1:%2").arg(testnet::Loopback()).arg(port), "--size", "160x120", "--sandbox",
                 sandbox.path(), "--status", "2", "--menu", "--lesson-time", "00:10"});
        QVERIFY(p.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(listen.hasPendingDatagrams(), 15000);
        // The buffer is sized from the waiting datagram, because readDatagram discards whatever
        // does not fit.
        QByteArray datagram(listen.pendingDatagramSize(), 0);
        listen.readDatagram(datagram.data(), datagram.size());
        const QJsonObject device = QJsonDocument::fromJson(datagram).object();
        QCOMPARE(device.value("FriendName").toString(), QString("Room 102"));  // not the default name
        QCOMPARE(device.value("Ipv4").toString(), kProgramAddress);
        QCOMPARE(device.value("Status").toInt(), 2);
        QCOMPARE(device.value("Menu").toInt(), 1);
        QCOMPARE(device.value("DurationString").toString(), QString("00:10"));

        Raw r;
        LoginManager login;
        login.SetCallback(&r);
        Device d;
        d.SetIpv4(kProgramAddress);
        d.SetHWId(device.value("HWId").toString());  // the PIN's exchange is bound to it
        login.SetDevice(d);
        login.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(r.loginDone, 10000);
        QVERIFY(!ConnectManager::ShareInstance()->IsLoggedIn());  // it asks for the PIN
        // The first answer, which asked for the PIN, already set the flag. Without the reset the
        // wait after the second LoadData() would end at once and IsLoggedIn() could be checked too
        // early.
        r.loginDone = false;
        login.SetPassword("1234");
        login.SetPinTyped(true);
        login.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(r.loginDone, 10000);
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
        // Being logged in is not enough here: the connection must also count as proven after the
        // PIN's key exchange.
        QVERIFY(ConnectManager::ShareInstance()->IsProven());
        ShowManager show;
        show.SetCallback(&r);
        show.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(r.messages.size() > 5, 15000);
        // The shared connection is given up before the program ends, so the client is not left
        // holding one to a process that has gone.
        ConnectManager::ShareInstance()->Disconnect();
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
    }
};

// QTEST_MAIN supplies main() with the application object that the sockets, signals and waits above
// depend on. The .moc file has to be included because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestSim)
#include "tst_sim.moc"

// Pictures from a hostile box that declare 12000 x 12000 pixels (a small file, 576 MB decoded):
// each place that shows one refuses it or decodes it small, the event loop keeps turning, and the
// process barely grows. Pictures that Qt decodes whole (progressive JPEG, interlaced PNG) cost
// little in a small place, and a vector picture naming a local file is never read.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QElapsedTimer>
#include <QBuffer>
#include <QLabel>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

#include "AppManager.h"
#include "AppVerDisplayWidget.h"
#include "Base64Pictures.h"
#include "BoxSimulator.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "HugePicture.h"
#include "MemberBaseDelegate.h"
#include "MemberRequests.h"
#include "PictureDecoder.h"
#include "PictureReader.h"
#include "ProcessProbes.h"
#include "ScreenshotWidgetController.h"
#include "ShellFixture.h"
#include "TallimerIdInfoWidget.h"
#include "TestNet.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr qint64 kGrowthBoundKiB = 64 * 1024;
// What decoding on the event loop's thread would cost sets the bounds, measured on this machine
// now: the loop's thread may spend at most a third of that processor time (a decode on it spends
// all of it, whatever else the machine does), and the loop may be away at most that long (a wait on
// the thread for a decode elsewhere keeps it away for the whole decode; a busy machine's stalls are
// far shorter). Never below these floors.
constexpr qint64 kLoopCpuFloorMs = 100;
constexpr qint64 kLongestGapFloorMs = 250;
constexpr int kHugeSide = 12000;
// What a picture in a small place may cost at most, decoded whole or not.
constexpr qint64 kSmallPlaceBoundKiB = 32 * 1024;
// A picture at the whole bound (25 megapixels).
constexpr int kWholeBoundSide = 5000;

QByteArray Gzip(const QByteArray& data) {
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

// A FIFO that tells whether anyone opened it for reading. A writer waits on it in a thread of its
// own and writes the number of its opening each time a reader comes; Opened() comes as the last
// reader: it reads 1 when nobody came before it.
class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : m_path(QFile::encodeName(path)) {
        signal(SIGPIPE, SIG_IGN);  // a reader gone before the writer's number ends no test
        m_made = mkfifo(m_path.constData(), 0600) == 0;
        if (m_made) m_writer = std::thread([this] { Serve(); });
    }
    ~FifoWatch() {
        if (m_writer.joinable()) Opened();
    }
    bool Made() const { return m_made; }
    bool Opened() {
        m_stop = true;
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        char first = 0;
        if (fd >= 0) {
            // A FIFO no writer has held yet reads as ended: wait for the writer's number instead.
            pollfd in{fd, POLLIN, 0};
            if (::poll(&in, 1, kWaitMs) != 1 || ::read(fd, &first, 1) != 1) first = 0;
            ::close(fd);
        }
        if (m_writer.joinable()) m_writer.join();
        return first != '1';
    }

private:
    void Serve() {
        for (char n = '1'; n <= '9'; ++n) {
            const int fd = ::open(m_path.constData(), O_WRONLY);
            if (fd < 0) return;
            const bool written = ::write(fd, &n, 1) == 1;
            ::close(fd);
            if (!written || m_stop) return;
        }
    }
    QByteArray m_path;
    bool m_made = false;
    std::atomic_bool m_stop{false};
    std::thread m_writer;
};

QByteArray PlainPng() {
    QImage plain(640, 360, QImage::Format_RGB32);
    plain.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    plain.save(&buffer, "PNG");
    return png;
}

}  // namespace

class TestHostilePictures : public QObject {
    Q_OBJECT
    QTemporaryDir m_sandbox;
    std::unique_ptr<AppManager> m_app;
    std::unique_ptr<BoxSimulator> m_box;
    QByteArray m_huge;
    qint64 m_loopCpuBoundMs = kLoopCpuFloorMs;
    qint64 m_gapBoundMs = kLongestGapFloorMs;
    const QString m_address = testnet::Address(7);

    QString FileUrl(const QString& path) const {
        return QStringLiteral("http://%1:%2/file?path=%3").arg(m_address).arg(ScreenshotWidgetController::kFilePort).arg(path);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.isValid());
        shell::PrepareEnvironment(QStringLiteral("tst_hostile_pictures"), testnet::Port(3));
        m_app = std::make_unique<AppManager>();
        BoxSimulator::Options o = shell::BoxOptions(m_address, testnet::Port(3));
        o.httpPort = ScreenshotWidgetController::kFilePort;
        o.sandbox = m_sandbox.path();
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        Device box;
        box.SetIpv4(m_address);
        m_app->GetDataCenter()->UpdateDevice(box);
        m_huge = huge_picture::Png(kHugeSide, kHugeSide);
        {
            // What decoding the huge picture on the loop would cost: a twelfth of it, decoded whole
            // as Qt does for a PNG, times twelve.
            const QByteArray part = huge_picture::Png(kHugeSide, kHugeSide / 12);
            QBuffer buffer;
            buffer.setData(part);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            reader.setScaledSize(QSize(480, 270 / 12));
            QElapsedTimer timer;
            timer.start();
            const probes::ThreadCpu cpu;
            QVERIFY(!reader.read().isNull());
            const qint64 onTheLoopMs = timer.elapsed() * 12;
            const qint64 onTheLoopCpuMs = cpu.Ms() * 12;
            m_loopCpuBoundMs = qMax(kLoopCpuFloorMs, onTheLoopCpuMs / 3);
            m_gapBoundMs = qMax(kLongestGapFloorMs, onTheLoopMs);
            qInfo("the huge picture decoded on the loop would cost it about %lld ms (%lld ms of processor)", onTheLoopMs,
                  onTheLoopCpuMs);
        }
        QDir(m_sandbox.path()).mkpath(QStringLiteral("pictures"));
        for (const auto& [name, bytes] : {std::make_pair(QStringLiteral("huge.png"), m_huge),
                                          std::make_pair(QStringLiteral("plain.png"), PlainPng())}) {
            QFile f(m_sandbox.filePath(QStringLiteral("pictures/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    void cleanupTestCase() {
        m_box.reset();
        m_app.reset();
    }

    // Each place, given the huge picture and then a plain one: the huge one is not shown at its
    // size, the plain one is shown within its place's size.
    void hugePictureTakenSmall_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("member thumbnail") << "member thumbnail";
        QTest::newRow("app icon") << "app icon";
        QTest::newRow("screenshot answer") << "screenshot answer";
        QTest::newRow("screenshot file") << "screenshot file";
    }
    void hugePictureTakenSmall() {
        QFETCH(QString, place);
        // The place's picture of the file (or data) named, and the size it may have at most.
        QSize bound;
        std::function<QPixmap(const QString& file)> show;
        QObject owner;
        std::unique_ptr<ScreenshotWidgetController> shot;
        QWidget previewParent;
        previewParent.resize(800, 600);
        if (place == "member thumbnail") {
            bound = QSize(MemberBaseDelegate::kWidth, MemberBaseDelegate::kHeight);
            show = [this, &owner](const QString& file) {
                QPixmap shown;
                bool done = false;
                HttpDownloadCacheManager* downloader = member_requests::MakeDownloader(
                    &owner, QSize(MemberBaseDelegate::kWidth, MemberBaseDelegate::kHeight),
                    [&](const QString&, const QPixmap& picture) {
                        shown = picture;
                        done = true;
                    });
                QSignalSpy finished(downloader, &HttpDownloadCacheManager::finishedOne);
                QSignalSpy failed(downloader, &HttpDownloadCacheManager::failedOne);
                HttpDownloadPair pair;
                pair.SetDownloadId(QStringLiteral("member"));
                pair.SetDownloadUrl(FileUrl(QStringLiteral("pictures/") + file));
                downloader->AddDownloadPair(pair);
                downloader->LoadData();
                auto* decoder = downloader->findChild<PictureDecoder*>();
                if (!QTest::qWaitFor([&] { return done || finished.count() + failed.count() > 0; }, kWaitMs) ||
                    !QTest::qWaitFor([&] { return !decoder || !decoder->IsBusy(); }, kWaitMs))
                    qWarning("no answer");
                member_requests::DropDownloader(downloader, &owner);
                return shown;
            };
        } else if (place == "app icon") {
            bound = QSize(40, 40);
            show = [this](const QString& file) {
                QFile f(m_sandbox.filePath(QStringLiteral("pictures/") + file));
                f.open(QIODevice::ReadOnly);
                AppVerDisplayWidget header;
                AppInfo app;
                app.SetAppPkgName(QStringLiteral("app"));
                app.SetAppIcon(QString::fromLatin1(f.readAll().toBase64()));
                header.SetAppInfo(app);
                if (!QTest::qWaitFor([&] { return !header.Icons()->IsBusy(); }, kWaitMs)) qWarning("no answer");
                return header.Icons()->Picture(app.GetAppPkgName(), app.GetAppIcon());
            };
        } else {
            bound = place == "screenshot answer" ? QSize(7680, 4320) : QSize(242, 188);
            const bool answer = place == "screenshot answer";
            show = [this, &shot, &previewParent, answer](const QString& file) {
                shot = std::make_unique<ScreenshotWidgetController>(0, &previewParent);
                QSignalSpy result(shot.get(), &ScreenshotWidgetController::result);
                if (answer) {
                    QFile f(m_sandbox.filePath(QStringLiteral("pictures/") + file));
                    f.open(QIODevice::ReadOnly);
                    shot->SaveBase64Image(QString::fromLatin1(f.readAll().toBase64()));
                } else {
                    shot->DownloadScreenshots({QStringLiteral("pictures/") + file});
                }
                if (result.isEmpty() && !result.wait(kWaitMs)) return QPixmap();
                if (!result.first().at(0).toBool()) return QPixmap();
                if (answer) return QPixmap::fromImage(QImage(shot->FilePath()));
                shot->ShowPreview();
                auto* label = shot->Widget()->findChild<QLabel*>(QStringLiteral("picture"));
                return label ? label->pixmap(Qt::ReturnByValue) : QPixmap();
            };
        }
        probes::ResetPeak();
        const qint64 before = probes::StatusKiB("VmHWM");
        probes::EventLoopGap gap;
        probes::ThreadCpu loopCpu;
        const QPixmap huge = show(QStringLiteral("huge.png"));
        QCoreApplication::processEvents();
        const qint64 longest = gap.LongestMs();
        const qint64 spent = loopCpu.Ms();
        const qint64 grown = probes::StatusKiB("VmHWM") - before;
        qInfo("%s: %dx%d, event loop away %lld ms at most, peak grew %lld KiB", qPrintable(place), huge.width(),
              huge.height(), longest, grown);
        QVERIFY(huge.width() <= bound.width() && huge.height() <= bound.height());
        QVERIFY2(spent < m_loopCpuBoundMs, qPrintable(QString::number(spent)));
        QVERIFY2(longest < m_gapBoundMs, qPrintable(QString::number(longest)));
        QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QString::number(grown)));
        const QPixmap plain = show(QStringLiteral("plain.png"));
        QVERIFY(!plain.isNull());
        QVERIFY(plain.width() <= bound.width() && plain.height() <= bound.height());
        if (shot) QFile::remove(shot->FilePath());
    }

    // A vector picture whose picture element names a local FIFO (reading it would block the
    // thread, and any file it names would be read), plain and compressed: every place refuses it
    // from its first bytes, and nobody opens the FIFO.
    void vectorPictureNamingFileRefused_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("compressed");
        for (const char* place : {"account card", "small picture", "whole picture"}) {
            QTest::addRow("%s, svg", place) << QString(place) << false;
            QTest::addRow("%s, svgz", place) << QString(place) << true;
        }
    }
    void vectorPictureNamingFileRefused() {
        QFETCH(QString, place);
        QFETCH(bool, compressed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FifoWatch fifo(dir.filePath(QStringLiteral("photo")));
        QVERIFY(fifo.Made());
        const QByteArray svg = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                              "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"100\">"
                                              "<image x=\"0\" y=\"0\" width=\"100\" height=\"100\" xlink:href=\"%1\"/></svg>")
                                   .arg(dir.filePath(QStringLiteral("photo")))
                                   .toUtf8();
        const QByteArray bytes = compressed ? Gzip(svg) : svg;
        bool shown = false;
        if (place == "account card") {
            TallimerIdInfoWidget card;
            TallimerIdBindInfo info;
            info.SetName(QStringLiteral("Teacher"));
            info.SetPhoto(QString::fromLatin1(bytes.toBase64()));
            card.SetBindInfo(info);
            shown = !card.PhotoLabel()->pixmap(Qt::ReturnByValue).isNull();
        } else {
            const auto where = place == "small picture" ? PictureReader::Shown::Small : PictureReader::Shown::Whole;
            shown = PictureReader::IsPicture(bytes, where) || !PictureReader::Read(bytes, QSize(100, 100), where).isNull();
        }
        QVERIFY(!fifo.Opened());
        QVERIFY(!shown);
    }

    // What a picture may declare depends on where it is shown; kinds that Qt decodes whole before
    // it scales (progressive JPEG, interlaced PNG) count at what decoding them whole costs.
    void budgetByPlace_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("whole");
        const QByteArray wholeBound = huge_picture::Png(kWholeBoundSide, kWholeBoundSide);
        QTest::newRow("png at the whole bound") << wholeBound << false << true;
        QTest::newRow("png over the whole bound") << huge_picture::Png(kWholeBoundSide + 1, kWholeBoundSide) << false << false;
        QTest::newRow("png at the small bound") << huge_picture::Png(3840, 2160) << true << true;
        QTest::newRow("png over the small bound") << huge_picture::Png(3841, 2160) << false << true;
        QTest::newRow("interlaced png at its bound") << huge_picture::Png(1448, 1448, true) << true << true;
        QTest::newRow("interlaced png over its bound") << huge_picture::Png(1449, 1448, true) << false << false;
        QTest::newRow("interlaced png at the whole bound") << huge_picture::Png(kWholeBoundSide, kWholeBoundSide, true) << false << false;
        QTest::newRow("progressive jpeg at its bound") << huge_picture::ProgressiveJpeg(1672, 1672) << true << true;
        QTest::newRow("progressive jpeg over its bound") << huge_picture::ProgressiveJpeg(1673, 1672) << false << false;
        QTest::newRow("progressive jpeg at the whole bound")
            << huge_picture::ProgressiveJpeg(kWholeBoundSide, kWholeBoundSide) << false << false;
    }
    void budgetByPlace() {
        QFETCH(QByteArray, picture);
        QFETCH(bool, small);
        QFETCH(bool, whole);
        QVERIFY(!picture.isEmpty());
        QCOMPARE(PictureReader::IsPicture(picture, PictureReader::Shown::Small), small);
        QCOMPARE(PictureReader::IsPicture(picture, PictureReader::Shown::Whole), whole);
    }

    // One place decodes one picture at a time; pictures of a key that wait are replaced by the
    // newest; a decoder deleted while it decodes reports nothing and leaves nothing running.
    void decoderKeepsNewestPerKey() {
        QSemaphore gate;
        std::atomic_int running{0};
        std::atomic_int most{0};
        // The picture's width tells which push it was.
        const PictureDecoder::Work work = [&](const QString&, const QByteArray& data) {
            most = qMax(most.load(), ++running);
            gate.acquire();
            --running;
            return QImage(data.size(), 1, QImage::Format_RGB32);
        };
        auto decoder = std::make_unique<PictureDecoder>(work);
        QStringList seen;
        connect(decoder.get(), &PictureDecoder::decoded, this,
                [&](const QString& key, const QImage& picture) { seen << key + QString::number(picture.width()); });
        decoder->Decode(QStringLiteral("a"), QByteArray(1, 'x'));
        decoder->Decode(QStringLiteral("a"), QByteArray(2, 'x'));
        decoder->Decode(QStringLiteral("b"), QByteArray(4, 'x'));
        decoder->Decode(QStringLiteral("a"), QByteArray(3, 'x'));
        QVERIFY(decoder->IsBusy());
        gate.release(3);
        QTRY_VERIFY_WITH_TIMEOUT(!decoder->IsBusy(), kWaitMs);
        QCOMPARE(seen, (QStringList{"a1", "a3", "b4"}));
        QCOMPARE(most.load(), 1);
        decoder->Decode(QStringLiteral("c"), QByteArray(5, 'x'));
        QTRY_COMPARE_WITH_TIMEOUT(running.load(), 1, kWaitMs);
        decoder.reset();
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(running.load(), 0, kWaitMs);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(kWaitMs));
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 3);
    }

    // 200 pushes of 8 MiB (a 4K picture and the rest of a full frame), each under a key of its
    // own, handed over one a turn of the event loop as they come off the socket: the pictures
    // waiting are bounded by bytes, so the process grows by less than 64 MB, the event loop keeps
    // turning, and the last picture is shown.
    void largePushFloodBoundedByBytes() {
        constexpr int kPushes = 200;
        constexpr int kPushBytes = 8 * 1024 * 1024;
        QByteArray frame = huge_picture::Png(3840, 2160);
        frame.append(QByteArray(kPushBytes - frame.size(), '\0'));  // after the picture's end
        PictureDecoder decoder(QSize(480, 270), PictureReader::Shown::Small);
        QHash<QString, QSize> shown;
        connect(&decoder, &PictureDecoder::decoded, this,
                [&](const QString& key, const QImage& picture) { shown.insert(key, picture.size()); });
        probes::ResetPeak();
        const qint64 before = probes::StatusKiB("VmHWM");
        probes::EventLoopGap gap;
        probes::ThreadCpu loopCpu;
        int pushed = 0;
        // Each push's own bytes are made on a thread of their own, as the kernel fills a socket's
        // buffer: the event loop's time is the decoder's, not the copying's.
        QSemaphore taken;
        std::thread feeder([&] {
            for (int i = 0; i < kPushes; ++i) {
                QByteArray bytes(frame.constData(), frame.size());
                QMetaObject::invokeMethod(
                    this,
                    [&, i, bytes]() mutable {
                        decoder.Decode(QStringLiteral("surface-%1").arg(i), std::exchange(bytes, QByteArray()));
                        ++pushed;
                        taken.release();
                    },
                    Qt::QueuedConnection);
                taken.acquire();
            }
        });
        const bool allPushed = QTest::qWaitFor([&] { return pushed == kPushes; }, kWaitMs * 3);
        if (!allPushed) taken.release(kPushes);
        feeder.join();
        QVERIFY(allPushed);
        QTRY_VERIFY_WITH_TIMEOUT(!decoder.IsBusy(), kWaitMs);
        QCoreApplication::processEvents();
        const qint64 longest = gap.LongestMs();
        const qint64 spent = loopCpu.Ms();
        const qint64 grown = probes::StatusKiB("VmHWM") - before;
        qInfo("%d pictures shown, event loop away %lld ms at most, peak grew %lld KiB", int(shown.size()), longest, grown);
        QCOMPARE(shown.value(QStringLiteral("surface-%1").arg(kPushes - 1)), QSize(480, 270));
#ifdef ORVANTA_SANITIZED
        QSKIP("the event loop's longest gap and the growth are bounds an instrumented build does not keep");
#endif
        QVERIFY2(spent < m_loopCpuBoundMs, qPrintable(QString::number(spent)));
        QVERIFY2(longest < m_gapBoundMs, qPrintable(QString::number(longest)));
        QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QString::number(grown)));
    }

    // Pictures that Qt decodes whole, pushed as member thumbnails three times over, at the whole
    // bound and at the largest a small place takes: the process grows by less than 32 MB, the event
    // loop keeps turning, and a plain picture after them is still shown.
    void decodedWholeCostLittle_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::newRow("progressive jpeg at the whole bound") << huge_picture::ProgressiveJpeg(kWholeBoundSide, kWholeBoundSide);
        QTest::newRow("interlaced png at the whole bound") << huge_picture::Png(kWholeBoundSide, kWholeBoundSide, true);
        QTest::newRow("progressive jpeg at the small bound") << huge_picture::ProgressiveJpeg(1672, 1672);
        QTest::newRow("interlaced png at the small bound") << huge_picture::Png(1448, 1448, true);
    }
    void decodedWholeCostLittle() {
        QFETCH(QByteArray, picture);
        QFile f(m_sandbox.filePath(QStringLiteral("pictures/pushed.bin")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(picture);
        f.close();
        QObject owner;
        QStringList shown;
        HttpDownloadCacheManager* downloader = member_requests::MakeDownloader(
            &owner, QSize(MemberBaseDelegate::kWidth, MemberBaseDelegate::kHeight),
            [&](const QString& id, const QPixmap& p) {
                if (!p.isNull()) shown << id;
            });
        QSignalSpy finished(downloader, &HttpDownloadCacheManager::finishedOne);
        auto* decoder = downloader->findChild<PictureDecoder*>();
        QVERIFY(decoder);
        probes::ResetPeak();
        const qint64 before = probes::StatusKiB("VmHWM");
        probes::EventLoopGap gap;
        probes::ThreadCpu loopCpu;
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("plain")}) {
            HttpDownloadPair pair;
            pair.SetDownloadId(id);
            pair.SetDownloadUrl(FileUrl(id == "plain" ? QStringLiteral("pictures/plain.png") : QStringLiteral("pictures/pushed.bin")));
            downloader->AddDownloadPair(pair);
        }
        downloader->LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 4, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!decoder->IsBusy(), kWaitMs);
        QCoreApplication::processEvents();
        const qint64 longest = gap.LongestMs();
        const qint64 spent = loopCpu.Ms();
        const qint64 grown = probes::StatusKiB("VmHWM") - before;
        qInfo("event loop away %lld ms at most, peak grew %lld KiB", longest, grown);
        member_requests::DropDownloader(downloader, &owner);
        QVERIFY(shown.contains(QStringLiteral("plain")));
        QVERIFY2(spent < m_loopCpuBoundMs, qPrintable(QString::number(spent)));
        QVERIFY2(longest < m_gapBoundMs, qPrintable(QString::number(longest)));
        QVERIFY2(grown < kSmallPlaceBoundKiB, qPrintable(QString::number(grown)));
    }
};

QTEST_MAIN(TestHostilePictures)
#include "tst_hostile_pictures.moc"

// Pictures from a hostile box that declare 12000 x 12000 pixels (a small file, 576 MB decoded):
// each place that shows one refuses it or decodes it small, the event loop keeps turning, and the
// process barely grows.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "AppManager.h"
#include "AppVerDisplayWidget.h"
#include "BoxSimulator.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "HugePicture.h"
#include "MemberBaseDelegate.h"
#include "MemberRequests.h"
#include "ProcessProbes.h"
#include "ScreenshotWidgetController.h"
#include "ShellFixture.h"
#include "TestNet.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr qint64 kGrowthBoundKiB = 64 * 1024;
constexpr qint64 kLongestGapMs = 100;
constexpr int kHugeSide = 12000;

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
                    &owner, [&](const QString&, const QPixmap& picture) {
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
                if (!QTest::qWaitFor([&] { return done || finished.count() + failed.count() > 0; }, kWaitMs))
                    qWarning("no answer");
                member_requests::DropDownloader(downloader, &owner);
                return shown;
            };
        } else if (place == "app icon") {
            bound = QSize(40, 40);
            show = [this](const QString& file) {
                QFile f(m_sandbox.filePath(QStringLiteral("pictures/") + file));
                f.open(QIODevice::ReadOnly);
                return AppVerDisplayWidget::DecodeIcon(QString::fromLatin1(f.readAll().toBase64()));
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
        const QPixmap huge = show(QStringLiteral("huge.png"));
        QCoreApplication::processEvents();
        const qint64 longest = gap.LongestMs();
        const qint64 grown = probes::StatusKiB("VmHWM") - before;
        qInfo("%s: %dx%d, event loop away %lld ms at most, peak grew %lld KiB", qPrintable(place), huge.width(),
              huge.height(), longest, grown);
        QVERIFY(huge.width() <= bound.width() && huge.height() <= bound.height());
        QVERIFY2(longest < kLongestGapMs, qPrintable(QString::number(longest)));
        QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QString::number(grown)));
        const QPixmap plain = show(QStringLiteral("plain.png"));
        QVERIFY(!plain.isNull());
        QVERIFY(plain.width() <= bound.width() && plain.height() <= bound.height());
        if (shot) QFile::remove(shot->FilePath());
    }
};

QTEST_MAIN(TestHostilePictures)
#include "tst_hostile_pictures.moc"

// The capture input preview: the box's raw stream of types 3 to 6 through the stream path to a
// picture, the chunk intake's bounds and the decoder's start and stop.
#include <QApplication>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include "CapturedLog.h"
#include "../settings_pages/SettingsFixture.h"
#include "BoxLiveStream.h"
#include "BoxStreamSource.h"
#include "CameraTipWidget.h"
#include "HDMIUSBWidget.h"
#include "HDMIUSBWidgetController.h"
#include "KRContainer.h"
#include "KRRawStreamDecode.h"
#include "LiveStreamPipeline.h"
#include "YUVRenderWidget.h"

namespace {
constexpr int kWait = 15000;
constexpr int kBox = 95;
constexpr int kFps = 15;
CapturedLog g_log;

QByteArray Chunk(int type, int length) {
    QByteArray m(length, '\0');
    if (length >= 4) qToLittleEndian<qint32>(type, m.data());
    return m;
}
}  // namespace

class TestHDMIUSB : public QObject {
    Q_OBJECT
private:
    settings_test::Box m_box;
    std::unique_ptr<BoxLiveStream> m_stream;
    QPointer<HDMIUSBWidgetController> m_ctrl;

    BoxSimulator* Box() { return m_box.box.get(); }
    // A preview whose decoder is started (held back, so nothing drains the queues, when hold).
    HDMIUSBWidgetController* Start(bool hold) {
        m_ctrl = new HDMIUSBWidgetController(false);
        m_ctrl->StreamPipeline()->SetHoldDecoder(hold);
        [&] { QVERIFY(m_ctrl->StartDecode()); }();
        return m_ctrl;
    }
    void Intake(const QByteArray& chunk) {
        m_ctrl->OnCallApiDidSuccess(reinterpret_cast<ApiManager*>(m_ctrl->GetShowManager()), chunk.constData(),
                                    static_cast<unsigned>(chunk.size()));
    }
    LiveStreamPipeline::Stats Stats() { return m_ctrl->StreamPipeline()->GetStats(); }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(kBox));
        CapturedLog::Install(&g_log);
        // The capture input: the microscope's picture under the stream types of an HDMI input.
        m_stream = std::make_unique<BoxLiveStream>(Box(), 320, 240, kFps, nullptr, 3, 4);
        QVERIFY(m_stream->IsValid());
        m_stream->Start();
    }
    void cleanupTestCase() {
        delete m_ctrl.data();
        m_stream.reset();
        m_box.box.reset();
        CapturedLog::Uninstall();
    }
    void cleanup() {
        delete m_ctrl.data();
        m_box.Settle();
    }

    // The box's type-3 stream becomes a picture in the view, which replaces the waiting page.
    void showsPicture() {
        m_ctrl = new HDMIUSBWidgetController(false);
        QSignalSpy pictures(m_ctrl.data(), &HDMIUSBWidgetController::recvYUVData);
        m_ctrl->ShowPreview();
        HDMIUSBWidget* view = m_ctrl->View();
        QCOMPARE(view->minimumSize(), QSize(700, 451));
        QTRY_VERIFY_WITH_TIMEOUT(pictures.size() > 0, kWait);
        QCOMPARE(pictures.first().at(1).toInt(), 320);
        QCOMPARE(pictures.first().at(2).toInt(), 240);
        QTRY_VERIFY_WITH_TIMEOUT(view->RenderWidget()->HasPicture(), kWait);
        QCOMPARE(view->Container()->CurrentWidget(), view->RenderWidget());
        QVERIFY(m_box.Logged("RemoteRequestFullFrame").size() >= 1);
        // A status page wins over the picture; status 0 brings the picture back.
        m_ctrl->SetStatus(CameraTipWidget::TIP_OFFLINE);
        QCOMPARE(view->Container()->CurrentWidget(), view->TipWidget());
        QCOMPARE(view->TipWidget()->TipType(), int(CameraTipWidget::TIP_OFFLINE));
        m_ctrl->SetStatus(0);
        QCOMPARE(view->Container()->CurrentWidget(), view->RenderWidget());
        QVERIFY(Stats().chunksQueued > 0);
    }

    // A picture the box dropped leaves the decoder without pictures until a key frame: the preview
    // asks the box for a full frame, as the live picture does, and its picture goes on.
    void lostPictureAsksForFullFrame() {
        BoxStreamSource* source = m_stream->Source();
        source->SetKeyFramesOnRequestOnly(true);
        auto periodic = qScopeGuard([source]() { source->SetKeyFramesOnRequestOnly(false); });
        m_ctrl = new HDMIUSBWidgetController(false);
        QSignalSpy pictures(m_ctrl.data(), &HDMIUSBWidgetController::recvYUVData);
        m_ctrl->ShowPreview();
        QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 3, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteRequestFullFrame").size(), 1, kWait);
        const int dropped = source->PicturesDropped();
        source->DropNextPicture();
        QTRY_COMPARE_WITH_TIMEOUT(source->PicturesDropped(), dropped + 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteRequestFullFrame").size(), 2, kWait);
        QVERIFY(Stats().picturesLost > 0);
        const int shown = pictures.size();
        QTRY_VERIFY_WITH_TIMEOUT(pictures.size() > shown + 5, kWait);
    }

    void intake_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("recycled");
        QTest::addColumn<int>("dropped");
        QTest::newRow("1600 bytes") << 3 << 1600 << 1 << 0 << 0;
        QTest::newRow("1601 bytes") << 3 << 1601 << 0 << 0 << 1;
        QTest::newRow("header only") << 6 << 16 << 1 << 0 << 0;
        QTest::newRow("15 bytes") << 3 << 15 << 0 << 0 << 1;
        QTest::newRow("4 bytes") << 3 << 4 << 0 << 0 << 1;
        QTest::newRow("type 1") << 1 << 800 << 0 << 1 << 0;
        QTest::newRow("type 2") << 2 << 800 << 0 << 1 << 0;
        QTest::newRow("type 7") << 7 << 800 << 0 << 1 << 0;
    }
    // One chunk into a held decoder: which queue its buffer ends in.
    void intake() {
        QFETCH(int, type);
        QFETCH(int, length);
        QFETCH(int, queued);
        QFETCH(int, recycled);
        QFETCH(int, dropped);
        Start(true);
        const LiveStreamPipeline::Stats before = Stats();
        Intake(Chunk(type, length));
        const LiveStreamPipeline::Stats after = Stats();
        QCOMPARE(after.chunksQueued - before.chunksQueued, qint64(queued));
        QCOMPARE(after.chunksRecycled - before.chunksRecycled, qint64(recycled));
        QCOMPARE(after.chunksDropped - before.chunksDropped, qint64(dropped));
        QCOMPARE(after.buffersAllocated - before.buffersAllocated, qint64(queued + recycled));
        // A recycled buffer serves the next chunk: no new allocation.
        if (recycled) {
            Intake(Chunk(type, length));
            QCOMPARE(Stats().buffersAllocated, after.buffersAllocated);
        }
    }

    // 4096 chunks waiting and none free: later chunks are dropped without allocating.
    void boundedQueue() {
        Start(true);
        const QByteArray chunk = Chunk(3, 1000);
        for (int i = 0; i < LiveStreamPipeline::kQueueCapacity; ++i) Intake(chunk);
        LiveStreamPipeline::Stats s = Stats();
        QCOMPARE(s.buffersAllocated, qint64(LiveStreamPipeline::kQueueCapacity));
        QCOMPARE(s.chunksQueued, qint64(LiveStreamPipeline::kQueueCapacity));
        for (int i = 0; i < 10; ++i) Intake(chunk);
        QCOMPARE(Stats().buffersAllocated, s.buffersAllocated);
        QCOMPARE(Stats().chunksDropped, s.chunksDropped + 10);
        m_ctrl->StopDecode();
        QCOMPARE(Stats().buffersFreed, Stats().buffersAllocated);
    }

    // A second start does nothing: one decoder thread.
    void startsOnce() {
        Start(false);
        QVERIFY(!m_ctrl->StartDecode());
        QCOMPARE(m_ctrl->StreamPipeline()->findChildren<KRRawStreamDecode*>().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteRequestFullFrame").size(), 1, kWait);
    }

    // While the view is hidden the decoder's pictures go nowhere.
    void hiddenViewGetsNoPictures() {
        m_ctrl = new HDMIUSBWidgetController(false);
        m_ctrl->Widget();
        QSignalSpy pictures(m_ctrl.data(), &HDMIUSBWidgetController::recvYUVData);
        QVERIFY(m_ctrl->StartDecode());
        QTRY_VERIFY_WITH_TIMEOUT(Stats().picturesDecoded >= 3, kWait);
        QCoreApplication::processEvents();
        QCOMPARE(pictures.size(), 0);
        QVERIFY(Stats().picturesHidden >= 3);
        m_ctrl->View()->show();
        QTRY_VERIFY_WITH_TIMEOUT(pictures.size() > 0, kWait);
    }

    // After the stop, arriving chunks are dropped and every buffer is freed.
    void stopDropsAndFrees() {
        Start(false);
        m_ctrl->Widget()->show();
        QTRY_VERIFY_WITH_TIMEOUT(Stats().picturesDecoded >= 2, kWait);
        g_log.clear();
        m_ctrl->StopDecode();
        QVERIFY(g_log.contains(QStringLiteral("HDMIUSBWidgetController::StopDecode")));
        QVERIFY(!m_ctrl->StreamPipeline()->IsRunning());
        const LiveStreamPipeline::Stats s = Stats();
        QCOMPARE(s.buffersFreed, s.buffersAllocated);
        Intake(Chunk(3, 1000));
        QTRY_VERIFY_WITH_TIMEOUT(Stats().chunksDropped > s.chunksDropped + 1, kWait);  // the box's chunks too
        QCOMPARE(Stats().buffersAllocated, s.buffersAllocated);
        m_ctrl->StopDecode();
        QCOMPARE(g_log.count(QStringLiteral("HDMIUSBWidgetController::StopDecode")), 1);
    }

    // Odd chunks from the box itself: short and foreign ones never reach the decoder.
    void oddChunksFromTheBox() {
        Start(true);
        QTRY_VERIFY_WITH_TIMEOUT(Box()->StreamClientCount() > 0, kWait);
        const LiveStreamPipeline::Stats before = Stats();
        Box()->SendStreamMessage(Chunk(3, 15));
        Box()->SendStreamMessage(Chunk(1, 100));
        QTRY_VERIFY_WITH_TIMEOUT(Stats().chunksRecycled > before.chunksRecycled, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(Stats().chunksDropped > before.chunksDropped, kWait);
    }
};

QTEST_MAIN(TestHDMIUSB)
#include "tst_hdmi_usb.moc"

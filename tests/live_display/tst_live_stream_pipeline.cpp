// The stream path alone, as the HDMI/USB preview uses it too: other chunk types, no sound, and
// what the GUI thread sees when it is busy or stops the path.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include "BoxStreamSource.h"
#include "LiveStreamPipeline.h"

namespace {
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFps = 25;
constexpr int kSteps = 25;            // one second of the stream
constexpr int kWaitMs = 20000;        // for the decoder thread
constexpr int kPollMs = 5;            // while the GUI thread must stay busy

// The messages of kSteps stream steps, video type 1 and sound type 2 renamed as asked.
QList<QByteArray> StreamMessages(qint32 videoType, qint32 audioType) {
    BoxStreamSource source(kWidth, kHeight, kFps);
    QList<QByteArray> messages;
    for (int i = 0; i < kSteps; ++i) {
        for (QByteArray m : source.Next()) {
            const qint32 type = qFromLittleEndian<qint32>(m.constData());
            qToLittleEndian<qint32>(type == 1 ? videoType : audioType, m.data());
            messages.append(m);
        }
    }
    return messages;
}

void Feed(LiveStreamPipeline& pipeline, const QList<QByteArray>& messages) {
    for (const QByteArray& m : messages) pipeline.PushChunk(m.constData(), static_cast<unsigned>(m.size()));
}

// Waits without running the GUI thread's events; false when the condition did not come true.
template <typename Condition>
bool WaitBusy(Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kWaitMs) return false;
        QThread::msleep(kPollMs);
    }
    return true;
}
}  // namespace

class TestLiveStreamPipeline : public QObject {
    Q_OBJECT
private slots:
    // Which chunk types a pipeline decodes and what leaves it, by its switches.
    void output_data() {
        QTest::addColumn<QList<qint32>>("decoded");
        QTest::addColumn<QList<qint32>>("sent");  // the types of the stream's video and sound
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<bool>("pcm");
        const QList<qint32> live{1, 2};
        const QList<qint32> preview{3, 4};
        QTest::newRow("preview: pictures, no sound") << preview << preview << true << false << true << false;
        QTest::newRow("live: pictures and sound") << live << live << true << true << true << true;
        QTest::newRow("hidden: nothing") << preview << preview << false << true << false << false;
        QTest::newRow("live stream to a preview") << preview << live << true << true << false << false;
    }
    void output() {
        QFETCH(QList<qint32>, decoded);
        QFETCH(QList<qint32>, sent);
        QFETCH(bool, visible);
        QFETCH(bool, sound);
        QFETCH(bool, pictures);
        QFETCH(bool, pcm);
        LiveStreamPipeline pipeline(decoded);
        QSignalSpy pictureSpy(&pipeline, &LiveStreamPipeline::pictureReady);
        qint64 soundBytes = 0;
        connect(&pipeline, &LiveStreamPipeline::soundReady, this,
                [&soundBytes](const QByteArray& data) { soundBytes += data.size(); }, Qt::DirectConnection);
        pipeline.SetVisible(visible);
        pipeline.SetSoundOn(sound);
        QVERIFY(pipeline.Start());
        const QList<QByteArray> messages = StreamMessages(sent[0], sent[1]);
        Feed(pipeline, messages);
        LiveStreamPipeline::Stats s = pipeline.GetStats();
        const bool takesStream = decoded == sent;
        QCOMPARE(s.chunksQueued, takesStream ? messages.size() : 0);
        QCOMPARE(s.chunksRecycled, takesStream ? 0 : messages.size());
        QCOMPARE(s.chunksDropped, 0);
        if (takesStream) {
            // Everything is decoded, whether or not it is shown or heard.
            QTRY_VERIFY_WITH_TIMEOUT(pipeline.GetStats().picturesDecoded >= kSteps - 1, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(pipeline.GetStats().pcmBytesDecoded > 0, kWaitMs);
        }
        if (pictures) {
            QTRY_VERIFY_WITH_TIMEOUT(!pictureSpy.isEmpty(), kWaitMs);
            QCOMPARE(pictureSpy.last().at(1).toInt(), kWidth);
            QCOMPARE(pictureSpy.last().at(2).toInt(), kHeight);
            QCOMPARE(pictureSpy.last().at(0).toByteArray().size(), kWidth * kHeight * 3 / 2);
        }
        pipeline.Stop();
        QCoreApplication::processEvents();
        s = pipeline.GetStats();
        QCOMPARE(!pictureSpy.isEmpty(), pictures);
        QCOMPARE(soundBytes > 0, pcm);
        QCOMPARE(s.pcmBytesPlayed, soundBytes);
        QCOMPARE(s.buffersFreed, s.buffersAllocated);
    }

    // The decoder writes pictures straight into buffers it hands out: never into one the GUI
    // thread still holds. While the GUI keeps every picture the buffers run out and the pictures
    // are copied; while it lets go of them a few buffers are used over and over.
    void heldPicturesStayIntact_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("GUI keeps every picture") << true;
        QTest::newRow("GUI lets go at once") << false;
    }
    void heldPicturesStayIntact() {
        QFETCH(bool, keep);
        LiveStreamPipeline pipeline({1, 2});
        QList<QByteArray> held, asDelivered;
        connect(&pipeline, &LiveStreamPipeline::pictureReady, this, [&](QByteArray data, int, int) {
            if (!keep) return;
            held.append(data);
            asDelivered.append(QByteArray(data.constData(), data.size()));  // a deep copy
        });
        pipeline.SetVisible(true);
        QVERIFY(pipeline.Start());
        // One stream step at a time, each picture taken by the GUI thread before the next is
        // decoded (the decoder may hold one frame back).
        BoxStreamSource source(kWidth, kHeight, kFps);
        for (int step = 0; step < kSteps; ++step) {
            for (const QByteArray& m : source.Next()) pipeline.PushChunk(m.constData(), static_cast<unsigned>(m.size()));
            QTRY_VERIFY_WITH_TIMEOUT(pipeline.GetStats().picturesDelivered >= step, kWaitMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(pipeline.GetStats().picturesDelivered >= kSteps - 1, kWaitMs);
        const LiveStreamPipeline::Stats s = pipeline.GetStats();
        QVERIFY(s.picturesDelivered >= kSteps - 1);
        QVERIFY(s.pictureBuffersAllocated <= LiveStreamPipeline::kPicturePoolSize);
        if (keep) {
            // Only a picture replaced before the GUI took it frees its buffer again.
            QVERIFY(s.picturesCopied >= s.picturesDecoded - LiveStreamPipeline::kPicturePoolSize - s.picturesReplaced);
            QCOMPARE(held.size(), int(s.picturesDelivered));
            for (int i = 0; i < held.size(); ++i) QVERIFY2(held[i] == asDelivered[i], qPrintable(QString::number(i)));
            // Consecutive pictures differ, so a picture written over would have shown.
            QVERIFY(held.first() != held.last());
        } else {
            QCOMPARE(s.picturesCopied, 0);
        }
        pipeline.Stop();
    }

    // A busy GUI thread gets only the newest picture, not a backlog of all it missed.
    void busyGuiTakesNewestOnly() {
        LiveStreamPipeline pipeline({1, 2});
        QSignalSpy pictureSpy(&pipeline, &LiveStreamPipeline::pictureReady);
        pipeline.SetVisible(true);
        QVERIFY(pipeline.Start());
        Feed(pipeline, StreamMessages(1, 2));
        QVERIFY(WaitBusy([&]() { return pipeline.GetStats().picturesDecoded >= kSteps; }));
        QCoreApplication::processEvents();
        QCOMPARE(pictureSpy.size(), 1);
        const LiveStreamPipeline::Stats s = pipeline.GetStats();
        QCOMPARE(s.picturesDelivered, 1);
        QCOMPARE(s.picturesReplaced, s.picturesDecoded - 1);
        QCOMPARE(pipeline.GetDeliveredPictureSerial(), s.picturesDecoded);
    }

    // Stop while a picture waits for the GUI thread: it is not handed out afterwards, an ordinary
    // stop is not reported as the decoder ending by itself, and the path starts again.
    void stopDropsWaitingPicture() {
        LiveStreamPipeline pipeline({1, 2});
        QSignalSpy pictureSpy(&pipeline, &LiveStreamPipeline::pictureReady);
        QSignalSpy finishedSpy(&pipeline, &LiveStreamPipeline::decoderFinished);
        pipeline.SetVisible(true);
        QVERIFY(pipeline.Start());
        QVERIFY(!pipeline.Start());
        const QList<QByteArray> messages = StreamMessages(1, 2);
        Feed(pipeline, messages);
        QVERIFY(WaitBusy([&]() { return pipeline.GetStats().picturesDecoded >= 1; }));
        pipeline.Stop();
        QVERIFY(!pipeline.IsRunning());
        QVERIFY(!pipeline.HasQueues());
        QCoreApplication::processEvents();
        QCOMPARE(pictureSpy.size(), 0);
        QCOMPARE(finishedSpy.size(), 0);
        LiveStreamPipeline::Stats s = pipeline.GetStats();
        QCOMPARE(s.buffersFreed, s.buffersAllocated);

        // Stopped: chunks are dropped, nothing is kept.
        pipeline.PushChunk(messages.first().constData(), static_cast<unsigned>(messages.first().size()));
        QCOMPARE(pipeline.GetStats().chunksDropped, s.chunksDropped + 1);
        QCOMPARE(pipeline.GetStats().buffersAllocated, s.buffersAllocated);

        QVERIFY(pipeline.Start());
        Feed(pipeline, messages);
        QTRY_VERIFY_WITH_TIMEOUT(!pictureSpy.isEmpty(), kWaitMs);
    }
};

QTEST_MAIN(TestLiveStreamPipeline)
#include "tst_live_stream_pipeline.moc"

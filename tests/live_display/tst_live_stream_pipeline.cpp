// The stream path alone, as the HDMI/USB preview uses it too: other chunk types, no sound, and
// what the GUI thread sees when it is busy or stops the path.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include "BoxSimulator.h"
#include "BoxStreamSource.h"
#include "DecodeTestSupport.h"
#include "KRVideoDecoder.h"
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

// Steps of a fed stream: a frame index, or one of these.
constexpr int kRestart = -1;       // the path stops and starts again (a new decoder)
constexpr int kFakeKeyFrame = -2;  // bytes the parser takes for a key frame, nothing decodable
constexpr int kDamaged = 1000;     // added to an index: that frame spoilt (NoticeablyDamaged)
constexpr int kH264Sps = 7;
constexpr int kH264Pps = 8;

// The video frames of a stream whose parameter sets come only once, with the first frame: key
// frames also at the indexes in keys, without sets of their own. Each frame carries its index as a
// caption, so that every picture differs from the others whatever the box's screen shows.
QList<QByteArray> FramesWithSetsOnce(int count, const QList<int>& keys) {
    BoxStreamSource source(kWidth, kHeight, kFps);
    QList<QByteArray> frames;
    for (int i = 0; i < count; ++i) {
        if (keys.contains(i)) source.RequestKeyFrame();
        source.SetCaption(QString::number(i));
        QByteArray frame;
        for (const QByteArray& m : source.Next()) {
            if (qFromLittleEndian<qint32>(m.constData()) == 1) frame += m.mid(16);
        }
        if (i > 0) {
            QByteArray stripped;
            for (const QByteArray& nal : DecodeTest::SplitNalUnits(frame)) {
                if (DecodeTest::NalType(nal) != kH264Sps && DecodeTest::NalType(nal) != kH264Pps) stripped += nal;
            }
            frame = stripped;
        }
        frames.append(frame);
    }
    return frames;
}

// The frame at index spoilt so that a decoder notices: a fresh decoder given the first frame (with
// the parameter sets) and then this one hands out no picture for it, or one marked as damaged.
// Whether a given spoiling shows depends on what the frame codes, so the first of several that
// shows is taken; empty when none does.
QByteArray NoticeablyDamaged(const QList<QByteArray>& frames, int index) {
    auto noticed = [&frames](const QByteArray& damaged) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        AVPacket* packet = av_packet_alloc();
        AVFrame* picture = av_frame_alloc();
        bool seen = false;
        if (codec && avcodec_open2(context, codec, nullptr) == 0) {
            int pictures = 0;
            bool flagged = false;
            for (const QByteArray& frame : {frames.first(), damaged}) {
                if (av_new_packet(packet, frame.size()) != 0) break;
                memcpy(packet->data, frame.constData(), static_cast<size_t>(frame.size()));
                avcodec_send_packet(context, packet);
                av_packet_unref(packet);
            }
            avcodec_send_packet(context, nullptr);
            while (avcodec_receive_frame(context, picture) == 0) {
                ++pictures;
                flagged = picture->decode_error_flags != 0 || (picture->flags & AV_FRAME_FLAG_CORRUPT) != 0;
                av_frame_unref(picture);
            }
            seen = pictures < 2 || flagged;
        }
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        return seen;
    };
    const QByteArray frame = frames.at(index);
    for (const char mask : {char(0x5A), char(0xA5), char(0xFF), char(0x33)}) {
        for (int from : {frame.size() / 2, frame.size() / 3, frame.size() * 2 / 3}) {
            QByteArray damaged = frame;
            for (int i = from; i < damaged.size(); ++i) damaged[i] = char(damaged[i] ^ mask);
            if (noticed(damaged)) return damaged;
        }
    }
    return QByteArray();
}

// Each frame's picture as a decoder that saw the whole stream from its start makes it.
class ReferencePictures : public KRVideoDecoderCallback {
public:
    explicit ReferencePictures(const QList<QByteArray>& frames) {
        m_decoder.SetCallback(this);
        AVPacket* packet = av_packet_alloc();
        for (QByteArray frame : frames) {
            frame.reserve(frame.size() + AV_INPUT_BUFFER_PADDING_SIZE);
            packet->data = reinterpret_cast<uint8_t*>(frame.data());
            packet->size = frame.size();
            m_decoder.Decode(packet);
        }
        av_packet_free(&packet);
    }
    void OnDecodeFinished(unsigned char* data, int size, int, int) override {
        pictures.append(QByteArray(reinterpret_cast<const char*>(data), size));
    }
    QList<QByteArray> pictures;

private:
    KRVideoDecoder m_decoder;
};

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
        // decoded (the decoder may hold one frame back). Each carries its step's number, so that
        // consecutive pictures differ whatever the box's screen shows.
        BoxStreamSource source(kWidth, kHeight, kFps);
        for (int step = 0; step < kSteps; ++step) {
            source.SetCaption(QString::number(step));
            for (const QByteArray& m : source.Next()) pipeline.PushChunk(m.constData(), static_cast<unsigned>(m.size()));
            QTRY_VERIFY_WITH_TIMEOUT(pipeline.GetStats().picturesDelivered >= step, kWaitMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(pipeline.GetStats().picturesDelivered >= kSteps - 1, kWaitMs);
        // Stopped first: a picture the decoder is handing over counts as decoded before it counts
        // as copied, so counts read while it runs may be a picture apart.
        pipeline.Stop();
        const LiveStreamPipeline::Stats s = pipeline.GetStats();
        QVERIFY(s.picturesDelivered >= kSteps - 1);
        QVERIFY(s.pictureBuffersAllocated <= LiveStreamPipeline::kPicturePoolSize);
        if (keep) {
            // Only a picture replaced before the GUI took it frees its buffer again.
            QVERIFY(s.picturesCopied >= s.picturesDecoded - LiveStreamPipeline::kPicturePoolSize - s.picturesReplaced);
            QCOMPARE(held.size(), int(s.picturesDelivered));
            for (int i = 0; i < held.size(); ++i) QVERIFY2(held[i] == asDelivered[i], qPrintable(QString::number(i)));
            // Consecutive pictures differ, so a picture written over would have shown.
            for (int i = 1; i < held.size(); ++i) QVERIFY2(held[i - 1] != held[i], qPrintable(QString::number(i)));
        } else {
            QCOMPARE(s.picturesCopied, 0);
        }
    }

    // A box may send the stream's parameter sets only once. A path that starts again (the home
    // window shown again) decodes from the next key frame on all the same; a damaged picture,
    // and every picture after it until the next key frame, is never shown.
    void restartAndDamage_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("fed");
        QTest::addColumn<QList<int>>("shown");
        auto range = [](int from, int to) {
            QList<int> out;
            for (int i = from; i <= to; ++i) out << i;
            return out;
        };
        QTest::newRow("restart, key frame without sets") << QList<int>{10} << range(0, 9) + QList<int>{kRestart} + range(10, 19)
                                                         << range(0, 19);
        QTest::newRow("restart, junk and a damaged key frame first")
            << QList<int>{10, 20} << range(0, 9) + QList<int>{kRestart, kFakeKeyFrame, kDamaged + 10} + range(11, 29)
            << range(0, 9) + range(20, 29);
        QTest::newRow("damaged key frame mid-stream") << QList<int>{10, 20}
                                                      << range(0, 9) + QList<int>{kDamaged + 10} + range(11, 29)
                                                      << range(0, 9) + range(20, 29);
    }
    void restartAndDamage() {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, fed);
        QFETCH(QList<int>, shown);
        const QList<QByteArray> frames = FramesWithSetsOnce(30, keys);
        const ReferencePictures reference(frames);
        QCOMPARE(reference.pictures.size(), frames.size());
        // The waits below tell pictures apart by what they show.
        QCOMPARE(QSet<QByteArray>(reference.pictures.begin(), reference.pictures.end()).size(), frames.size());
        QList<QByteArray> delivered;
        LiveStreamPipeline pipeline({1, 2});
        connect(&pipeline, &LiveStreamPipeline::pictureReady, this,
                [&delivered](QByteArray data, int, int) { delivered.append(data); });
        pipeline.SetVisible(true);
        QVERIFY(pipeline.Start());
        int id = 0;
        int shownSoFar = 0;  // pictures the frames fed so far give
        for (int step : fed) {
            if (shown.contains(step)) ++shownSoFar;
            QByteArray frame;
            if (step == kRestart) {
                // What was fed is decoded first, as a box keeps streaming while the window is away.
                QTRY_COMPARE_WITH_TIMEOUT(pipeline.GetStats().picturesDecoded, qint64(shownSoFar), kWaitMs);
                pipeline.Stop();
                QVERIFY(pipeline.Start());
                continue;
            }
            if (step == kFakeKeyFrame) {
                frame = QByteArray("\x00\x00\x00\x01\x65", 5) + QByteArray(1500, char(0x5A));
            } else if (step >= kDamaged) {
                frame = NoticeablyDamaged(frames, step - kDamaged);
                QVERIFY2(!frame.isEmpty(), "no spoiling of the frame that a decoder notices");
            } else {
                frame = frames[step];
            }
            for (const QByteArray& m : BoxSimulator::ChunkFrame(1, ++id, frame))
                pipeline.PushChunk(m.constData(), static_cast<unsigned>(m.size()));
        }
        // The last frame's picture comes last: every frame before it has been dealt with then.
        QTRY_VERIFY_WITH_TIMEOUT(!delivered.isEmpty() && delivered.last() == reference.pictures[shown.last()], kWaitMs);
        QCOMPARE(pipeline.GetStats().picturesDecoded, qint64(shown.size()));
        QList<QByteArray> allowed;
        for (int i : shown) allowed << reference.pictures[i];
        for (const QByteArray& picture : delivered) QVERIFY(allowed.contains(picture));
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

    // A lost picture asks for a full frame, never twice within kFullFrameIntervalMs: video chunks
    // dropped on a full work queue (sound ones ask nothing), and pictures the decoder lost.
    void lostPicturesAskForFullFrame_data() {
        QTest::addColumn<QString>("loss");
        QTest::addColumn<bool>("asks");
        QTest::newRow("video chunks dropped on a full queue") << "video" << true;
        QTest::newRow("sound chunks dropped on a full queue") << "sound" << false;
        QTest::newRow("a picture lost on the way") << "decoder" << true;
    }
    void lostPicturesAskForFullFrame() {
        QFETCH(QString, loss);
        QFETCH(bool, asks);
        LiveStreamPipeline pipeline({1, 2});
        QElapsedTimer clock;
        clock.start();
        QList<qint64> wanted;
        connect(&pipeline, &LiveStreamPipeline::fullFrameWanted, this, [&]() { wanted << clock.elapsed(); });
        pipeline.SetVisible(true);
        if (loss == QLatin1String("decoder")) {
            QVERIFY(pipeline.Start());
            BoxStreamSource source(kWidth, kHeight, kFps);
            for (int i = 0; i < 3 * kSteps; ++i) {
                if (i == kSteps / 2) source.DropNextPicture();
                Feed(pipeline, source.Next());
            }
            QCOMPARE(source.PicturesDropped(), 1);
            // Every picture after the lost one waits for the key frame at 2 s.
            QTRY_VERIFY_WITH_TIMEOUT(pipeline.GetStats().picturesLost >= kSteps, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!wanted.isEmpty(), kWaitMs);
        } else {
            pipeline.SetHoldDecoder(true);
            QVERIFY(pipeline.Start());
            const QByteArray m = StreamMessages(1, 2).first();
            QByteArray chunk = m;
            qToLittleEndian<qint32>(loss == QLatin1String("video") ? 1 : 2, chunk.data());
            for (int i = 0; i < LiveStreamPipeline::kQueueCapacity + 50; ++i)
                pipeline.PushChunk(chunk.constData(), static_cast<unsigned>(chunk.size()));
            QCOMPARE(pipeline.GetStats().chunksDropped, 50);
            QCoreApplication::processEvents();
            QCOMPARE(wanted.isEmpty(), !asks);
            pipeline.SetHoldDecoder(false);
        }
        for (int i = 1; i < wanted.size(); ++i)
            QVERIFY2(wanted[i] - wanted[i - 1] >= LiveStreamPipeline::kFullFrameIntervalMs,
                     qPrintable(QStringLiteral("%1 ms apart").arg(wanted[i] - wanted[i - 1])));
        QCOMPARE(pipeline.GetStats().fullFramesWanted, qint64(wanted.size()));
        pipeline.Stop();
    }
};

QTEST_MAIN(TestLiveStreamPipeline)
#include "tst_live_stream_pipeline.moc"

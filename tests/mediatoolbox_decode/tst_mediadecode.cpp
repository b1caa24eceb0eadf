/*
 * Tests the way of a media stream from chunks to pictures and sound: the chunk queue, the joining
 * of pieces into frames and of slices into pictures, the video and audio decoders, and the raw
 * decoder that runs them on a thread of its own. initTestCase makes the shared clips with ffmpeg
 * first, and later tests split them into access units or ADTS frames. The raw decoder tests cut
 * these into chunks, push them through a RawDecodeRig and wait until the chunks are back and the
 * sink has counted the results. Expected values come from tables, from ffmpeg's own output or from
 * the same stream sent whole.
 */
#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <limits>

#include "AsyncQueue.h"
#include "DecodeTestSupport.h"
#include "KRAccessUnitJoiner.h"
#include "KRAudioDecoder.h"
#include "KRFrameAssembler.h"
#include "KRRawStreamDecode.h"
#include "KRVideoDecoder.h"

using namespace DecodeTest;

namespace {

// One decoded picture with a copy of its bytes, the three planes packed without gaps.
struct Picture {
    QByteArray data;
    int width = 0;
    int height = 0;
};

// Takes pictures from a decoder that is called directly. The callback runs inside Decode, on the
// test's own thread, so the list needs no lock.
class VideoSink : public KRVideoDecoderCallback {
public:
    void OnDecodeFinished(unsigned char* data, int size, int width, int height) override
    {
        // This QByteArray constructor makes a deep copy, so the list does not depend on the
        // decoder's buffer after the callback.
        pictures.append({QByteArray(reinterpret_cast<const char*>(data), size), width, height});
    }
    QList<Picture> pictures;
};

// Joins the sound of all callbacks into one run of bytes, so that a test can count samples across
// frame borders.
class AudioSink : public KRAudioDecoderCallback {
public:
    void OnDecodeFinished(unsigned char* data, int size) override
    {
        pcm.append(reinterpret_cast<const char*>(data), size);
        ++calls;
    }
    QByteArray pcm;
    int calls = 0;
};

// Collects what the raw decoder reports on its thread.
class RawSink : public KRRawStreamDecodeCallback {
public:
    void OnReceivePCMData(unsigned char*, int size) override
    {
        // The callbacks come on the decoder's thread while the test polls the getters below, so
        // both sides take the mutex.
        QMutexLocker locker(&mutex);
        pcmBytes += size;
    }
    void OnReceiveYUVData(unsigned char* data, int size, int width, int height) override
    {
        QMutexLocker locker(&mutex);
        // One entry a picture, with or without keepPictures: the length of this list is the
        // picture count.
        sizes.append(QSize(width, height));
        lastSize = size;
        if (keepPictures)
            pictures.append(QByteArray(reinterpret_cast<const char*>(data), size));
    }
    void OnReceiveAudioPacket(AVPacket*) override
    {
        QMutexLocker locker(&mutex);
        ++audioPackets;
    }
    void OnReceiveVideoPacket(AVPacket* packet) override
    {
        QMutexLocker locker(&mutex);
        // Just the key flag is kept, in order of arrival; the length of the list is the packet
        // count.
        videoPacketKeys.append((packet->flags & AV_PKT_FLAG_KEY) != 0);
    }
    void OnPictureLost() override
    {
        QMutexLocker locker(&mutex);
        ++lost;
    }
    // The getters lock for themselves and QMutex is not recursive: a test that holds the mutex has
    // to read the fields directly, or it waits for itself.
    int Lost()
    {
        QMutexLocker locker(&mutex);
        return lost;
    }
    int Pictures()
    {
        QMutexLocker locker(&mutex);
        return sizes.size();
    }
    int PcmBytes()
    {
        QMutexLocker locker(&mutex);
        return pcmBytes;
    }
    int VideoPackets()
    {
        QMutexLocker locker(&mutex);
        return videoPacketKeys.size();
    }
    int AudioPackets()
    {
        QMutexLocker locker(&mutex);
        return audioPackets;
    }

    QMutex mutex;
    QList<QSize> sizes;
    QList<QByteArray> pictures;
    QList<bool> videoPacketKeys;
    int pcmBytes = 0;
    int lastSize = 0;
    int audioPackets = 0;
    int lost = 0;
    // To be set before the first chunk is pushed, since the decoder's thread reads it. Off by
    // default, as a 320x240 picture takes 115200 bytes.
    bool keepPictures = false;
};

// The owner's side of a running raw decoder: queues, thread, shut-down and chunk accounting.
class RawDecodeRig {
public:
    // sets: the parameter sets the decoder starts with.
    explicit RawDecodeRig(int freeCapacity = 4096, const QByteArray& sets = QByteArray())
        : work(4096), freeQueue(freeCapacity)
    {
        // Callback, queues and parameter sets come before start, because the thread may use them
        // as soon as it runs.
        decoder.SetCallback(&sink);
        decoder.SetAsyncQueue(&work, &freeQueue);
        decoder.SetParameterSets(sets);
        decoder.start(QThread::InheritPriority);
    }
    ~RawDecodeRig()
    {
        // The thread has to end first. After that nobody else touches the queues, and since a
        // queue does not free what it holds, the chunks left in both are freed here.
        Stop();
        while (_PDU* c = work.TryPop())
            free(c);
        while (_PDU* c = freeQueue.TryPop())
            free(c);
    }
    // Asks for an interruption, ends an event loop if there is one, and waits for the thread. A
    // second call does no harm, so a test may stop the decoder to look at its state before the
    // destructor does it again.
    void Stop()
    {
        decoder.requestInterruption();
        decoder.quit();
        decoder.wait();
    }
    void Push(const QVector<_PDU*>& chunks)
    {
        for (_PDU* c : chunks) {
            // A failed QVERIFY leaves this function but not the test that called it. The count
            // goes up after a push that was accepted, so pushed is the number of chunks the queue
            // really took.
            QVERIFY(work.Push(c));
            ++pushed;
        }
    }
    // Chunks that came back to the free queue so far (taken out and counted).
    int DrainFree()
    {
        // The result is the total since the start, not the number taken now, so a test can compare
        // it with pushed again and again. That works as long as the free queue has room: chunks
        // that find it full are freed by the decoder and never counted here.
        while (_PDU* c = freeQueue.TryPop()) {
            free(c);
            ++returned;
        }
        return returned;
    }
    // Members are destroyed in reverse order, so the decoder goes before the sink and the queues
    // it points to.
    AsyncQueue<_PDU*> work;
    AsyncQueue<_PDU*> freeQueue;
    RawSink sink;
    KRRawStreamDecode decoder;
    int pushed = 0;
    int returned = 0;
};

// Feeds each packet to a video or audio decoder; true when every one was accepted.
template <typename Decoder>
bool DecodePackets(Decoder& decoder, const QList<QByteArray>& packets)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    bool accepted = true;
    for (const QByteArray& bytes : packets) {
        // The packet borrows the bytes and holds no reference of its own, so av_packet_free below
        // leaves them alone. The cast is there because AVPacket has no const data pointer.
        packet->data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.constData()));
        packet->size = bytes.size();
        // Decode stands on the left of the && so that it is called for every packet, also after
        // one was refused.
        accepted = decoder.Decode(packet) && accepted;
    }
    av_packet_free(&packet);
    return accepted;
}

// One chunk for the assembler, with the answer it must give. The total is the size the chunk
// announces for the whole frame.
struct Step {
    uint32_t type;
    uint32_t id;
    uint32_t offset;
    uint32_t total;
    int pieceSize;  // -1: a chunk whose length field is 15; -2: length 1601
    KRFrameAssembler::Result expected;
};

}  // namespace

// QtTest carries table columns in a QVariant, which needs this declaration. It has to stand at
// global scope, which is why the unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(QList<Step>)

namespace {
// A synthetic NAL unit: its type and, for a slice, its first macroblock.
struct Nal {
    int type;
    // Written into the unit for types 1 and 5, ignored for others. 0 marks the first slice of a
    // picture.
    int firstMb;
};
using NalFrame = QList<Nal>;

// Builds a stream frame with as much of each NAL unit as the joiner looks at: start code, header
// and, for a slice, the number of its first macroblock.
QByteArray NalBytes(const NalFrame& frame)
{
    QByteArray out;
    for (const Nal& nal : frame) {
        // The length is given because the literal begins with zero bytes, where a plain string
        // would end.
        out.append(QByteArray("\x00\x00\x00\x01", 4));
        out.append(char(0x60 | nal.type));
        if (nal.type == 1 || nal.type == 5) {
            // first_mb_in_slice as Exp-Golomb: 0 -> 1, 1 -> 010, 2 -> 011, 3..6 -> 001xx.
            const unsigned v = unsigned(nal.firstMb) + 1;
            // bits becomes the position of the highest 1 in v. For firstMb 5, v is 6 (binary 110),
            // bits is 2 and the code is 5 bits long: 00110.
            int bits = 0;
            while ((v >> bits) > 1)
                ++bits;
            const unsigned code = v;  // bits leading zeros, then v in bits + 1 bits
            const int length = 2 * bits + 1;
            // The code is moved to the top of 16 bits: 6 << 11 is 0x3000, written as 0x30 0x00. It
            // must fit these two bytes, so firstMb may be 254 at most.
            out.append(char((code << (16 - length)) >> 8));
            out.append(char((code << (16 - length)) & 0xFF));
        }
        // Bytes without a zero stand for the rest of the unit, so no start code can turn up in it.
        out.append(QByteArray(6, char(0x55)));
    }
    return out;
}
}  // namespace

Q_DECLARE_METATYPE(QList<NalFrame>)

class TestMediaDecode : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void queuePushAndPop();
    void queueWaitPop();

    // QtTest calls the slot with _data at its end to fill a table, then the slot without it once
    // for each row.
    void reassembly_data();
    void reassembly();
    void reassemblyJoinsPiecesInOrder();
    void reassemblyLargestFrame();

    void accessUnitJoiner_data();
    void accessUnitJoiner();

    void videoPictureLayout_data();
    void videoPictureLayout();
    void videoOtherPixelFormats_data();
    void videoOtherPixelFormats();
    void videoSizeChange();
    void audioResampled_data();
    void audioResampled();

    void rawStreamTypes_data();
    void rawStreamTypes();
    void rawStreamThreeChunkFrame();
    void rawStreamKeyFrameGate();
    void rawStreamParameterSetsApart_data();
    void rawStreamParameterSetsApart();
    void rawStreamSlicedPictures_data();
    void rawStreamSlicedPictures();
    void rawStreamPictureAtItsLastSlice_data();
    void rawStreamPictureAtItsLastSlice();
    void rawStreamLostPicture_data();
    void rawStreamLostPicture();
    void rawStreamRestartedDecoder_data();
    void rawStreamRestartedDecoder();
    void rawStreamDelayedDecoderKeepsFrames();
    void rawStreamReturnsEveryChunk();
    void rawStreamEndsPromptly();

private:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString MakeVideo(const QString& name, const QString& size, int frames, const QStringList& extra);
    // Sends each entry as one stream frame, with frame ids counting up from firstId.
    void FeedFrames(RawDecodeRig& rig, uint32_t type, const QList<QByteArray>& frames, uint32_t firstId = 1);

    QTemporaryDir m_dir;
    QString m_small;      // 320x240, 12 frames, IDR every 6, parameter sets before each IDR
    QString m_bframes;    // 320x240 with B-frames
    QString m_sliced;     // 320x240, 48 frames, four slices per picture, IDR every 12
    QString m_monoAac;    // mono 48 kHz ADTS
    QString m_stereoAac;  // stereo 44.1 kHz ADTS
};

QString TestMediaDecode::MakeVideo(const QString& name, const QString& size, int frames, const QStringList& extra)
{
    const QString out = Path(name);
    // extra stands behind the defaults, and ffmpeg takes the last of two equal options: the clip
    // with B-frames replaces the preset this way. The h264 format writes a bare stream with start
    // codes, which the split functions need.
    const QString error = RunFfmpeg(QStringList{"-f", "lavfi", "-i", QString("testsrc2=size=%1:rate=25").arg(size),
                                                "-frames:v", QString::number(frames), "-c:v", "libx264",
                                                "-preset", "ultrafast"}
                                    + extra + QStringList{"-f", "h264", out});
    if (!error.isEmpty())
        qWarning("ffmpeg: %s", qPrintable(error));
    // An empty name tells the caller of a failure; the log has ffmpeg's message.
    return error.isEmpty() ? out : QString();
}

void TestMediaDecode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    av_log_set_level(AV_LOG_FATAL);  // the streams below are garbage on purpose now and then
    QVERIFY2(!FfmpegPath().isEmpty(), "the ffmpeg command is needed to make test streams");
    // A group of 6 without scene cuts puts the key frames at 0 and 6, and the tests that join in
    // the middle or strip parameter sets count on these places.
    m_small = MakeVideo("small.h264", "320x240", 12,
                        {"-bf", "0", "-g", "6", "-x264-params", "repeat-headers=1:scenecut=0", "-pix_fmt", "yuv420p"});
    QVERIFY(!m_small.isEmpty());
    // Key frames at 0, 12, 24 and 36. The lost picture test computes its numbers from them.
    m_sliced = MakeVideo("sliced.h264", "320x240", 48,
                         {"-bf", "0", "-g", "12", "-x264-params",
                          "slices=4:repeat-headers=1:scenecut=0", "-pix_fmt", "yuv420p"});
    QVERIFY(!m_sliced.isEmpty());
    // A group of 50 is longer than the clip, so no second key frame falls due that could hide
    // packets lost after the first.
    m_bframes = MakeVideo("bframes.h264", "320x240", 12,
                          {"-preset", "medium", "-bf", "3", "-g", "50", "-pix_fmt", "yuv420p"});
    QVERIFY(!m_bframes.isEmpty());
    m_monoAac = Path("mono48k.aac");
    // Two seconds at 48 kHz are 96000 samples, about 94 AAC frames of 1024, well above the 50 that
    // the resampling test asks for.
    QCOMPARE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "1",
                        "-c:a", "aac", "-b:a", "64k", "-f", "adts", m_monoAac}),
             QString());
    QCOMPARE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2",
                        "-c:a", "aac", "-b:a", "96k", "-f", "adts", Path("stereo48k.aac")}),
             QString());
    m_stereoAac = Path("stereo44k.aac");
    QCOMPARE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2",
                        "-c:a", "aac", "-b:a", "96k", "-f", "adts", m_stereoAac}),
             QString());
}

// ---- access units ----

void TestMediaDecode::accessUnitJoiner_data()
{
    // frames: the stream frames in order; handed: the pieces handed on after each frame, each as
    // its NAL types joined by ".", behind "^" when it begins a picture; pieces joined by "+", "-"
    // for none.
    QTest::addColumn<QList<NalFrame>>("frames");
    QTest::addColumn<QStringList>("handed");
    // SPS and PPS, the two parameter sets a decoder needs before a key frame.
    const NalFrame sets{{7, 0}, {8, 0}};
    QTest::newRow("whole pictures at once")
        << QList<NalFrame>{sets + NalFrame{{5, 0}}, {{1, 0}}, {{1, 0}}} << QStringList{"^7.8.5", "^1", "^1"};
    QTest::newRow("whole pictures of four slices at once")
        << QList<NalFrame>{sets + NalFrame{{5, 0}, {5, 2}, {5, 4}, {5, 6}}, {{1, 0}, {1, 2}, {1, 4}, {1, 6}}}
        << QStringList{"^7.8.5.5.5.5", "^1.1.1.1"};
    // Units without a slice wait inside the joiner. The first slice takes them along in their
    // order, and the piece still counts as the beginning of a picture.
    QTest::newRow("sets apart: they go with the first slice")
        << QList<NalFrame>{{{7, 0}}, {{8, 0}}, {{6, 0}}, {{5, 0}}, {{1, 0}}}
        << QStringList{"-", "-", "-", "^7.8.6.5", "^1"};
    // Each slice is handed on in the call that brought it, since the joiner cannot know whether
    // another follows. The number of slices changes from picture to picture, so it cannot be
    // guessed from the one before.
    QTest::newRow("key frames of four slices, the others of one, each slice apart")
        << QList<NalFrame>{{{5, 0}}, {{5, 3}}, {{5, 6}}, {{5, 9}}, {{1, 0}}, {{1, 0}}, {{5, 0}}, {{5, 3}}, {{5, 6}},
                           {{5, 9}}, {{1, 0}}}
        << QStringList{"^5", "5", "5", "5", "^1", "^1", "^5", "5", "5", "5", "^1"};
    QTest::newRow("slices cut by size, each apart")
        << QList<NalFrame>{{{1, 0}}, {{1, 5}}, {{1, 6}}, {{1, 0}}, {{1, 0}}, {{1, 2}}} << QStringList{"^1", "1", "1", "^1", "^1", "1"};
    // The middle frame is cut where a slice starts at macroblock 0. Slice 3 ends the old picture
    // as a piece of its own, then 0 and 2 make the next piece.
    QTest::newRow("a frame with the end of one picture and the start of the next")
        << QList<NalFrame>{{{1, 0}}, {{1, 3}, {1, 0}, {1, 2}}, {{1, 5}}} << QStringList{"^1", "1+^1.1", "1"};
    // Sets behind a slice belong to what follows. They are held back here and come out in front of
    // the key frame.
    QTest::newRow("sets behind the slices of a frame go with the next picture")
        << QList<NalFrame>{{{1, 0}, {7, 0}, {8, 0}}, {{5, 0}}} << QStringList{"^1", "^7.8.5"};
    QTest::newRow("a delimiter ends the piece")
        << QList<NalFrame>{{{9, 0}}, {{5, 0}}, {{5, 3}}, {{9, 0}, {1, 0}}} << QStringList{"-", "^9.5", "5", "^9.1"};
    // Filler (12) behind a slice leaves with that slice, unlike the sets above; in front of a
    // slice it waits like them.
    QTest::newRow("other units go with the slices around them")
        << QList<NalFrame>{{{12, 0}}, {{1, 0}, {12, 0}}, {{1, 3}}} << QStringList{"-", "^12.1.12", "1"};
    // Slices 4 and 8 are handed on without the mark, which tells the receiver that the start of
    // their picture is missing.
    QTest::newRow("a piece that joins a picture late does not begin one")
        << QList<NalFrame>{{{1, 4}}, {{1, 8}}, {{1, 0}}} << QStringList{"1", "1", "^1"};
    QTest::newRow("no slice, nothing handed on") << QList<NalFrame>{{{7, 0}}, {{12, 0}}, {{6, 0}}}
                                                 << QStringList{"-", "-", "-"};
}

void TestMediaDecode::accessUnitJoiner()
{
    QFETCH(QList<NalFrame>, frames);
    QFETCH(QStringList, handed);
    QCOMPARE(frames.size(), handed.size());
    // One joiner for the whole row, because units left waiting by one frame must show up in the
    // piece of a later one.
    KRAccessUnitJoiner joiner;
    for (int i = 0; i < frames.size(); ++i) {
        const QByteArray bytes = NalBytes(frames[i]);
        QStringList pieces;
        joiner.Feed(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(),
                    [&pieces](const uint8_t* piece, int size, bool begins) {
                        QStringList types;
                        // The piece is split again and just the types are noted, so a unit that is
                        // lost, doubled or out of place changes the text.
                        for (const QByteArray& nal : SplitNalUnits(QByteArray(reinterpret_cast<const char*>(piece), size)))
                            types << QString::number(NalType(nal));
                        pieces << (begins ? QStringLiteral("^") : QString()) + types.join('.');
                    });
        // A frame that hands on nothing becomes "-", so silence is checked too. Two pieces from
        // one call read like "1+^1.1".
        QCOMPARE(pieces.isEmpty() ? QStringLiteral("-") : pieces.join('+'), handed[i]);
    }
}

// ---- queue ----

void TestMediaDecode::queuePushAndPop()
{
    AsyncQueue<_PDU*> queue(4096);
    QVector<_PDU*> chunks;
    for (int i = 0; i < 4096; ++i) {
        // The queue stores plain pointers and the chunks are never looked into, so their memory
        // may stay uninitialized.
        chunks.append(static_cast<_PDU*>(malloc(sizeof(_PDU))));
        QVERIFY(queue.Push(chunks.last()));
    }
    QVERIFY(queue.IsFull());
    _PDU* extra = static_cast<_PDU*>(malloc(sizeof(_PDU)));
    QVERIFY(!queue.Push(extra));  // refused: stays with the caller
    QVERIFY(!queue.Push(nullptr));
    for (int i = 0; i < 4096; ++i)
        QCOMPARE(queue.TryPop(), chunks[i]);  // arrival order, nothing lost or added
    QCOMPARE(queue.TryPop(), static_cast<_PDU*>(nullptr));
    QVERIFY(!queue.IsFull());
    // The chunk refused above goes in once there is room. WaitPop with 0 ms still returns a chunk
    // that is already there.
    QVERIFY(queue.Push(extra));
    QCOMPARE(queue.WaitPop(0), extra);
    // A popped chunk belongs to whoever popped it, so all of them are freed here.
    for (_PDU* c : chunks)
        free(c);
    free(extra);

    // A queue deleted while holding chunks leaves them to their owner.
    _PDU* kept = static_cast<_PDU*>(malloc(sizeof(_PDU)));
    // A mark to read after the queue is gone. Had the queue freed its content, this would be a
    // read of freed memory.
    kept->length = 1234;
    {
        AsyncQueue<_PDU*> doomed(4);
        QVERIFY(doomed.Push(kept));
    }
    QCOMPARE(kept->length, int16_t(1234));
    free(kept);
}

void TestMediaDecode::queueWaitPop()
{
    AsyncQueue<_PDU*> queue(4096);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(queue.WaitPop(40), static_cast<_PDU*>(nullptr));
    // 35 instead of 40 leaves room for timers that count whole milliseconds or fire a little
    // early.
    QVERIFY2(timer.elapsed() >= 35, qPrintable(QString::number(timer.elapsed())));

    // TryPop never waits: the quickest of a few tries stays far below WaitPop's 40 ms, even when
    // the machine is busy enough to preempt one of them.
    qint64 quickest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        QCOMPARE(queue.TryPop(), static_cast<_PDU*>(nullptr));
        quickest = qMin(quickest, timer.elapsed());
    }
    QVERIFY2(quickest < 30, qPrintable(QString::number(quickest)));

    // A push from another thread ends the wait at once.
    _PDU* chunk = static_cast<_PDU*>(malloc(sizeof(_PDU)));
    // The pause in the thread lets WaitPop below begin its wait before the chunk arrives. The
    // queue is captured by reference, so the thread has to end before this function does.
    QThread* producer = QThread::create([&queue, chunk] {
        QThread::msleep(100);
        queue.Push(chunk);
    });
    producer->start();
    timer.restart();
    // The limit is 20 s and the test asks for less than 10 s. That gap tells a wait ended by the
    // push from one that ran out and found the chunk afterwards.
    _PDU* got = queue.WaitPop(20000);
    const qint64 waited = timer.elapsed();
    // A QThread must not be deleted while it runs.
    producer->wait();
    delete producer;
    QCOMPARE(got, chunk);
    QVERIFY2(waited < 10000, qPrintable(QString::number(waited)));
    free(chunk);
}

// ---- reassembly ----

void TestMediaDecode::reassembly_data()
{
    using R = KRFrameAssembler;
    QTest::addColumn<QList<Step>>("steps");
    // Bytes held after the last step. A complete frame still counts, as it is kept until the next
    // chunk.
    QTest::addColumn<int>("collectedAfter");

    // 1584 + 1584 + 332 = 3500: the frame is complete with the piece that reaches the announced
    // total.
    QTest::newRow("three pieces, total 3500") << QList<Step>{
        {1, 7, 0, 3500, 1584, R::Collected}, {1, 7, 1584, 3500, 1584, R::Collected}, {1, 7, 3168, 3500, 332, R::Complete}}
                                               << 3500;
    // Frame 8 starts at offset 0 and is collected, so the loss of 7 does not show in that answer.
    // At the end 7 comes back at 1584: frame 9 is thrown away for it and the piece itself has no
    // place, which gives Dropped and leaves nothing.
    QTest::newRow("new frame id discards unfinished frame") << QList<Step>{
        {1, 7, 0, 3500, 1584, R::Collected}, {1, 8, 0, 2000, 1584, R::Collected}, {1, 8, 1584, 2000, 416, R::Complete},
        {1, 9, 0, 3500, 1584, R::Collected}, {1, 7, 1584, 3500, 1584, R::Dropped}} << 0;
    // 2365441 is one above the limit of 0x241800. The bounds are checked before the id, so the
    // chunk of frame 9 does not end frame 7 either.
    QTest::newRow("offset beyond the largest frame leaves the frame") << QList<Step>{
        {1, 7, 0, 3500, 1584, R::Collected}, {1, 7, 2365441, 3500, 10, R::Ignored}, {1, 9, 2365441, 3500, 10, R::Ignored}}
                                                                      << 1584;
    // This piece would end one byte beyond the limit.
    QTest::newRow("piece ending beyond the largest frame") << QList<Step>{
        {1, 7, 0, 3500, 1584, R::Collected}, {1, 7, 0x241800 - 100, 0x241800, 101, R::Ignored}} << 1584;
    // A bad total spoils the id, not just the chunk: frame 7 stays refused even when it starts
    // over with a fair total of 3000. Frame 8 begins afresh.
    QTest::newRow("announced total above the largest frame") << QList<Step>{
        {1, 7, 0, 0x241801, 1584, R::Dropped}, {1, 7, 1584, 0x241801, 1584, R::Ignored}, {1, 7, 0, 3000, 1584, R::Ignored},
        {1, 8, 0, 100, 100, R::Complete}} << 100;
    // The piece at 1584 comes before any other and cannot be placed, and neither can 3168 while
    // 1584 is missing. Both leave the frame intact, so it completes once they come again in order.
    QTest::newRow("piece out of order is not glued on") << QList<Step>{
        {1, 7, 1584, 3500, 1584, R::Ignored}, {1, 7, 0, 3500, 1584, R::Collected}, {1, 7, 3168, 3500, 332, R::Ignored},
        {1, 7, 1584, 3500, 1584, R::Collected}, {1, 7, 3168, 3500, 332, R::Complete}} << 3500;
    QTest::newRow("repeated piece is ignored") << QList<Step>{
        {2, 7, 0, 3000, 1584, R::Collected}, {2, 7, 0, 3000, 1584, R::Ignored}, {2, 7, 1584, 3000, 1416, R::Complete}}
                                                << 3000;
    // 1584 + 1584 = 3168 is more than the 2000 announced. The frame is given up, and its id stays
    // refused even for a new piece at offset 0.
    QTest::newRow("same frame id growing past its total") << QList<Step>{
        {1, 7, 0, 2000, 1584, R::Collected}, {1, 7, 1584, 2000, 1584, R::Dropped}, {1, 7, 3168, 2000, 1584, R::Ignored},
        {1, 7, 0, 2000, 1584, R::Ignored}} << 0;
    // The two pieces add up to 3168, just what the second chunk announces. The comparison with the
    // first total, 5000, is what turns it down.
    QTest::newRow("total changing inside a frame") << QList<Step>{
        {1, 7, 0, 5000, 1584, R::Collected}, {1, 7, 1584, 3168, 1584, R::Dropped}} << 0;
    // A length of 15 does not even cover the 16-byte header. The chunk is passed over and the 1584
    // bytes stay.
    QTest::newRow("chunk shorter than its header") << QList<Step>{
        {1, 7, 0, 3500, 1584, R::Collected}, {1, 7, 1584, 3500, -1, R::Ignored}} << 1584;
    QTest::newRow("chunk longer than a message") << QList<Step>{
        {1, 7, 0, 3500, 1584, R::Collected}, {1, 7, 1584, 3500, -2, R::Ignored}} << 1584;
    QTest::newRow("empty frame is dropped") << QList<Step>{{1, 7, 0, 0, 0, R::Dropped}} << 0;
    // Zero is a frame id like any other and may be the first one seen.
    QTest::newRow("frame id 0 at the start") << QList<Step>{{0, 0, 0, 10, 10, R::Complete}} << 10;
    // A complete frame closes its id, so offset 0 under the same id opens a new frame: 10 + 10 =
    // 20.
    QTest::newRow("same id again after a complete frame") << QList<Step>{
        {2, 5, 0, 10, 10, R::Complete}, {2, 5, 0, 20, 10, R::Collected}, {2, 5, 10, 20, 10, R::Complete}} << 20;
}

void TestMediaDecode::reassembly()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, collectedAfter);
    KRFrameAssembler assembler;
    QByteArray piece(KRStreamChunk::kPieceMax, 'x');
    int index = 0;
    for (const Step& step : steps) {
        // The marks -1 and -2 become an empty piece here, and the two lines below then put the
        // false length into the chunk.
        _PDU* chunk = MakeChunk(step.type, step.id, step.offset, step.total, piece.constData(), qMax(0, step.pieceSize));
        if (step.pieceSize == -1)
            chunk->length = 15;
        if (step.pieceSize == -2)
            chunk->length = 1601;
        const auto result = assembler.Feed(chunk);
        // Freed before the result is used: the assembler has to work with its own copy of the
        // bytes.
        free(chunk);
        QVERIFY2(result == step.expected,
                 qPrintable(QString("step %1: got %2, expected %3").arg(index).arg(result).arg(step.expected)));
        if (result == KRFrameAssembler::Complete)
            QCOMPARE(uint32_t(assembler.FrameSize()), step.total);
        QVERIFY(assembler.CollectedSize() <= KRStreamChunk::kFrameMax);
        ++index;
    }
    QCOMPARE(int(assembler.CollectedSize()), collectedAfter);
}

void TestMediaDecode::reassemblyJoinsPiecesInOrder()
{
    QByteArray frame(10000, Qt::Uninitialized);
    // The pattern tells the pieces apart: byte 0 is 0, and byte 1584, the first of the second
    // piece, is 7 * 1584 + 1 = 11089, which is 81 modulo 256. Swapped or repeated pieces would not
    // compare equal.
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char((i * 7 + i / 1584) & 0xFF);
    KRFrameAssembler assembler;
    const QVector<_PDU*> chunks = MakeChunks(3, 42, frame);
    for (int i = 0; i < chunks.size(); ++i) {
        const auto result = assembler.Feed(chunks[i]);
        QCOMPARE(result, i + 1 == chunks.size() ? KRFrameAssembler::Complete : KRFrameAssembler::Collected);
    }
    QCOMPARE(assembler.FrameType(), 3u);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(assembler.Frame()), assembler.FrameSize()), frame);
    // FFmpeg's bit readers may run past the end of their input, so the frame must be followed by
    // zero bytes that are really there.
    for (int i = 0; i < KRFrameAssembler::kPadding; ++i)
        QCOMPARE(int(assembler.Frame()[assembler.FrameSize() + i]), 0);
    for (_PDU* c : chunks)
        free(c);
}

void TestMediaDecode::reassemblyLargestFrame()
{
    // Exactly the limit, which must still pass; the rows above show that one byte more does not.
    QByteArray frame(int(KRStreamChunk::kFrameMax), 'a');
    KRFrameAssembler assembler;
    const QVector<_PDU*> chunks = MakeChunks(1, 1, frame);
    KRFrameAssembler::Result last = KRFrameAssembler::Ignored;
    for (_PDU* c : chunks) {
        last = assembler.Feed(c);
        free(c);
    }
    QCOMPARE(last, KRFrameAssembler::Complete);
    QCOMPARE(uint32_t(assembler.FrameSize()), KRStreamChunk::kFrameMax);
}

// ---- video and audio decoders ----

void TestMediaDecode::videoPictureLayout_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bytes");
    QTest::newRow("1920x1080") << "1920x1080" << 1920 << 1080 << 3110400;
    // 330 * 190 = 62700 for luma and 165 * 95 = 15675 for each chroma plane, 94050 together. A
    // copy that took the line size for the width would shift every row after the first.
    QTest::newRow("330x190 (line size above width)") << "330x190" << 330 << 190 << 94050;
}

void TestMediaDecode::videoPictureLayout()
{
    QFETCH(QString, size);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bytes);
    const QString stream = MakeVideo("layout.h264", size, 3, {"-bf", "0", "-pix_fmt", "yuv420p"});
    QVERIFY(!stream.isEmpty());
    // The packed planes must equal ffmpeg's own raw 4:2:0 output, byte for byte.
    const QString raw = Path("layout.yuv");
    QCOMPARE(RunFfmpeg({"-i", stream, "-f", "rawvideo", "-pix_fmt", "yuv420p", raw}), QString());
    const QByteArray expected = ReadAll(raw);
    // Makes sure that ffmpeg wrote all three pictures, so that the cuts at i * bytes below fall on
    // picture borders.
    QCOMPARE(expected.size(), 3 * bytes);

    VideoSink sink;
    KRVideoDecoder decoder;  // never given stream parameters: H.264
    decoder.SetCallback(&sink);
    QVERIFY(DecodePackets(decoder, SplitAccessUnits(ReadAll(stream))));
    // Without B-frames nothing is reordered, so three packets must give three pictures with no
    // flush at the end.
    QCOMPARE(sink.pictures.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sink.pictures[i].width, width);
        QCOMPARE(sink.pictures[i].height, height);
        QCOMPARE(sink.pictures[i].data.size(), bytes);
        QVERIFY2(sink.pictures[i].data == expected.mid(i * bytes, bytes), "picture differs from ffmpeg's");
    }
}

void TestMediaDecode::videoOtherPixelFormats_data()
{
    QTest::addColumn<QString>("pixelFormat");
    QTest::addColumn<QString>("referenceFormat");  // same packed layout, as ffmpeg writes it
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The decoder must deliver packed 8-bit 4:2:0 whatever the stream holds, so these rows need a
    // conversion of chroma size or bit depth.
    QTest::newRow("4:2:2") << "yuv422p" << "yuv420p" << 320 << 240;
    QTest::newRow("4:4:4") << "yuv444p" << "yuv420p" << 320 << 240;
    QTest::newRow("4:2:0 10 bit") << "yuv420p10le" << "yuv420p" << 320 << 240;
    QTest::newRow("grey (decoded as full-range 4:2:0), copied") << "gray" << "yuvj420p" << 320 << 240;
    // The reference is full range as well. Were the range squeezed on the way, white would drop
    // from 255 to 235 and the mean difference would show it.
    QTest::newRow("full range 4:2:2, range kept") << "yuvj422p" << "yuvj420p" << 320 << 240;
    QTest::newRow("full range 4:2:0, copied") << "yuvj420p" << "yuvj420p" << 320 << 240;
}

void TestMediaDecode::videoOtherPixelFormats()
{
    QFETCH(QString, pixelFormat);
    QFETCH(QString, referenceFormat);
    QFETCH(int, width);
    QFETCH(int, height);
    const QString stream = Path("fmt.h264");
    QCOMPARE(RunFfmpeg({"-f", "lavfi", "-i", QString("testsrc2=size=%1x%2:rate=25").arg(width).arg(height),
                        "-frames:v", "2", "-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-pix_fmt",
                        pixelFormat, "-f", "h264", stream}),
             QString());
    const QString raw = Path("fmt.yuv");
    QCOMPARE(RunFfmpeg({"-i", stream, "-f", "rawvideo", "-pix_fmt", referenceFormat, raw}), QString());
    const QByteArray expected = ReadAll(raw);
    // Chroma planes round up for odd sizes, as av_image_get_buffer_size counts them.
    const int lumaSize = width * height;
    // 160 * 120 = 19200 for the 320x240 rows, which makes 76800 + 2 * 19200 = 115200 bytes a
    // picture.
    const int chromaSize = ((width + 1) / 2) * ((height + 1) / 2);
    const int bytes = lumaSize + 2 * chromaSize;
    QCOMPARE(expected.size(), 2 * bytes);

    VideoSink sink;
    KRVideoDecoder decoder;
    decoder.SetCallback(&sink);
    QVERIFY(DecodePackets(decoder, SplitAccessUnits(ReadAll(stream))));
    QCOMPARE(sink.pictures.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QByteArray& got = sink.pictures[i].data;
        QCOMPARE(sink.pictures[i].width, width);
        QCOMPARE(sink.pictures[i].height, height);
        QCOMPARE(got.size(), bytes);
        // Converted, not reinterpreted: close to ffmpeg's conversion in every plane.
        const QByteArray want = expected.mid(i * bytes, bytes);
        // Y, U and V lie one behind the other: 0, 76800 and 96000 for 320x240.
        const int planeStart[3] = {0, lumaSize, lumaSize + chromaSize};
        const int planeSize[3] = {lumaSize, chromaSize, chromaSize};
        // Each plane is judged alone. A chroma plane is a sixth of the picture, so a fault in one
        // of them would be thinned out in a common mean.
        for (int p = 0; p < 3; ++p) {
            qint64 diff = 0;
            for (int k = 0; k < planeSize[p]; ++k)
                diff += qAbs(int(uchar(got[planeStart[p] + k])) - int(uchar(want[planeStart[p] + k])));
            const double mean = double(diff) / planeSize[p];
            // A small mean is allowed because two conversions may round differently; swapped or
            // misread planes differ by far more in a colourful test picture.
            QVERIFY2(mean < 3.0, qPrintable(QString("plane %1 mean difference %2").arg(p).arg(mean)));
        }
    }
}

void TestMediaDecode::videoSizeChange()
{
    const QString a = MakeVideo("a.h264", "320x240", 2, {"-bf", "0"});
    const QString b = MakeVideo("b.h264", "176x144", 2, {"-bf", "0"});
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    VideoSink sink;
    KRVideoDecoder decoder;
    decoder.SetCallback(&sink);
    // Both streams bring their own parameter sets, so the joined stream changes size at the third
    // access unit and one decoder has to follow it.
    DecodePackets(decoder, SplitAccessUnits(ReadAll(a) + ReadAll(b)));
    QCOMPARE(sink.pictures.size(), 4);
    QCOMPARE(sink.pictures[0].data.size(), 115200);
    QCOMPARE(sink.pictures[1].data.size(), 115200);
    // 176 * 144 * 3 / 2 = 38016: width, height and byte count must change together, at the first
    // picture of the new size.
    QCOMPARE(sink.pictures[2].width, 176);
    QCOMPARE(sink.pictures[2].data.size(), 38016);
    QCOMPARE(sink.pictures[3].data.size(), 38016);
}

void TestMediaDecode::audioResampled_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("inputRate");
    QTest::addColumn<bool>("mono");
    QTest::newRow("mono 48 kHz") << "mono48k.aac" << 48000 << true;
    QTest::newRow("stereo 44.1 kHz") << "stereo44k.aac" << 44100 << false;
    QTest::newRow("stereo 48 kHz") << "stereo48k.aac" << 48000 << false;
}

void TestMediaDecode::audioResampled()
{
    QFETCH(QString, file);
    QFETCH(int, inputRate);
    QFETCH(bool, mono);
    const QList<QByteArray> frames = SplitAdts(ReadAll(Path(file)));
    // Guards the sums below, which would hold for an empty list of frames as well.
    QVERIFY(frames.size() > 50);

    AudioSink sink;
    KRAudioDecoder decoder;
    decoder.SetCallback(&sink);
    QVERIFY(decoder.GetCodecContext());
    QVERIFY(DecodePackets(decoder, frames));

    // S16 stereo: 4 bytes a sample frame; every input sample accounted for at 44.1 kHz
    // (a resampler that forgets its state between frames loses about 1.5 %).
    QCOMPARE(sink.pcm.size() % 4, 0);
    const double outSamples = sink.pcm.size() / 4.0;
    // An AAC frame has 1024 samples. 95 frames at 48 kHz give 95 * 1024 * 44100 / 48000 = 89376
    // samples at 44.1 kHz.
    const double expected = frames.size() * 1024.0 * 44100.0 / inputRate;
    // For those 89376 samples the margin is about 243, while a loss of 1.5 % would be about 1340.
    QVERIFY2(qAbs(outSamples - expected) <= expected * 0.002 + 64,
             qPrintable(QString("%1 samples, expected %2").arg(outSamples).arg(expected)));

    const auto* s = reinterpret_cast<const int16_t*>(sink.pcm.constData());
    const int count = sink.pcm.size() / 4;
    int loud = 0;
    for (int i = 0; i < count; ++i) {
        // The output is interleaved, left at 2 * i and right at 2 * i + 1. A mono source has to
        // appear the same in both.
        if (mono)
            QCOMPARE(s[2 * i], s[2 * i + 1]);
        if (qAbs(int(s[2 * i])) > 1000)
            ++loud;
    }
    QVERIFY(loud > count / 4);  // the sine is there, not silence
}

// ---- raw stream decoder ----

void TestMediaDecode::FeedFrames(RawDecodeRig& rig, uint32_t type, const QList<QByteArray>& frames,
                                 uint32_t firstId)
{
    // Every frame takes a new id, however many chunks it needs, because the id is how the
    // assembler tells frames apart. The chunks belong to the rig's queue once they are pushed.
    uint32_t id = firstId;
    for (const QByteArray& frame : frames)
        rig.Push(MakeChunks(type, id++, frame));
}

void TestMediaDecode::rawStreamTypes_data()
{
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<bool>("video");
    // Type 0 and the odd types go to the video decoder, 2, 4 and 6 to the audio decoder.
    QTest::newRow("type 0") << 0u << true;
    QTest::newRow("type 1") << 1u << true;
    QTest::newRow("type 3") << 3u << true;
    QTest::newRow("type 5") << 5u << true;
    QTest::newRow("type 2") << 2u << false;
    QTest::newRow("type 4") << 4u << false;
    QTest::newRow("type 6") << 6u << false;
}

void TestMediaDecode::rawStreamTypes()
{
    QFETCH(uint32_t, type);
    QFETCH(bool, video);
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(m_small));
    const QList<QByteArray> adts = SplitAdts(ReadAll(Path("stereo44k.aac")));
    // Each kind of data under the type: only the matching decoder makes something of it.
    QList<QByteArray> audioFrames;
    // Ten stream frames of four ADTS frames each, 40 in all, so the decoder also has to split a
    // frame that holds several.
    for (int i = 0; i + 4 <= 40; i += 4)
        audioFrames.append(adts[i] + adts[i + 1] + adts[i + 2] + adts[i + 3]);

    RawDecodeRig rig;
    // The fitting data comes first, with ids from 1; the other kind follows from 100, so that the
    // ids of the two never meet.
    FeedFrames(rig, type, video ? units : audioFrames, 1);
    FeedFrames(rig, type, video ? audioFrames : units, 100);
    QTRY_COMPARE_WITH_TIMEOUT(rig.DrainFree(), rig.pushed, 30000);
    if (video) {
        // All pictures are there and none was made from the sound sent under the same type.
        QTRY_COMPARE_WITH_TIMEOUT(rig.sink.Pictures(), units.size(), 10000);
        QCOMPARE(rig.sink.PcmBytes(), 0);
        QCOMPARE(rig.sink.AudioPackets(), 0);
    } else {
        // 36 of the 40 AAC frames are enough, 36 * 1024 * 4 = 147456 bytes, which leaves some room
        // for what has not come out at the end.
        QTRY_VERIFY_WITH_TIMEOUT(rig.sink.PcmBytes() >= 36 * 1024 * 4, 10000);
        QCOMPARE(rig.sink.Pictures(), 0);
        QCOMPARE(rig.sink.VideoPackets(), 0);
    }
}

void TestMediaDecode::rawStreamThreeChunkFrame()
{
    // One access unit of 3500 bytes arrives as pieces at 0, 1584 and 3168.
    const QString tiny = Path("tiny.h264");
    QCOMPARE(RunFfmpeg({"-f", "lavfi", "-i", "color=c=blue:size=64x48:rate=25", "-frames:v", "2", "-c:v", "libx264",
                        "-preset", "ultrafast", "-bf", "0", "-f", "h264", tiny}),
             QString());
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(tiny));
    QCOMPARE(units.size(), 2);
    QByteArray first = units[0];
    // Leaves room for the filler unit, which needs at least its start code, header and last byte.
    QVERIFY(first.size() < 3400);
    // Pad with a filler NAL unit (type 12) so that the frame is exactly 3500 bytes.
    QByteArray filler("\x00\x00\x00\x01\x0c", 5);
    // With a first unit of 700 bytes this is 3500 - 700 - 5 - 1 = 2794 bytes of 0xFF; the 0x80
    // behind them ends the unit with its stop bit.
    filler.append(QByteArray(3500 - first.size() - filler.size() - 1, char(0xFF)));
    filler.append(char(0x80));
    first.append(filler);
    QCOMPARE(first.size(), 3500);
    const QVector<_PDU*> chunks = MakeChunks(1, 1, first);
    QCOMPARE(chunks.size(), 3);

    RawDecodeRig rig;
    rig.sink.keepPictures = true;
    rig.Push(chunks.mid(0, 2));
    // Both chunks come back although the frame is unfinished, so their bytes were copied out, and
    // no packet may have been made from them yet.
    QTRY_COMPARE_WITH_TIMEOUT(rig.DrainFree(), 2, 10000);
    QCOMPARE(rig.sink.VideoPackets(), 0);
    rig.Push(chunks.mid(2));
    // A complete frame is decoded at once, without waiting for the next one.
    QTRY_COMPARE_WITH_TIMEOUT(rig.sink.Pictures(), 1, 10000);
    QCOMPARE(rig.sink.sizes[0], QSize(64, 48));
    // 64 * 48 * 3 / 2 = 4608 bytes for the packed planes.
    QCOMPARE(rig.sink.lastSize, 64 * 48 * 3 / 2);
    rig.Push(MakeChunks(1, 2, units[1]));
    QTRY_COMPARE_WITH_TIMEOUT(rig.sink.Pictures(), 2, 10000);
}

void TestMediaDecode::rawStreamKeyFrameGate()
{
    QList<bool> keys;
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(m_small), &keys);
    QCOMPARE(units.size(), 12);
    // Checks the clip itself, because the count of six pictures below rests on key frames at 0 and
    // 6.
    QVERIFY(keys[0] && keys[6] && !keys[1]);

    RawDecodeRig rig;
    // Join in the middle of the first group of pictures: units 2..5 cannot be decoded.
    FeedFrames(rig, 1, units.mid(2), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rig.DrainFree(), rig.pushed, 30000);
    // Units 6..11 are decoded (each complete frame leaves the parser at once).
    QTRY_COMPARE_WITH_TIMEOUT(rig.sink.Pictures(), 6, 10000);
    // The lock is held to the end of the test, so the list is read directly; VideoPackets() would
    // lock again and hang.
    QMutexLocker locker(&rig.sink.mutex);
    // The gate stands before the packet callback as well: units 2 to 5 are not reported, and the
    // first packet told of is the key frame.
    QCOMPARE(rig.sink.videoPacketKeys.size(), 6);
    QVERIFY(rig.sink.videoPacketKeys[0]);
    QVERIFY(!rig.sink.videoPacketKeys[1]);
}

namespace {
// Not a possible NAL type, as these run from 0 to 31.
constexpr int kRestOfUnit = -1;
}

void TestMediaDecode::rawStreamParameterSetsApart_data()
{
    // How the first key frame's access unit is cut into stream frames: NAL types, kRestOfUnit
    // for all that is left of it.
    QTest::addColumn<QList<QList<int>>>("frames");
    QTest::newRow("SPS, PPS, key frame") << QList<QList<int>>{{7}, {8}, {kRestOfUnit}};
    QTest::newRow("SPS and PPS together") << QList<QList<int>>{{7, 8}, {kRestOfUnit}};
    QTest::newRow("SPS, PPS, SEI, slice") << QList<QList<int>>{{7}, {8}, {6}, {kRestOfUnit}};
    QTest::newRow("one access unit") << QList<QList<int>>{{kRestOfUnit}};
}

void TestMediaDecode::rawStreamParameterSetsApart()
{
    // A box that sends its parameter sets once, in frames of their own before the first key
    // frame: the picture starts at that key frame.
    QFETCH(QList<QList<int>>, frames);
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(m_small));
    QCOMPARE(units.size(), 12);
    QList<QByteArray> stream;
    // The units of the first access unit that have not been sent yet. Each step below takes some
    // out, and none may be left.
    QList<QByteArray> rest = SplitNalUnits(units[0]);
    for (const QList<int>& types : frames) {
        QByteArray frame;
        for (int type : types) {
            for (int i = 0; i < rest.size(); ++i) {
                if (type == kRestOfUnit || NalType(rest[i]) == type) {
                    // Taking a unit out moves the next one into its place, so i steps back for the
                    // loop's ++i. A named type takes one unit, kRestOfUnit goes on to the end.
                    frame += rest.takeAt(i--);
                    if (type != kRestOfUnit)
                        break;
                }
            }
        }
        // Fails when a row names a unit that the encoder did not write, instead of testing with an
        // empty frame.
        QVERIFY(!frame.isEmpty());
        stream.append(frame);
    }
    QVERIFY(rest.isEmpty());
    stream += units.mid(1, 5);
    // The second key frame comes without parameter sets: they were sent once.
    QByteArray second;
    for (const QByteArray& nal : SplitNalUnits(units[6])) {
        // From here on the decoder lives on the sets of the first key frame; if it forgot them,
        // the pictures from 6 on would be missing from the twelve.
        if (NalType(nal) != 7 && NalType(nal) != 8)
            second += nal;
    }
    stream.append(second);
    stream += units.mid(7);

    RawDecodeRig rig;
    FeedFrames(rig, 1, stream, 1);
    QTRY_COMPARE_WITH_TIMEOUT(rig.DrainFree(), rig.pushed, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sink.Pictures(), 12, 10000);
}

namespace {
// How a sender cuts each access unit into stream frames.
enum class Cut { Whole, SetsApart, UnitsApart, SlicesApart, FirstSliceWithSets };

// An access unit of SPS, PPS, SEI and four slices becomes one frame for Whole, four for SetsApart
// (three units, then the slices together), seven for UnitsApart and SlicesApart, and four for
// FirstSliceWithSets (the head with its slice, then three slices).
QList<QByteArray> CutUnits(const QList<QByteArray>& units, Cut cut)
{
    QList<QByteArray> frames;
    for (const QByteArray& unit : units) {
        if (cut == Cut::Whole) {
            frames.append(unit);
            continue;
        }
        QByteArray slices;
        if (cut == Cut::FirstSliceWithSets) {
            // Everything up to the first slice in one frame, every further slice apart.
            QByteArray head;
            bool sliceSeen = false;
            for (const QByteArray& nal : SplitNalUnits(unit)) {
                const int type = NalType(nal);
                if (sliceSeen) {
                    frames.append(nal);
                    continue;
                }
                head += nal;
                if (type == 1 || type == 5) {
                    frames.append(head);
                    sliceSeen = true;
                }
            }
            // An access unit without a slice is still sent, as one frame.
            if (!sliceSeen && !head.isEmpty())
                frames.append(head);
            continue;
        }
        for (const QByteArray& nal : SplitNalUnits(unit)) {
            const int type = NalType(nal);
            const bool slice = type == 1 || type == 5;
            if (cut == Cut::UnitsApart || (slice && cut == Cut::SlicesApart) || (!slice && cut == Cut::SetsApart))
                frames.append(nal);
            else if (slice)
                slices += nal;
            else
                frames.append(nal);  // SlicesApart: each set and SEI apart too
        }
        // Filled by SetsApart alone. The slices go out after the loop, so a unit that stood behind
        // a slice would now come before it.
        if (!slices.isEmpty())
            frames.append(slices);
    }
    return frames;
}
}  // namespace

Q_DECLARE_METATYPE(Cut)

void TestMediaDecode::rawStreamSlicedPictures_data()
{
    QTest::addColumn<Cut>("cut");
    // lossless: no picture is lost on the way.
    QTest::addColumn<bool>("lossless");
    QTest::newRow("sets apart, slices together") << Cut::SetsApart << true;
    QTest::newRow("sets and each slice apart") << Cut::SlicesApart << true;
    QTest::newRow("every unit apart") << Cut::UnitsApart << true;
    // The first slice of the first key frame goes to the decoder alone before the next frame
    // shows that the picture goes on; that picture is not shown, the whole key frame is.
    QTest::newRow("sets with the first slice, the others apart") << Cut::FirstSliceWithSets << false;
}

void TestMediaDecode::rawStreamSlicedPictures()
{
    // An encoder that cuts each picture into four slices, its sender putting the parameter sets
    // and the slices into frames of their own: the picture starts with the first key frame, as
    // it does when the same access units come whole, and no picture is lost on the way.
    QFETCH(Cut, cut);
    QFETCH(bool, lossless);
    QList<bool> keys;
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(m_sliced), &keys);
    QCOMPARE(units.size(), 48);
    QVERIFY(keys[0] && keys[12] && !keys[1]);
    int slices = 0;
    // The second unit is no key frame, so its slices are of type 1. Four of them show that the
    // encoder did cut the pictures.
    for (const QByteArray& nal : SplitNalUnits(units[1]))
        slices += NalType(nal) == 1 ? 1 : 0;
    QCOMPARE(slices, 4);

    RawDecodeRig whole;
    whole.sink.keepPictures = true;
    FeedFrames(whole, 1, CutUnits(units, Cut::Whole), 1);
    QTRY_COMPARE_WITH_TIMEOUT(whole.DrainFree(), whole.pushed, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(whole.sink.Pictures(), units.size(), 10000);

    RawDecodeRig rig;
    rig.sink.keepPictures = true;
    const QList<QByteArray> frames = CutUnits(units, cut);
    // More frames than access units: the cut really took something apart.
    QVERIFY(frames.size() > units.size());
    FeedFrames(rig, 1, frames, 1);
    QTRY_COMPARE_WITH_TIMEOUT(rig.DrainFree(), rig.pushed, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sink.Pictures(), whole.sink.Pictures(), 10000);
    // Loss reports are checked just for the rows that promise none; the number of pictures has to
    // match in all rows.
    if (lossless)
        QCOMPARE(rig.sink.Lost(), 0);
    // Two sinks, two mutexes. Each decoder thread takes the one of its own sink alone, so holding
    // both cannot lock up.
    QMutexLocker locker(&rig.sink.mutex);
    QMutexLocker wholeLocker(&whole.sink.mutex);
    QCOMPARE(rig.sink.pictures.first(), whole.sink.pictures.first());  // the first key frame itself
    // Pictures build on those before them, so an equal last picture speaks for the chain of
    // references behind it.
    QCOMPARE(rig.sink.pictures.last(), whole.sink.pictures.last());
}

namespace {
// Waits until done() holds, at most timeoutMs; whether it does.
template <typename Done>
bool WaitUntil(Done done, int timeoutMs)
{
    // Asks done() before it looks at the clock, so a condition that already holds passes even with
    // a timeout of 0. It gives back a bool, which lets callers add their own message, and polls
    // much more often than the QTRY macros.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::usleep(200);
    }
    return true;
}

int SliceCount(const QByteArray& unit)
{
    int slices = 0;
    for (const QByteArray& nal : SplitNalUnits(unit))
        slices += NalType(nal) == 1 || NalType(nal) == 5 ? 1 : 0;
    return slices;
}
}  // namespace

void TestMediaDecode::rawStreamPictureAtItsLastSlice_data()
{
    // x264: the source, its parameters, and whether key frames have four slices and the other
    // pictures one (else the slice counts vary from picture to picture).
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("params");
    QTest::addColumn<bool>("fourAndOne");
    QTest::newRow("key frames of four slices, the others of one")
        << "testsrc=size=320x240:rate=25" << "slice-max-size=1200:slices-max=4" << true;
    QTest::newRow("slices cut by size") << "testsrc2=size=320x240:rate=25" << "slice-max-size=700" << false;
}

void TestMediaDecode::rawStreamPictureAtItsLastSlice()
{
    // The stream sent with its sets and each slice in frames of their own, one frame at a time,
    // as a still screen would leave it after each: every picture is decoded at the end of its
    // last slice (not before, not only when the next one begins), and it is the picture the
    // same stream sent whole gives.
    QFETCH(QString, source);
    QFETCH(QString, params);
    QFETCH(bool, fourAndOne);
    // The text that RunFfmpeg gives back is an error message, empty when the stream was made; the
    // next line checks that.
    const QString file = RunFfmpeg({"-f", "lavfi", "-i", source, "-frames:v", "16", "-c:v", "libx264", "-preset",
                                    "ultrafast", "-bf", "0", "-g", "8", "-x264-params",
                                    params + ":repeat-headers=1:scenecut=0", "-pix_fmt", "yuv420p", "-f", "h264",
                                    Path(QTest::currentDataTag() + QStringLiteral(".h264"))});
    QCOMPARE(file, QString());
    QList<bool> keys;
    const QList<QByteArray> units =
        SplitAccessUnits(ReadAll(Path(QTest::currentDataTag() + QStringLiteral(".h264"))), &keys);
    QCOMPARE(units.size(), 16);
    QSet<int> counts;
    for (int i = 0; i < units.size(); ++i) {
        const int slices = SliceCount(units[i]);
        if (fourAndOne)
            QCOMPARE(slices, keys[i] ? 4 : 1);
        counts.insert(slices);
    }
    // The slice count must vary within the stream. With a constant count, a decoder that expected
    // as many slices as last time would pass unnoticed.
    QVERIFY(counts.size() > 1);

    RawDecodeRig whole;
    whole.sink.keepPictures = true;
    FeedFrames(whole, 1, units, 1);
    QTRY_COMPARE_WITH_TIMEOUT(whole.sink.Pictures(), units.size(), 30000);

    RawDecodeRig rig;
    rig.sink.keepPictures = true;
    uint32_t id = 1;
    for (int i = 0; i < units.size(); ++i) {
        const QList<QByteArray> frames = CutUnits({units[i]}, Cut::SlicesApart);
        for (int f = 0; f < frames.size(); ++f) {
            // One frame at a time, and the next is held back until this one was worked off. The
            // decoder therefore cannot use the start of the next picture to find the end of this
            // one.
            rig.Push(MakeChunks(1, id++, frames[f]));
            // Each chunk comes back once its frame went through the decoder.
            QVERIFY(WaitUntil([&rig] { return rig.DrainFree() == rig.pushed; }, 30000));
            // With unit 0 in seven frames, the count must be 0 after the first six and 1 after the
            // seventh.
            const int expected = f + 1 == frames.size() ? i + 1 : i;
            QVERIFY2(WaitUntil([&rig, expected] { return rig.sink.Pictures() >= expected; }, 10000),
                     qPrintable(QString("picture %1, frame %2 of %3: %4 decoded")
                                    .arg(i)
                                    .arg(f + 1)
                                    .arg(frames.size())
                                    .arg(rig.sink.Pictures())));
            // The wait above accepts more pictures than expected; this line catches one that was
            // shown before its last slice.
            QCOMPARE(rig.sink.Pictures(), expected);
        }
    }
    QCOMPARE(rig.sink.Lost(), 0);
    QMutexLocker locker(&rig.sink.mutex);
    QMutexLocker wholeLocker(&whole.sink.mutex);
    QCOMPARE(rig.sink.pictures.size(), whole.sink.pictures.size());
    for (int i = 0; i < rig.sink.pictures.size(); ++i)
        QVERIFY2(rig.sink.pictures[i] == whole.sink.pictures[i], qPrintable(QString::number(i)));
}

void TestMediaDecode::rawStreamLostPicture_data()
{
    // lostUnit: the access unit that is damaged or lost; shown: the pictures shown in the end.
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("lostUnit");
    // The gap runs from the lost unit to 23. From 15 on these are 9 pictures, which leaves 39;
    // from the key frame at 12 they are 12, which leaves 36.
    QTest::addColumn<int>("shown");
    // The pictures up to the next key frame (24) are built on the lost one: none is shown.
    QTest::newRow("a slice lost") << Cut::SlicesApart << "slice" << 15 << 48 - 9;
    QTest::newRow("a piece of a key frame lost") << Cut::Whole << "piece" << 12 << 48 - 12;
    QTest::newRow("a key frame's slice damaged") << Cut::SlicesApart << "damage" << 12 << 48 - 12;
}

void TestMediaDecode::rawStreamLostPicture()
{
    QFETCH(Cut, cut);
    QFETCH(QString, fault);
    QFETCH(int, lostUnit);
    QFETCH(int, shown);
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(m_sliced));
    QCOMPARE(units.size(), 48);

    RawDecodeRig rig;
    rig.sink.keepPictures = true;
    uint32_t id = 1;
    FeedFrames(rig, 1, CutUnits(units.mid(0, lostUnit), cut), id);
    // Moves past the ids used up by FeedFrames, whose own count is a local copy. A repeated id
    // would be a second fault beside the one tested.
    id += uint32_t(CutUnits(units.mid(0, lostUnit), cut).size());
    QList<QByteArray> frames = CutUnits({units[lostUnit]}, cut);
    if (fault == QLatin1String("slice")) {
        // Taken out before the ids are given, so these run on without a gap and the loss can be
        // seen from the slices alone.
        frames.removeAt(frames.size() - 2);  // the third of four slices
    } else if (fault == QLatin1String("damage")) {
        QByteArray& slice = frames[frames.size() - 3];
        // The 64 bytes lie a third of the way in, away from the start code and the unit's type.
        // The frame arrives as a proper slice, and the damage comes to light in decoding.
        for (int i = slice.size() / 3; i < slice.size() / 3 + 64 && i < slice.size(); ++i)
            slice[i] = char(0xFF);
    }
    for (const QByteArray& frame : frames) {
        QVector<_PDU*> chunks = MakeChunks(1, id++, frame);
        if (fault == QLatin1String("piece")) {
            // With more than two pieces, the one taken out has neighbours on both sides, so the
            // frame has a beginning and an end but a hole between.
            QVERIFY(chunks.size() > 2);
            // This chunk never reaches the rig, so it is freed here and does not count as pushed.
            free(chunks.takeAt(1));
        }
        rig.Push(chunks);
    }
    FeedFrames(rig, 1, CutUnits(units.mid(lostUnit + 1), cut), id);
    QTRY_COMPARE_WITH_TIMEOUT(rig.DrainFree(), rig.pushed, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sink.Pictures(), shown, 10000);
    // The loss is told of, and the picture comes back with the next key frame.
    QVERIFY(rig.sink.Lost() > 0);

    RawDecodeRig whole;
    whole.sink.keepPictures = true;
    FeedFrames(whole, 1, units, 1);
    QTRY_COMPARE_WITH_TIMEOUT(whole.sink.Pictures(), units.size(), 30000);
    QMutexLocker locker(&rig.sink.mutex);
    QMutexLocker wholeLocker(&whole.sink.mutex);
    QCOMPARE(rig.sink.pictures.last(), whole.sink.pictures.last());
    // The pictures before the fault fill the places 0 to lostUnit - 1. The next one shown must
    // therefore be picture 24, the key frame after the gap, and not a damaged one.
    QCOMPARE(rig.sink.pictures.at(lostUnit), whole.sink.pictures.at(24));
}

void TestMediaDecode::rawStreamRestartedDecoder_data()
{
    QTest::addColumn<bool>("handOver");
    QTest::addColumn<int>("pictures");
    // Six pictures are units 6 to 11, beginning with the key frame that no longer carries its own
    // sets.
    QTest::newRow("sets handed over") << true << 6;
    QTest::newRow("a decoder without them") << false << 0;
}

void TestMediaDecode::rawStreamRestartedDecoder()
{
    // The stream's sets came once, with its first key frame; a decoder started in the middle
    // of the stream with the sets of the one before it decodes from the next key frame on.
    QFETCH(bool, handOver);
    QFETCH(int, pictures);
    QList<QByteArray> units = SplitAccessUnits(ReadAll(m_small));
    QCOMPARE(units.size(), 12);
    // Strips SPS and PPS from all units but the first, so the key frame at 6 cannot be decoded by
    // itself.
    for (int i = 1; i < units.size(); ++i) {
        QByteArray stripped;
        for (const QByteArray& nal : SplitNalUnits(units[i])) {
            if (NalType(nal) != 7 && NalType(nal) != 8)
                stripped += nal;
        }
        units[i] = stripped;
    }
    QByteArray sets;
    {
        RawDecodeRig first;
        FeedFrames(first, 1, units.mid(0, 6), 1);
        QTRY_COMPARE_WITH_TIMEOUT(first.sink.Pictures(), 6, 30000);
        // The sets are read after the thread has ended, when it can no longer change them.
        first.Stop();
        sets = first.decoder.ParameterSets();
    }
    QVERIFY(!sets.isEmpty());
    RawDecodeRig second(4096, handOver ? sets : QByteArray());
    FeedFrames(second, 1, units.mid(6), 7);
    QTRY_COMPARE_WITH_TIMEOUT(second.DrainFree(), second.pushed, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(second.sink.Pictures(), pictures, 10000);
    second.Stop();
    // When no picture is expected, the wait above is satisfied at once. The count is taken again
    // after the stop, when no late picture can come.
    QCOMPARE(second.sink.Pictures(), pictures);
    // The sets handed in are still there to be passed on, although this decoder never saw any in
    // its stream.
    if (handOver)
        QCOMPARE(second.decoder.ParameterSets(), sets);
}

void TestMediaDecode::rawStreamDelayedDecoderKeepsFrames()
{
    // With B-frames the decoder hands out its first picture only after several packets; the
    // packets after the key frame must not be thrown away meanwhile.
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(m_bframes));
    QCOMPARE(units.size(), 12);
    RawDecodeRig rig;
    FeedFrames(rig, 1, units, 1);
    QTRY_COMPARE_WITH_TIMEOUT(rig.DrainFree(), rig.pushed, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sink.VideoPackets(), 12, 10000);
    // No flush follows the last packet, so the decoder may keep the last few pictures for
    // reordering; 8 of 12 are enough.
    QTRY_VERIFY_WITH_TIMEOUT(rig.sink.Pictures() >= 8, 10000);
}

void TestMediaDecode::rawStreamReturnsEveryChunk()
{
    // Whatever arrives, good or bad, every chunk comes back; with a full free queue it is freed.
    RawDecodeRig rig(8);
    const QList<QByteArray> units = SplitAccessUnits(ReadAll(m_small));
    QVector<_PDU*> chunks;
    QByteArray junk(1584, char(0x5A));
    // Starts a frame of 100000 bytes that is never finished, so that the chunks after it meet a
    // frame in progress.
    chunks.append(MakeChunk(1, 1, 0, 100000, junk.constData(), 1584));
    chunks.append(MakeChunk(1, 1, 5000, 100000, junk.constData(), 1584));       // out of order
    chunks.append(MakeChunk(1, 2, 2365441, 100000, junk.constData(), 16));      // out of bounds
    chunks.append(MakeChunk(1, 3, 0, 0x241801, junk.constData(), 1584));        // frame too large
    chunks.append(MakeChunk(2, 4, 0, 1584, junk.constData(), 1584));            // complete garbage AAC
    chunks.append(MakeChunk(1, 5, 0, 1584, junk.constData(), 1584));            // complete garbage H.264
    _PDU* shortChunk = MakeChunk(1, 6, 0, 10, junk.constData(), 0);
    // The length field is made smaller than the 16-byte header.
    shortChunk->length = 3;
    chunks.append(shortChunk);
    rig.Push(chunks);
    FeedFrames(rig, 1, units, 10);
    // The bad chunks changed nothing for the good frames behind them.
    QTRY_VERIFY_WITH_TIMEOUT(rig.sink.Pictures() >= units.size() - 1, 30000);
    // The thread must have ended before the count, or it could still put chunks into the free
    // queue.
    rig.Stop();
    // The free queue holds 8 at most and was not drained while decoding: the rest were freed.
    int back = 0;
    while (_PDU* c = rig.freeQueue.TryPop()) {
        free(c);
        ++back;
    }
    // Seven bad chunks and at least one for each of the 12 units went in, more than twice what the
    // queue holds, so it must be exactly full.
    QCOMPARE(back, 8);
}

void TestMediaDecode::rawStreamEndsPromptly()
{
    for (int round = 0; round < 5; ++round) {
        AsyncQueue<_PDU*> work(4096);
        AsyncQueue<_PDU*> freeQueue(4096);
        RawSink sink;
        KRRawStreamDecode decoder;
        decoder.SetCallback(&sink);
        decoder.SetAsyncQueue(&work, &freeQueue);
        decoder.start(QThread::InheritPriority);
        // The stop comes 0, 30, 60, 90 and 120 ms after the start, so it meets the thread while it
        // starts up as well as while it waits at an empty queue.
        QTest::qWait(30 * round);
        QElapsedTimer timer;
        timer.start();
        decoder.requestInterruption();
        decoder.quit();
        QVERIFY(decoder.wait(5000));
        // Much stricter than the 5 s above, which is there to keep a hanging thread from blocking
        // the test run.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }
}

// Runs with a QCoreApplication, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMediaDecode)
#include "tst_mediadecode.moc"

/*
 * Runs synthetic pictures and sine tones through KRVideoEncoder and KRAudioEncoder and checks what
 * reaches their callbacks. One-colour BGRA frames or tone frames go in through Encode; the sinks
 * copy the packets and note the encoder's timestamp for each. The packets are then decoded, either
 * with plain libavcodec or with KRVideoDecoder and KRAudioDecoder, and sizes, colours, sample
 * counts and signal energy are compared with the input. The sink has to be set before the first
 * Encode, since it is where a test finds its results. Captured log lines show which kinds of
 * encoder were attempted.
 */
#include "CaptureTestSupport.h"
#include "KRAudioDecoder.h"
#include "KRVideoDecoder.h"
#include "TestAccess.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace {

// The video callback brings no encoder argument, so a test must point encoder at the object under
// test before the first Encode; the timestamp is read through it. packets and pts grow together,
// so the same index in both belongs to the same packet.
struct VideoSink : KRVideoEncoderCallback {
    KRVideoEncoder* encoder = nullptr;
    QList<QByteArray> packets;
    QList<int64_t> pts;
    void OnEncoderFinished(unsigned char* data, int size) override
    {
        // The bytes are copied, so a packet stays usable after the callback has returned.
        packets.append(QByteArray(reinterpret_cast<const char*>(data), size));
        pts.append(KRMediaToolboxTestAccess::CurrentPts(encoder));
    }
};

struct AudioSink : KRAudioEncoderCallback {
    QList<QByteArray> frames;
    QList<int64_t> pts;
    // Here the encoder arrives as an argument, so this sink needs no pointer set beforehand.
    void OnEncodeFinished(KRAudioEncoder* encoder, unsigned char* data, int size) override
    {
        frames.append(QByteArray(reinterpret_cast<const char*>(data), size));
        pts.append(KRMediaToolboxTestAccess::CurrentPts(encoder));
    }
};

// A BGRA picture of one colour.
AVFrame* MakeBgraFrame(int width, int height, uint8_t b, uint8_t g, uint8_t r)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGRA;
    frame->width = width;
    frame->height = height;
    // Format, width and height must be set before this call, because the buffer is sized from
    // them; 0 leaves the alignment to FFmpeg.
    av_frame_get_buffer(frame, 0);
    for (int y = 0; y < height; ++y) {
        // Rows are reached through linesize, since alignment can make a row longer than width * 4
        // bytes.
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = b;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = r;
            row[x * 4 + 3] = 255;
        }
    }
    return frame;
}

// Decodes packets with bare libavcodec; returns the pictures' copies.
QList<AVFrame*> DecodeAll(AVCodecID id, const QList<QByteArray>& packets)
{
    QList<AVFrame*> out;
    // The clone holds its own reference to the picture buffers, so it outlives the frame passed to
    // the lambda. The caller owns the clones and releases them with FreeAll.
    DecodeEach(id, packets, [&](AVFrame* frame) { out.append(av_frame_clone(frame)); });
    return out;
}

void FreeAll(QList<AVFrame*>& frames)
{
    // Looping by reference lets av_frame_free reset the list entry itself to null, so no stale
    // pointer remains before the list is cleared.
    for (AVFrame*& frame : frames)
        av_frame_free(&frame);
    frames.clear();
}

// Interleaved or planar sine input: nbSamples per channel starting at sample index start.
AVFrame* MakeSineFrame(AVSampleFormat format, int channels, int rate, int nbSamples, int64_t start)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->sample_rate = rate;
    frame->nb_samples = nbSamples;
    av_channel_layout_default(&frame->ch_layout, channels);
    av_frame_get_buffer(frame, 0);
    const bool planar = av_sample_fmt_is_planar(format);
    for (int i = 0; i < nbSamples; ++i) {
        // Half amplitude keeps clear of clipping; in 16-bit samples the peak is about 16383.
        const double v = 0.5 * std::sin(2.0 * M_PI * 1000.0 * double(start + i) / rate);
        for (int c = 0; c < channels; ++c) {
            const int plane = planar ? c : 0;
            // Planar audio has one plane per channel, interleaved audio a single plane. Sample 5
            // of channel 1 in stereo is plane 1, index 5 when planar, and plane 0, index 5 * 2 + 1
            // = 11 when interleaved.
            const int index = planar ? i : i * channels + c;
            switch (format) {
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<int16_t*>(frame->extended_data[plane])[index] = int16_t(v * 32767);
                break;
            case AV_SAMPLE_FMT_S32:
            case AV_SAMPLE_FMT_S32P:
                reinterpret_cast<int32_t*>(frame->extended_data[plane])[index] = int32_t(v * 2147483647.0);
                break;
            // Formats not named above are written as float, so besides the four integer formats
            // this helper suits FLT and FLTP.
            default:
                reinterpret_cast<float*>(frame->extended_data[plane])[index] = float(v);
                break;
            }
        }
    }
    return frame;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestMediaEncoders : public QObject
{
    Q_OBJECT

private slots:
    void videoEncoderChoice_data();
    void videoEncoderChoice();
    void videoPtsAndScaling();
    void videoSmallSourceUnscaled();

    void audioFifoFrames();
    void audioAdtsHeaders_data();
    void audioAdtsHeaders();
    void audioUnsupportedRate();

    void roundTripWithLibraryDecoders();
};

void TestMediaEncoders::videoEncoderChoice_data()
{
    QTest::addColumn<bool>("hardware");
    QTest::newRow("hardware asked") << true;
    QTest::newRow("software asked") << false;
}

void TestMediaEncoders::videoEncoderChoice()
{
    QFETCH(bool, hardware);
    // The capture has to exist before Init, or the messages about failed attempts would be missed.
    LogCapture log;
    KRVideoEncoder encoder;
    QCOMPARE(encoder.GetEncoderType(), KRVideoEncoder::ENCODE_TYPE_NONE);
    QVERIFY(encoder.Init(640, 360, 640, 360, 30, AV_PIX_FMT_BGRA, hardware));
    // No hardware encoder opens on the test machines: software is chosen either way.
    QCOMPARE(encoder.GetEncoderType(), KRVideoEncoder::ENCODE_TYPE_SOFT);

    const QStringList lines = LogCapture::Lines();
    int hardwareFailures = 0;
    for (const QString& line : lines) {
        // A codec that is not found and one that is found but does not open leave different lines;
        // either one counts as a failed attempt.
        if (line.startsWith("avcodec_open2 failed") || line == "avcodec_find_encoder failed!")
            ++hardwareFailures;
    }
    // The count is exact: three failed hardware attempts before the fallback, and no attempt at
    // all when software was asked for.
    QCOMPARE(hardwareFailures, hardware ? 3 : 0);
    QVERIFY(LogCapture::Contains("software encoder"));
}

void TestMediaEncoders::videoPtsAndScaling()
{
    KRVideoEncoder encoder;
    VideoSink sink;
    sink.encoder = &encoder;
    encoder.SetCallback(&sink);
    QVERIFY(encoder.Init(2560, 1440, 1920, 1080, 30, AV_PIX_FMT_BGRA, false));

    // The encoder's own frame already has the target size and format, which shows that scaling and
    // the change from BGRA to YUV happen before the codec sees the picture.
    AVFrame* output = KRMediaToolboxTestAccess::OutputFrame(&encoder);
    QCOMPARE(output->width, 1920);
    QCOMPARE(output->height, 1080);
    QCOMPARE(AVPixelFormat(output->format), AV_PIX_FMT_YUV420P);

    // Pure red, then pure blue: the decoded colours show the BGRA order was read right.
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        AVFrame* source = i < 3 ? MakeBgraFrame(2560, 1440, 0, 0, 255) : MakeBgraFrame(2560, 1440, 255, 0, 0);
        QVERIFY(encoder.Encode(source));
        av_frame_free(&source);
    }
    // Zero latency, no B-frames: one packet per picture, in order.
    QCOMPARE(sink.packets.size(), count);
    // The timestamp counts pictures, not milliseconds: the six packets carry 0 to 5.
    for (int i = 0; i < count; ++i)
        QCOMPARE(sink.pts.at(i), int64_t(i));

    QList<AVFrame*> pictures = DecodeAll(AV_CODEC_ID_H264, sink.packets);
    QCOMPARE(pictures.size(), count);
    for (int i = 0; i < count; ++i) {
        AVFrame* picture = pictures.at(i);
        QCOMPARE(picture->width, 1920);
        QCOMPARE(picture->height, 1080);
        QCOMPARE(AVPixelFormat(picture->format), AV_PIX_FMT_YUV420P);
        // The chroma planes are half size, 960x540, so row 270 and column 480 is the centre of the
        // picture.
        const int u = picture->data[1][270 * picture->linesize[1] + 480];
        const int v = picture->data[2][270 * picture->linesize[2] + 480];
        if (i < 3) {
            // Red decodes to a high V and a low U, blue to the reverse. With blue and red swapped
            // on input, the first three pictures would come out blue and fail here.
            QVERIFY2(v > 200 && u < 128, qPrintable(QString("red: u %1 v %2").arg(u).arg(v)));
        } else {
            QVERIFY2(u > 200 && v < 140, qPrintable(QString("blue: u %1 v %2").arg(u).arg(v)));
        }
    }
    FreeAll(pictures);
}

void TestMediaEncoders::videoSmallSourceUnscaled()
{
    KRVideoEncoder encoder;
    VideoSink sink;
    sink.encoder = &encoder;
    encoder.SetCallback(&sink);
    QVERIFY(encoder.Init(1366, 768, 1366, 768, 15, AV_PIX_FMT_BGRA, false));
    AVFrame* source = MakeBgraFrame(1366, 768, 10, 200, 10);
    // The same frame goes in twice: an unchanged picture must still yield a packet of its own.
    QVERIFY(encoder.Encode(source));
    QVERIFY(encoder.Encode(source));
    av_frame_free(&source);
    QList<AVFrame*> pictures = DecodeAll(AV_CODEC_ID_H264, sink.packets);
    QCOMPARE(pictures.size(), 2);
    // H.264 codes blocks of 16x16, and 1366 is not a multiple of 16. The coded width is 86 * 16 =
    // 1376, so the stream has to carry the cropping that brings it back to 1366.
    QCOMPARE(pictures.first()->width, 1366);
    QCOMPARE(pictures.first()->height, 768);
    FreeAll(pictures);
}

void TestMediaEncoders::audioFifoFrames()
{
    KRAudioEncoder encoder;
    AudioSink sink;
    encoder.SetChannels(2);
    encoder.SetSampleRate(44100);
    encoder.SetSampleFormat(AV_SAMPLE_FMT_S16);
    encoder.SetCallback(&sink);

    int64_t position = 0;
    // Sends the next stretch of the tone and returns the result of Encode. The check stays with
    // the caller, because QVERIFY leaves the function it stands in and cannot be used in a lambda
    // that returns bool.
    auto feed = [&](int samples) {
        AVFrame* frame = MakeSineFrame(AV_SAMPLE_FMT_S16, 2, 44100, samples, position);
        position += samples;
        const bool ok = encoder.Encode(frame);
        av_frame_free(&frame);
        return ok;
    };

    // Calls of 441 samples: nothing leaves the FIFO before the third call.
    QVERIFY(feed(441));
    QCOMPARE(KRMediaToolboxTestAccess::FifoSamples(&encoder), 441);
    QVERIFY(feed(441));
    QCOMPARE(KRMediaToolboxTestAccess::FifoSamples(&encoder), 882);
    QVERIFY(sink.frames.isEmpty());
    QVERIFY(feed(441));
    // 3 * 441 = 1323 samples have gone in; one frame of 1024 was taken out, and 299 remain.
    QCOMPARE(KRMediaToolboxTestAccess::FifoSamples(&encoder), 299);

    // One second of sound in all: 43 frames of 1024 samples went to the encoder.
    for (int i = 3; i < 100; ++i)
        QVERIFY(feed(441));
    // 44100 = 43 * 1024 + 68, so 68 samples are left waiting.
    QCOMPARE(KRMediaToolboxTestAccess::FifoSamples(&encoder), 44100 % 1024);
    // The codec may hold back a few frames before its first packet and nothing flushes it here, so
    // the test accepts somewhat fewer packets than the 43 frames sent.
    QVERIFY(sink.frames.size() >= 40);
    QCOMPARE(KRMediaToolboxTestAccess::PacketCount(&encoder), int64_t(sink.frames.size()));
    // Audio timestamps go up by one per packet, not by 1024 samples.
    for (int i = 0; i < sink.pts.size(); ++i)
        QCOMPARE(sink.pts.at(i), int64_t(i));

    // The ADTS frames decode back to 1024-sample frames at the input rate.
    QList<AVFrame*> decoded = DecodeAll(AV_CODEC_ID_AAC, sink.frames);
    QCOMPARE(decoded.size(), sink.frames.size());
    for (AVFrame* frame : decoded) {
        QCOMPARE(frame->nb_samples, 1024);
        QCOMPARE(frame->sample_rate, 44100);
        QCOMPARE(frame->ch_layout.nb_channels, 2);
    }
    FreeAll(decoded);
}

void TestMediaEncoders::audioAdtsHeaders_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    // byte2 is the third ADTS header byte: two bits of profile, four of rate index, a private bit
    // and the top bit of the channel count. For 48000 Hz the index is 3, so 01 0011 0 0 gives
    // 0x4C; index 4 for 44100 Hz gives 0x50, 5 gives 0x54 and 8 gives 0x60.
    QTest::addColumn<int>("byte2");

    QTest::newRow("48k stereo float") << int(AV_SAMPLE_FMT_FLT) << 2 << 48000 << 0x4C;
    QTest::newRow("48k stereo s16") << int(AV_SAMPLE_FMT_S16) << 2 << 48000 << 0x4C;
    QTest::newRow("44.1k mono float planar") << int(AV_SAMPLE_FMT_FLTP) << 1 << 44100 << 0x50;
    QTest::newRow("32k 6 channels s32") << int(AV_SAMPLE_FMT_S32) << 6 << 32000 << 0x54;
    QTest::newRow("16k 8 channels s16 planar") << int(AV_SAMPLE_FMT_S16P) << 8 << 16000 << 0x60;
}

void TestMediaEncoders::audioAdtsHeaders()
{
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, byte2);

    KRAudioEncoder encoder;
    AudioSink sink;
    encoder.SetChannels(channels);
    encoder.SetSampleRate(rate);
    encoder.SetSampleFormat(AVSampleFormat(format));
    encoder.SetCallback(&sink);

    int64_t position = 0;
    for (int i = 0; i < 20; ++i) {
        // Calls of 1000 samples do not line up with AAC's 1024, so the encoder has to join input
        // from two calls to fill a frame.
        AVFrame* frame = MakeSineFrame(AVSampleFormat(format), channels, rate, 1000, position);
        position += 1000;
        QVERIFY(encoder.Encode(frame));
        av_frame_free(&frame);
    }
    // 20 * 1000 samples fill 19 whole frames; the lower limit leaves room for codec delay.
    QVERIFY(sink.frames.size() >= 15);

    for (const QByteArray& frame : sink.frames) {
        const auto* h = reinterpret_cast<const uint8_t*>(frame.constData());
        // Seven bytes are the header alone, so a longer frame is one that also carries sound.
        QVERIFY(frame.size() > 7);
        QCOMPARE(int(h[0]), 0xFF);
        QCOMPARE(int(h[1]), 0xF1);
        QCOMPARE(int(h[2]), byte2);
        QCOMPARE(int(h[3] & 0xC0), 0x80); // the encoder always puts out stereo
        // The frame length takes 13 bits over three bytes and includes the header. With low bits 0
        // in h[3], h[4] = 0x2E and h[5] = 0xBF it is 46 * 8 + 5 = 373.
        const int length = ((h[3] & 0x03) << 11) | (h[4] << 3) | (h[5] >> 5);
        QCOMPARE(length, frame.size());
        QCOMPARE(int(h[5] & 0x1F), 0x1F);
        QCOMPARE(int(h[6]), 0xFC);
    }

    QList<AVFrame*> decoded = DecodeAll(AV_CODEC_ID_AAC, sink.frames);
    QCOMPARE(decoded.size(), sink.frames.size());
    QCOMPARE(decoded.first()->sample_rate, rate);
    QCOMPARE(decoded.first()->ch_layout.nb_channels, 2);
    // The tone survives: the last decoded frame is far from silent.
    AVFrame* last = decoded.last();
    QCOMPARE(AVSampleFormat(last->format), AV_SAMPLE_FMT_FLTP);
    double energy = 0;
    const float* left = reinterpret_cast<const float*>(last->extended_data[0]);
    for (int i = 0; i < last->nb_samples; ++i)
        energy += double(left[i]) * left[i];
    // A sine of amplitude 0.5 has a mean square of 0.125. The limit of 0.01 sits well below that,
    // leaving room for level changes from mixing to stereo and from lossy coding.
    QVERIFY2(energy / last->nb_samples > 0.01, qPrintable(QString::number(energy / last->nb_samples)));
    FreeAll(decoded);
}

void TestMediaEncoders::audioUnsupportedRate()
{
    KRAudioEncoder encoder;
    AudioSink sink;
    encoder.SetChannels(2);
    encoder.SetSampleRate(22000);
    encoder.SetSampleFormat(AV_SAMPLE_FMT_S16);
    encoder.SetCallback(&sink);
    // Each frame already holds 1024 samples, enough for a full AAC frame. Repeating the call shows
    // that one failure does not let a later call succeed.
    for (int i = 0; i < 10; ++i) {
        AVFrame* frame = MakeSineFrame(AV_SAMPLE_FMT_S16, 2, 22000, 1024, i * 1024);
        // FFmpeg 5.1 refuses to open AAC at a rate outside its table, so the call fails too.
        QVERIFY(!encoder.Encode(frame));
        av_frame_free(&frame);
    }
    QVERIFY(sink.frames.isEmpty());
}

namespace {

// Keeps a copy of the bytes of each picture, but just the size of the latest one in width and
// height.
struct PictureCollector : KRVideoDecoderCallback {
    QList<QByteArray> pictures;
    int width = 0;
    int height = 0;
    void OnDecodeFinished(unsigned char* data, int size, int w, int h) override
    {
        pictures.append(QByteArray(reinterpret_cast<const char*>(data), size));
        width = w;
        height = h;
    }
};

// Joins the decoded pieces into one run of samples, so the checks do not depend on how the decoder
// divides its output.
struct PcmCollector : KRAudioDecoderCallback {
    QByteArray pcm;
    void OnDecodeFinished(unsigned char* data, int size) override
    {
        pcm.append(reinterpret_cast<const char*>(data), size);
    }
};

// Wraps the bytes in a packet that lives for the length of the decode call. av_new_packet
// allocates the padding libavcodec needs behind the data, which is why the bytes are copied
// instead of pointed to.
bool FeedPacket(const QByteArray& bytes, const std::function<bool(AVPacket*)>& decode)
{
    AVPacket* packet = av_packet_alloc();
    av_new_packet(packet, bytes.size());
    memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
    const bool ok = decode(packet);
    av_packet_free(&packet);
    return ok;
}

} // namespace

void TestMediaEncoders::roundTripWithLibraryDecoders()
{
    // Video: a 2560x1440 red screen comes back as 1920x1080 packed YUV 4:2:0.
    KRVideoEncoder videoEncoder;
    VideoSink videoSink;
    videoSink.encoder = &videoEncoder;
    videoEncoder.SetCallback(&videoSink);
    // Hardware is asked for here, so the round trip also holds for whatever encoder Init settles
    // on.
    QVERIFY(videoEncoder.Init(2560, 1440, 1920, 1080, 30, AV_PIX_FMT_BGRA, true));
    AVFrame* red = MakeBgraFrame(2560, 1440, 0, 0, 255);
    for (int i = 0; i < 5; ++i)
        QVERIFY(videoEncoder.Encode(red));
    av_frame_free(&red);

    KRVideoDecoder videoDecoder;
    PictureCollector pictures;
    videoDecoder.SetCallback(&pictures);
    for (const QByteArray& packet : videoSink.packets)
        QVERIFY(FeedPacket(packet, [&](AVPacket* p) { return videoDecoder.Decode(p); }));
    QCOMPARE(pictures.pictures.size(), 5);
    QCOMPARE(pictures.width, 1920);
    QCOMPARE(pictures.height, 1080);
    const QByteArray& picture = pictures.pictures.last();
    // Y takes 1920 * 1080 bytes and U and V a quarter of that each: 3110400 in all, with no
    // padding between rows.
    QCOMPARE(picture.size(), 1920 * 1080 * 3 / 2);
    // Studio-range red: Y near 81, V (last plane) near 240.
    QVERIFY(qAbs(int(uint8_t(picture.at(540 * 1920 + 960))) - 81) < 10);
    QVERIFY(int(uint8_t(picture.at(picture.size() - 1))) > 220);

    // Sound: 48 kHz stereo AAC comes back as 44.1 kHz 16-bit stereo with the tone in it.
    KRAudioEncoder audioEncoder;
    AudioSink audioSink;
    audioEncoder.SetChannels(2);
    audioEncoder.SetSampleRate(48000);
    audioEncoder.SetSampleFormat(AV_SAMPLE_FMT_S16);
    audioEncoder.SetCallback(&audioSink);
    for (int i = 0; i < 50; ++i) {
        AVFrame* frame = MakeSineFrame(AV_SAMPLE_FMT_S16, 2, 48000, 960, int64_t(i) * 960);
        QVERIFY(audioEncoder.Encode(frame));
        av_frame_free(&frame);
    }
    // 50 * 960 = 48000 samples fill 46 whole frames; up to six may be missing through codec delay.
    QVERIFY(audioSink.frames.size() >= 40);

    KRAudioDecoder audioDecoder;
    PcmCollector pcm;
    audioDecoder.SetCallback(&pcm);
    for (const QByteArray& frame : audioSink.frames)
        QVERIFY(FeedPacket(frame, [&](AVPacket* p) { return audioDecoder.Decode(p); }));
    // Each AAC frame holds 1024 samples, resampling scales them by 44100 / 48000, and a 16-bit
    // stereo sample takes 4 bytes. For 46 frames that is 43276 * 4 = 173104. The cast to qint64
    // comes first because the product exceeds 32 bits from 48 frames on.
    const qint64 expectedBytes = qint64(audioSink.frames.size()) * 1024 * 44100 / 48000 * 4;
    // The total may be off by less than 1024 stereo samples, which allows for delay in the decoder
    // and resampler.
    QVERIFY2(qAbs(pcm.pcm.size() - expectedBytes) < 4 * 1024,
             qPrintable(QString("%1 bytes, about %2 expected").arg(pcm.pcm.size()).arg(expectedBytes)));
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.pcm.constData());
    const int count = int(pcm.pcm.size() / 2);
    double energy = 0;
    // Measuring starts halfway, so silence or build-up at the start does not lower the result.
    for (int i = count / 2; i < count; ++i)
        energy += double(samples[i]) * samples[i];
    // The limit is a root mean square of 1000. The tone that went in has about 11600, so silence
    // fails while a moderate change of level passes.
    QVERIFY(energy / (count - count / 2) > 1000.0 * 1000.0);
}

QTEST_GUILESS_MAIN(TestMediaEncoders)
#include "tst_media_encoders.moc"

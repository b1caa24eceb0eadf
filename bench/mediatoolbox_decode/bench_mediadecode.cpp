// The box's stream path at steady state, from chunks to the picture callback through
// KRRawStreamDecode, beside bare libavcodec decoding the same 1080p H.264 stream, one decoding
// thread each. Both pipelines stay open across passes over the stream, as a live stream does.
// A second stream has four slices per picture and goes to KRRawStreamDecode cut into frames of
// one NAL unit each (parameter sets and each slice apart), to bare libavcodec whole.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <vector>

#include "AsyncQueue.h"
#include "DecodeTestSupport.h"
#include "KRRawStreamDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

namespace {

constexpr int kFrames = 120;
constexpr int kPoolChunks = 512;  // about a dozen 1080p frames in flight, as a network-paced source
QList<QByteArray> g_units;        // access units of the stream
QList<QByteArray> g_slicedUnits;  // access units of the stream with four slices per picture
QList<QByteArray> g_slicedFrames; // the same, one NAL unit per stream frame

bool MakeStream(const QString& path, bool sliced)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=1920x1080:rate=30", "-frames:v", QString::number(kFrames), "-c:v",
                            "libx264", "-preset", "veryfast", "-bf", "0", "-g", "60", "-b:v", "6M", "-pix_fmt",
                            "yuv420p", "-x264-params", sliced ? "slices=4" : "slices=1", "-f", "h264", path});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// Optional: with --pin=N both decoding threads run on processor N, so that they meet the same
// neighbours on a shared machine.
int g_pinCpu = -1;

void PinCurrentThread()
{
    if (g_pinCpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(g_pinCpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

class PictureCounter : public KRRawStreamDecodeCallback {
public:
    void OnReceivePCMData(unsigned char*, int) override {}
    void OnReceiveYUVData(unsigned char* data, int size, int, int) override
    {
        benchmark::DoNotOptimize(data[size - 1]);
        if (!pinned) {
            PinCurrentThread();
            pinned = true;
        }
        cpuSeconds.store(ThreadCpuSeconds(), std::memory_order_relaxed);
        pictures.fetch_add(1, std::memory_order_release);
    }
    void OnReceiveAudioPacket(AVPacket*) override {}
    void OnReceiveVideoPacket(AVPacket*) override {}
    std::atomic<int> pictures{0};
    std::atomic<double> cpuSeconds{0};
    bool pinned = false;
};

// The owner's side of a live display: chunk pool, queues and the decoder thread.
class RawPipeline {
public:
    // frames: the stream frames of one pass; pictures: the pictures they make.
    RawPipeline(const QList<QByteArray>& frames, int pictures)
        : m_frames(frames), m_pictures(pictures), m_work(4096), m_free(4096)
    {
        for (int i = 0; i < kPoolChunks; ++i)
            m_free.Push(static_cast<_PDU*>(malloc(sizeof(_PDU))));
        m_heapBefore = HeapInUse();
        m_decoder.SetCallback(&m_counter);
        m_decoder.SetAsyncQueue(&m_work, &m_free);
        m_decoder.start(QThread::InheritPriority);
        Pass();  // warm-up: decoder opened, buffers at their size
    }
    ~RawPipeline()
    {
        m_decoder.requestInterruption();
        m_decoder.quit();
        m_decoder.wait();
        while (_PDU* c = m_work.TryPop())
            free(c);
        while (_PDU* c = m_free.TryPop())
            free(c);
    }
    // Sends the stream once and waits for its pictures; returns wall seconds, fills the decoder
    // thread's processor seconds.
    double Pass(double* cpuSeconds = nullptr)
    {
        const double cpuBefore = m_counter.cpuSeconds.load();
        const auto start = std::chrono::steady_clock::now();
        for (const QByteArray& frame : m_frames)
            SendFrame(frame);
        // A picture cut into frames is handed on when the next begins until the decoder knows how
        // the stream cuts them: the very first pass may leave its last picture inside.
        m_expected += m_expected == 0 ? m_pictures - 1 : m_pictures;
        while (m_counter.pictures.load(std::memory_order_acquire) < m_expected)
            QThread::usleep(200);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cpuSeconds)
            *cpuSeconds = m_counter.cpuSeconds.load() - cpuBefore;
        return seconds;
    }
    double HeapMegabytes() const { return double(HeapInUse() - m_heapBefore) / (1024.0 * 1024.0); }

private:
    // The producer as the live display: take a free chunk, copy the message behind its length,
    // push; with no free chunk it waits instead of dropping, so that every frame counts.
    void SendFrame(const QByteArray& unit)
    {
        ++m_frameId;
        for (int offset = 0; offset < unit.size(); offset += 1584) {
            const int piece = std::min(1584, unit.size() - offset);
            _PDU* chunk = nullptr;
            while (!(chunk = m_free.TryPop()))
                QThread::usleep(1000);  // the decoder is a dozen frames behind: plenty of time
            const uint32_t header[4] = {1, m_frameId, uint32_t(offset), uint32_t(unit.size())};
            chunk->length = int16_t(16 + piece);
            std::memcpy(chunk->data, header, 16);  // little-endian host
            std::memcpy(chunk->data + 16, unit.constData() + offset, size_t(piece));
            if (!m_work.Push(chunk))
                free(chunk);
        }
    }

    const QList<QByteArray>& m_frames;
    const int m_pictures;
    AsyncQueue<_PDU*> m_work;
    AsyncQueue<_PDU*> m_free;
    PictureCounter m_counter;
    KRRawStreamDecode m_decoder;
    size_t m_heapBefore = 0;
    uint32_t m_frameId = 0;
    int m_expected = 0;
};

// The same stream with bare libavcodec: its parser cuts the bytes into packets, one decoder
// thread (as KRVideoDecoder's context) decodes them. With packed, each picture is also copied
// into one packed 4:2:0 buffer, the form in which the picture callback hands it on.
class BarePipeline {
public:
    BarePipeline(const QList<QByteArray>& units, bool packed) : m_units(units), m_packed(packed)
    {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        m_context = avcodec_alloc_context3(codec);
        m_context->thread_count = 1;
        avcodec_open2(m_context, codec, nullptr);
        m_parser = av_parser_init(AV_CODEC_ID_H264);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        m_picture.resize(size_t(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, 1920, 1080, 1)));
        Pass();
    }
    ~BarePipeline()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        av_parser_close(m_parser);
        avcodec_free_context(&m_context);
    }
    // One pass on a thread of its own, as the decoder thread of the other pipeline.
    double PassOnThread(double* cpuSeconds = nullptr)
    {
        double seconds = 0;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            PinCurrentThread();
            seconds = Pass(cpuSeconds);
        }));
        thread->start();
        thread->wait();
        return seconds;
    }

    double Pass(double* cpuSeconds = nullptr)
    {
        const double cpuBefore = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (const QByteArray& unit : m_units) {
            const auto* data = reinterpret_cast<const uint8_t*>(unit.constData());
            int size = unit.size();
            while (size > 0) {
                uint8_t* out = nullptr;
                int outSize = 0;
                const int used = av_parser_parse2(m_parser, m_context, &out, &outSize, data, size, AV_NOPTS_VALUE,
                                                  AV_NOPTS_VALUE, 0);
                data += used;
                size -= used;
                if (outSize <= 0)
                    continue;
                m_packet->data = out;
                m_packet->size = outSize;
                avcodec_send_packet(m_context, m_packet);
                while (avcodec_receive_frame(m_context, m_frame) == 0) {
                    if (m_packed)
                        av_image_copy_to_buffer(m_picture.data(), int(m_picture.size()), m_frame->data,
                                                m_frame->linesize, AV_PIX_FMT_YUV420P, m_frame->width,
                                                m_frame->height, 1);
                    benchmark::DoNotOptimize(m_frame->data[0][0]);
                    benchmark::DoNotOptimize(m_picture.data());
                }
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cpuSeconds)
            *cpuSeconds = ThreadCpuSeconds() - cpuBefore;
        return seconds;
    }

private:
    const QList<QByteArray>& m_units;
    bool m_packed;
    AVCodecContext* m_context = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<uint8_t> m_picture;
};

void BM_KRRawStreamDecode(benchmark::State& state)
{
    RawPipeline pipeline(g_units, g_units.size());
    for (auto _ : state)
        state.SetIterationTime(pipeline.Pass());
    state.counters["fps"] = benchmark::Counter(double(g_units.size()) * state.iterations(),
                                               benchmark::Counter::kIsRate);
    state.counters["heap_MB"] = pipeline.HeapMegabytes();
}

void BM_BareLibavcodec(benchmark::State& state)
{
    BarePipeline pipeline(g_units, state.range(0) != 0);
    for (auto _ : state)
        state.SetIterationTime(pipeline.PassOnThread());
    state.counters["fps"] = benchmark::Counter(double(g_units.size()) * state.iterations(),
                                               benchmark::Counter::kIsRate);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The pipelines in turn, pass by pass, so that they see the same machine load; the ratios of
// frame rates (KRRawStreamDecode / bare, by wall clock and by the decoding thread's processor
// time) are the medians over the rounds. Bare libavcodec runs each pass on a thread of its own,
// like the decoder thread. With sliced, the stream of four slices per picture, cut into one NAL
// unit per frame for KRRawStreamDecode.
void BM_RatioInterleaved(benchmark::State& state)
{
    const bool sliced = state.range(0) != 0;
    const QList<QByteArray>& units = sliced ? g_slicedUnits : g_units;
    RawPipeline raw(sliced ? g_slicedFrames : g_units, units.size());
    const double rawHeap = raw.HeapMegabytes();
    BarePipeline packed(units, true);
    BarePipeline decodeOnly(units, false);
    std::vector<double> wallPacked, wallDecodeOnly, cpuPacked, cpuDecodeOnly;
    for (auto _ : state) {
        double rawCpu = 0, packedCpu = 0, decodeOnlyCpu = 0;
        const double decodeOnlyWall = decodeOnly.PassOnThread(&decodeOnlyCpu);
        const double rawWall = raw.Pass(&rawCpu);
        const double packedWall = packed.PassOnThread(&packedCpu);
        wallPacked.push_back(packedWall / rawWall);
        wallDecodeOnly.push_back(decodeOnlyWall / rawWall);
        cpuPacked.push_back(packedCpu / rawCpu);
        cpuDecodeOnly.push_back(decodeOnlyCpu / rawCpu);
        state.SetIterationTime(rawWall + packedWall + decodeOnlyWall);
    }
    state.counters["fps_ratio_vs_packed"] = Median(wallPacked);
    state.counters["fps_ratio_vs_decode_only"] = Median(wallDecodeOnly);
    state.counters["cpu_ratio_vs_packed"] = Median(cpuPacked);
    state.counters["cpu_ratio_vs_decode_only"] = Median(cpuDecodeOnly);
    state.counters["heap_MB"] = rawHeap;
}

BENCHMARK(BM_KRRawStreamDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_BareLibavcodec)->ArgName("packed")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK(BM_RatioInterleaved)->ArgName("sliced")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(21);

}  // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir dir;
    for (bool sliced : {false, true}) {
        const QString path = dir.filePath(sliced ? "sliced1080p.h264" : "stream1080p.h264");
        if (!dir.isValid() || !MakeStream(path, sliced)) {
            std::fprintf(stderr, "cannot make the test stream with the ffmpeg command\n");
            return 1;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        (sliced ? g_slicedUnits : g_units) = DecodeTest::SplitAccessUnits(file.readAll());
    }
    for (const QByteArray& unit : g_slicedUnits)
        g_slicedFrames += DecodeTest::SplitNalUnits(unit);
    std::printf("streams: %d access units, 1920x1080; sliced: %d access units in %d frames\n", g_units.size(),
                g_slicedUnits.size(), g_slicedFrames.size());

    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pin=", 6) == 0) {
            g_pinCpu = std::atoi(argv[i] + 6);
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

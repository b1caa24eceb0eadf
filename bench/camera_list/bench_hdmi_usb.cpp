// The capture preview's stream path at 1080p: the simulated box's capture input (its stream
// source under stream type 3) cut into chunks, taken by the preview's intake, passed through the
// two chunk queues to the decoder thread and out as picture signals on the GUI thread. Beside
// it, bare libavcodec decodes the same frames with the same copy-out. Reported: frames per
// second of both and their ratio, CPU time per frame, and the chunk buffers allocated once the
// path is warm.
//
// The ratio is taken from BM_Interleaved, which alternates the two in rounds of one loop of the
// stream each, so that both see the same load of a shared machine; the separate runs show the
// figures of each alone.
//
//   bench_hdmi_usb [google benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QtEndian>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include "BoxStreamSource.h"
#include "HDMIUSBWidget.h"
#include "HDMIUSBWidgetController.h"
#include "LiveStreamPipeline.h"
#include "ShowManager.h"

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kSteps = 4 * kFps;  // two key-frame intervals, replayed in a loop
constexpr int kVideoType = 3;
constexpr int kInFlight = 4;      // frames fed ahead of the decoder (a live source is not faster)
constexpr int kWarmLoops = 3;
constexpr int kRounds = 21;       // of BM_Interleaved, one loop of the stream each way

std::vector<std::vector<QByteArray>> g_frames;  // the type-3 chunks of each frame

struct Result {
    double ratio = 0;        // path frame rate / bare frame rate
    double pathFps = 0;
    double bareFps = 0;
    double pathCpuMs = 0;    // CPU time of the whole process per frame (both threads)
    double bareCpuMs = 0;
    long long steadyAllocations = -1;
};
Result g_result;

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void Encode() {
    BoxStreamSource source(kWidth, kHeight, kFps, kVideoType, 4);
    for (int i = 0; i < kSteps; ++i) {
        std::vector<QByteArray> chunks;
        for (const QByteArray& m : source.Next())
            if (qFromLittleEndian<qint32>(m.constData()) == kVideoType) chunks.push_back(m);
        g_frames.push_back(chunks);
    }
}

// The preview's path, fed frame by frame with at most kInFlight frames ahead of the decoder.
class Path {
public:
    Path() : m_controller(false) {
        m_controller.Widget()->show();  // pictures are handed out only while the view is on screen
        // The path ends at the picture signal: the view's painting is not part of it.
        QObject::disconnect(&m_controller, &HDMIUSBWidgetController::recvYUVData, m_controller.View(), nullptr);
        QCoreApplication::processEvents();
        m_controller.StartDecode();
        QObject::connect(&m_controller, &HDMIUSBWidgetController::recvYUVData,
                         [this](QByteArray, int, int) { ++pictures; });
        m_path = m_controller.StreamPipeline();
        // Warm up: whole loops, so that every buffer the path needs exists (how many chunks wait
        // at once varies a little with the timing of the two threads).
        Run(kWarmLoops * kSteps);
        m_warmAllocations = m_path->GetStats().buffersAllocated;
    }
    ~Path() { m_controller.StopDecode(); }

    // Feeds n frames and waits until all of them are decoded.
    void Run(int n) {
        for (int i = 0; i < n; ++i) Step();
        Drain(0);
    }
    void Step() {
        Feed(m_fed++);
        Drain(kInFlight);
    }
    void Drain(qint64 ahead) {
        // Sleeps in the event loop until the next picture is handed over: the GUI thread does
        // not spin beside the decoder.
        while (m_fed - m_path->GetStats().picturesDecoded > ahead)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    qint64 Fed() const { return m_fed; }
    long long AllocatedSinceWarm() const { return m_path->GetStats().buffersAllocated - m_warmAllocations; }
    LiveStreamPipeline::Stats Stats() const { return m_path->GetStats(); }
    qint64 pictures = 0;

private:
    // The frame's chunks with the frame id of replay n.
    void Feed(qint64 n) {
        const qint32 id = qint32(n);
        for (QByteArray m : g_frames[size_t(n % kSteps)]) {
            qToLittleEndian<qint32>(id, m.data() + 4);
            m_controller.OnCallApiDidSuccess(m_controller.GetShowManager(), m.constData(), unsigned(m.size()));
        }
    }

    HDMIUSBWidgetController m_controller;
    LiveStreamPipeline* m_path = nullptr;
    qint64 m_fed = 0;
    qint64 m_warmAllocations = 0;
};

// Bare libavcodec on the same frames, with the same copy-out into one packed picture.
class Bare {
public:
    Bare() {
        for (const auto& chunks : g_frames) {
            QByteArray f;
            for (const QByteArray& m : chunks) f.append(m.mid(16));
            m_frames.push_back(f);
        }
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        m_ctx = avcodec_alloc_context3(codec);
        avcodec_open2(m_ctx, codec, nullptr);
        m_out.resize(size_t(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, kWidth, kHeight, 1)));
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    ~Bare() {
        avcodec_free_context(&m_ctx);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
    }
    void Step() {
        const QByteArray& f = m_frames[m_next++ % m_frames.size()];
        av_new_packet(m_packet, f.size());
        memcpy(m_packet->data, f.constData(), size_t(f.size()));
        avcodec_send_packet(m_ctx, m_packet);
        av_packet_unref(m_packet);
        while (avcodec_receive_frame(m_ctx, m_frame) == 0) {
            av_image_copy_to_buffer(m_out.data(), int(m_out.size()), m_frame->data, m_frame->linesize,
                                    AV_PIX_FMT_YUV420P, m_frame->width, m_frame->height, 1);
            av_frame_unref(m_frame);
        }
    }
    void Run(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

private:
    std::vector<QByteArray> m_frames;
    size_t m_next = 0;
    AVCodecContext* m_ctx = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<uint8_t> m_out;
};

void BM_PreviewPath1080p(benchmark::State& state) {
    Path path;
    const qint64 fedBefore = path.Fed();
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) path.Step();
    path.Drain(0);
    QCoreApplication::processEvents();
    const auto stats = path.Stats();
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_ms_per_frame"] = (ProcessCpuMs() - cpuBefore) / double(path.Fed() - fedBefore);
    state.counters["buffers_allocated_warm"] = double(path.AllocatedSinceWarm());
    state.counters["pictures_signalled"] = double(path.pictures);
    state.counters["pictures_copied"] = double(stats.picturesCopied);

    state.counters["chunks_dropped"] = double(stats.chunksDropped);
}
BENCHMARK(BM_PreviewPath1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_BareDecode1080p(benchmark::State& state) {
    Bare bare;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) bare.Step();
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_ms_per_frame"] = (ProcessCpuMs() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_BareDecode1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Both in alternating rounds of one loop of the stream; the ratio is the median of the rounds'.
void BM_Interleaved(benchmark::State& state) {
    Path path;
    Bare bare;
    bare.Run(kSteps);  // warm as well
    std::vector<double> ratios;
    double pathMs = 0, bareMs = 0, pathCpu = 0, bareCpu = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        double cpu = ProcessCpuMs();
        clock.start();
        path.Run(kSteps);
        const double p = clock.nsecsElapsed() / 1e6;
        pathCpu += ProcessCpuMs() - cpu;
        cpu = ProcessCpuMs();
        clock.start();
        bare.Run(kSteps);
        const double b = clock.nsecsElapsed() / 1e6;
        bareCpu += ProcessCpuMs() - cpu;
        pathMs += p;
        bareMs += b;
        ratios.push_back(b / p);
    }
    std::sort(ratios.begin(), ratios.end());
    const double frames = double(state.iterations()) * kSteps;
    g_result.ratio = ratios[ratios.size() / 2];
    g_result.pathFps = frames * 1000.0 / pathMs;
    g_result.bareFps = frames * 1000.0 / bareMs;
    g_result.pathCpuMs = pathCpu / frames;
    g_result.bareCpuMs = bareCpu / frames;
    g_result.steadyAllocations = path.AllocatedSinceWarm();
    state.counters["ratio_median"] = g_result.ratio;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
    state.counters["path_fps"] = g_result.pathFps;
    state.counters["bare_fps"] = g_result.bareFps;
    state.counters["path_cpu_ms"] = g_result.pathCpuMs;
    state.counters["bare_cpu_ms"] = g_result.bareCpuMs;
    state.counters["buffers_allocated_warm"] = double(g_result.steadyAllocations);
}
BENCHMARK(BM_Interleaved)->Iterations(kRounds)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Encode();
    size_t chunks = 0, most = 0;
    for (const auto& f : g_frames) {
        chunks += f.size();
        most = std::max(most, f.size());
    }
    printf("%zu frames of 1080p, %.1f chunks a frame on average, %zu at most\n", g_frames.size(),
           double(chunks) / double(g_frames.size()), most);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_result.ratio > 0) {
        printf("\ncapture preview path, 1080p, %d alternating rounds of %d frames: path %.1f frames/s, bare libavcodec "
               "%.1f frames/s; ratio %.3f (median of the rounds; goal >= 0.97)\n",
               kRounds, kSteps, g_result.pathFps, g_result.bareFps, g_result.ratio);
        printf("CPU time per frame (all threads): path %.3f ms, bare %.3f ms\n", g_result.pathCpuMs, g_result.bareCpuMs);
        printf("chunk buffers allocated after the warm-up loop: %lld (goal 0)\n", g_result.steadyAllocations);
    }
    return 0;
}

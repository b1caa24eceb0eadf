// The capture preview's stream path at 1080p: the simulated box's capture input (its stream
// source under stream type 3) cut into chunks, taken by the preview's intake, passed through the
// two chunk queues to the decoder thread and out as picture signals on the GUI thread. Beside
// it, bare libavcodec decodes the same frames with the same copy-out. Reported: frames per
// second of both and their ratio, and the chunk buffers allocated once the path is warm.
//
//   bench_hdmi_usb [google benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThread>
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

std::vector<std::vector<QByteArray>> g_frames;  // the type-3 chunks of each frame
double g_pathCpuMs = 0;  // CPU time of the whole process per frame (both threads)
double g_bareCpuMs = 0;

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
double g_pathFps = 0;
double g_bareFps = 0;
long long g_steadyAllocations = -1;

void Encode() {
    BoxStreamSource source(kWidth, kHeight, kFps, kVideoType, 4);
    for (int i = 0; i < kSteps; ++i) {
        std::vector<QByteArray> chunks;
        for (const QByteArray& m : source.Next())
            if (qFromLittleEndian<qint32>(m.constData()) == kVideoType) chunks.push_back(m);
        g_frames.push_back(chunks);
    }
}

// The frame's chunks with the frame id of replay n.
void Feed(HDMIUSBWidgetController& c, qint64 n) {
    const qint32 id = qint32(n);
    for (QByteArray m : g_frames[size_t(n % kSteps)]) {
        qToLittleEndian<qint32>(id, m.data() + 4);
        c.OnCallApiDidSuccess(c.GetShowManager(), m.constData(), unsigned(m.size()));
    }
}

void BM_PreviewPath1080p(benchmark::State& state) {
    HDMIUSBWidgetController controller(false);
    controller.Widget()->show();  // pictures are handed out only while the view is on screen
    // The path ends at the picture signal: the view's painting is not part of it.
    QObject::disconnect(&controller, &HDMIUSBWidgetController::recvYUVData, controller.View(), nullptr);
    QCoreApplication::processEvents();
    controller.StartDecode();
    qint64 pictures = 0;
    QObject::connect(&controller, &HDMIUSBWidgetController::recvYUVData, [&pictures](QByteArray, int, int) { ++pictures; });
    LiveStreamPipeline* path = controller.StreamPipeline();
    qint64 fed = 0;
    auto drain = [&](qint64 ahead) {
        // Sleeps in the event loop until the next picture is handed over: the GUI thread does
        // not spin beside the decoder.
        while (fed - path->GetStats().picturesDecoded > ahead)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // Warm up: one whole loop, so that every buffer the path needs exists.
    for (int i = 0; i < kSteps; ++i) {
        Feed(controller, fed++);
        drain(kInFlight);
    }
    drain(0);
    const qint64 warmAllocations = path->GetStats().buffersAllocated;
    const qint64 fedBefore = fed;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        Feed(controller, fed++);
        drain(kInFlight);
    }
    drain(0);
    g_pathCpuMs = (ProcessCpuMs() - cpuBefore) / double(fed - fedBefore);
    state.counters["cpu_ms_per_frame"] = g_pathCpuMs;
    QCoreApplication::processEvents();
    const auto stats = path->GetStats();
    state.SetItemsProcessed(state.iterations());
    state.counters["buffers_allocated_warm"] = double(stats.buffersAllocated - warmAllocations);
    state.counters["pictures_signalled"] = double(pictures);
    state.counters["chunks_dropped"] = double(stats.chunksDropped);
    g_steadyAllocations = stats.buffersAllocated - warmAllocations;
    controller.StopDecode();
}
BENCHMARK(BM_PreviewPath1080p)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// Bare libavcodec on the same frames, with the same copy-out into one packed picture.
void BM_BareDecode1080p(benchmark::State& state) {
    std::vector<QByteArray> frames;
    for (const auto& chunks : g_frames) {
        QByteArray f;
        for (const QByteArray& m : chunks) f.append(m.mid(16));
        frames.push_back(f);
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_open2(ctx, codec, nullptr);
    std::vector<uint8_t> out(size_t(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, kWidth, kHeight, 1)));
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    size_t i = 0;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        const QByteArray& f = frames[i++ % frames.size()];
        av_new_packet(packet, f.size());
        memcpy(packet->data, f.constData(), size_t(f.size()));
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(ctx, frame) == 0) {
            av_image_copy_to_buffer(out.data(), int(out.size()), frame->data, frame->linesize, AV_PIX_FMT_YUV420P,
                                    frame->width, frame->height, 1);
            av_frame_unref(frame);
        }
    }
    state.SetItemsProcessed(state.iterations());
    g_bareCpuMs = (ProcessCpuMs() - cpuBefore) / double(state.iterations());
    state.counters["cpu_ms_per_frame"] = g_bareCpuMs;
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&packet);
}
BENCHMARK(BM_BareDecode1080p)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// Keeps the frame rates of both runs for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const auto it = r.counters.find("items_per_second");
            if (it == r.counters.end()) continue;
            if (r.benchmark_name().find("PreviewPath") != std::string::npos) g_pathFps = it->second;
            if (r.benchmark_name().find("BareDecode") != std::string::npos) g_bareFps = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_pathFps > 0 && g_bareFps > 0) {
        printf("\ncapture preview path, 1080p: %.1f frames/s; bare libavcodec %.1f frames/s; ratio %.3f (goal >= 0.97)\n",
               g_pathFps, g_bareFps, g_pathFps / g_bareFps);
        printf("CPU time per frame (all threads): path %.3f ms, bare %.3f ms; ratio %.3f\n", g_pathCpuMs, g_bareCpuMs,
               g_bareCpuMs / g_pathCpuMs);
        printf("chunk buffers allocated after the warm-up loop: %lld (goal 0)\n", g_steadyAllocations);
    }
    return 0;
}

// The camera picture through CameraPosWidgetController beside bare FFmpeg (libavformat and
// libavcodec, the same RTSP options) on the same 1080p mount of the RTSP test server: time to the
// first picture (bare FFmpeg split into setting up the session and reading the stream
// information, with the camera window's demuxer options alone and with the program's probing
// limits added), pictures per second, and the latency from each picture's send stamp (painted by
// the server when the picture entered its encoder) to the picture on the GUI thread (controller)
// or out of the decoder (bare FFmpeg), p50 and p99.
//
//   bench_camera [google benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include "TestNet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "LiveDisplayLogin.h"
#include "BoxCameras.h"
#include "BoxSimulator.h"
#include "CameraPosWidgetController.h"
#include "KRRtspStreamDecode.h"
#include "OVManager.h"
#include "RtspTestServer.h"
#include "YUVRenderWidget.h"

namespace {
constexpr int kWarmSeconds = 3;      // after the first picture: the backlog of the connection drains
constexpr int kSeconds = 10;         // counted after the warm-up
constexpr int kOpenLimitMs = 30000;  // to the first picture
constexpr int kFps = 15;             // the server's frame rate
const char kUser[] = "teacher";
const char kPassword[] = "bench";
const char kMount[] = "cam1";  // 1080p; "cam1_SUB" beside it is the small stream

RtspTestServer* g_server = nullptr;

struct Figures {
    double firstMs = -1;
    double fps = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int stamped = 0;
    double openMs = 0;   // bare: the session set up (avformat_open_input)
    double probeMs = 0;  // bare: avformat_find_stream_info
};
Figures g_controller, g_bare, g_bareLimited;

void Percentiles(std::vector<double> ms, Figures* f) {
    f->stamped = int(ms.size());
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, size_t(std::ceil(q * double(ms.size()))) - 1)]; };
    f->p50Ms = at(0.50);
    f->p99Ms = at(0.99);
}

// Runs the GUI thread's event loop (without spinning) until done() holds; looked at every 5 ms.
template <typename Done>
void RunUntil(Done done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(5);
    if (!done()) loop.exec();
}

void Report(benchmark::State& state, const Figures& f) {
    state.counters["first_ms"] = f.firstMs;
    state.counters["fps"] = f.fps;
    state.counters["p50_ms"] = f.p50Ms;
    state.counters["p99_ms"] = f.p99Ms;
    state.counters["stamped"] = f.stamped;
}

void BM_Controller(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CameraPosWidgetController ctrl(true);
        ctrl.SetMode(CameraPosWidget::WIDGET_PREVIEW);
        YUVRenderWidget* picture = nullptr;
        std::vector<double> latencies;
        bool counting = false;
        QObject guiThread;  // the pictures are looked at where the view takes them
        QObject::connect(&ctrl, &CameraPosWidgetController::recvYUVData, &guiThread,
                         [&](QByteArray data, int w, int h) {
                             quint32 stamp = 0;
                             if (counting && rtsp_stamp::Read(reinterpret_cast<const uchar*>(data.constData()), w, w, h, &stamp))
                                 latencies.push_back(rtsp_stamp::AgeUs(stamp) / 1000.0);
                         },
                         Qt::QueuedConnection);
        ctrl.LoadDeviceInfo(1);
        ctrl.ShowWindow();
        picture = ctrl.View()->PreviewWidget();
        RunUntil([&] { return picture->FramesShown() > 0 || clock.elapsed() >= kOpenLimitMs; });
        Figures f;
        f.firstMs = picture->FramesShown() ? clock.elapsed() : -1;
        QElapsedTimer run;
        run.start();
        RunUntil([&] { return run.elapsed() >= kWarmSeconds * 1000; });
        const int start = picture->FramesShown();
        counting = true;
        run.start();
        RunUntil([&] { return run.elapsed() >= kSeconds * 1000; });
        f.fps = (picture->FramesShown() - start) * 1000.0 / run.elapsed();
        counting = false;
        Percentiles(latencies, &f);
        Report(state, f);
        g_controller = f;
    }
}

// Bare FFmpeg; range(0) 1 adds the program's probing limits to the demuxer options.
void BM_BareFFmpeg(benchmark::State& state) {
    const bool limits = state.range(0) == 1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        AVDictionary* options = nullptr;
        av_dict_set(&options, "buffer_size", "1024000", 0);
        av_dict_set(&options, "max_delay", "500000", 0);
        av_dict_set(&options, "timeout", "2000000", 0);
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
        if (limits) {
            av_dict_set(&options, "fpsprobesize", "0", 0);
            av_dict_set(&options, "analyzeduration", QByteArray::number(KRRtspStreamDecode::kProbeDurationUs).constData(), 0);
            av_dict_set(&options, "probesize", QByteArray::number(KRRtspStreamDecode::kProbeBytes).constData(), 0);
        }
        AVFormatContext* format = nullptr;
        const QByteArray url =
            QStringLiteral("rtsp://%1:%2@127.0.0.1:%3/%4").arg(kUser, kPassword).arg(g_server->port).arg(kMount).toUtf8();
        if (avformat_open_input(&format, url.constData(), nullptr, &options) < 0) {
            av_dict_free(&options);
            state.SkipWithError("cannot open");
            return;
        }
        av_dict_free(&options);
        const double openedMs = clock.nsecsElapsed() / 1e6;
        avformat_find_stream_info(format, nullptr);
        const double probedMs = clock.nsecsElapsed() / 1e6;
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[index]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        Figures f;
        std::vector<double> latencies;
        int frames = 0;
        bool warm = true;
        QElapsedTimer run;
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) {
                while (avcodec_receive_frame(context, frame) >= 0) {
                    if (f.firstMs < 0) {
                        f.firstMs = clock.elapsed();
                        run.start();
                        continue;
                    }
                    if (warm) {
                        if (run.elapsed() < kWarmSeconds * 1000) continue;
                        warm = false;
                        run.start();
                    }
                    ++frames;
                    quint32 stamp = 0;
                    if (rtsp_stamp::Read(frame->data[0], frame->linesize[0], frame->width, frame->height, &stamp))
                        latencies.push_back(rtsp_stamp::AgeUs(stamp) / 1000.0);
                }
            }
            av_packet_unref(packet);
            if (f.firstMs >= 0 && !warm && run.elapsed() >= kSeconds * 1000) break;
        }
        f.fps = f.firstMs >= 0 ? frames * 1000.0 / run.elapsed() : 0;
        f.openMs = openedMs;
        f.probeMs = probedMs - openedMs;
        Percentiles(latencies, &f);
        Report(state, f);
        state.counters["open_ms"] = f.openMs;
        state.counters["probe_ms"] = f.probeMs;
        (limits ? g_bareLimited : g_bare) = f;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
}
}  // namespace

BENCHMARK(BM_Controller)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareFFmpeg)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/bench_camera_settings.json"));
    RtspTestServer server;
    if (!server.Start({{kMount, kUser, kPassword, 1920, 1080}, {"cam1_SUB", kUser, kPassword, 640, 360}}, kFps))
        return 2;
    g_server = &server;
    BoxSimulator::Options o;
    o.address = testnet::Address(95);
    o.httpPort = 0;
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    SimCamera camera;
    camera.uuid = "bench-cam";
    camera.surfaceId = 1;
    camera.rtspAddress = server.Url(kMount);
    camera.account = kUser;
    camera.password = kPassword;
    SetCamera(&box, camera);
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1920, 1080, 15000)) return 3;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    server.Stop();
    if (g_controller.fps > 0 && g_bare.fps > 0) {
        printf("\n1080p camera at %d frames/s, %d s counted after %d s of warm-up:\n", kFps, kSeconds, kWarmSeconds);
        printf("  controller:  first picture %.0f ms, %.2f frames/s, latency p50 %.1f ms, p99 %.1f ms (%d stamped)\n",
               g_controller.firstMs, g_controller.fps, g_controller.p50Ms, g_controller.p99Ms, g_controller.stamped);
        for (const auto& bare : {std::make_pair("bare FFmpeg, the camera window's demuxer options", &g_bare),
                                 std::make_pair("bare FFmpeg, the same with the program's probing limits", &g_bareLimited)}) {
            const Figures& b = *bare.second;
            printf("  %s:\n    first picture %.0f ms (session set up %.0f ms, stream information %.0f ms), %.2f frames/s, "
                   "latency p50 %.1f ms, p99 %.1f ms (%d stamped)\n",
                   bare.first, b.firstMs, b.openMs, b.probeMs, b.fps, b.p50Ms, b.p99Ms, b.stamped);
        }
        printf("  frame rate ratio %.3f (goal >= 0.97); p99 over bare %+.1f ms (goal <= +5 ms, and p99 <= 200 ms)\n",
               g_controller.fps / g_bare.fps, g_controller.p99Ms - g_bare.p99Ms);
    }
    return 0;
}

// The camera picture through CameraPosWidgetController beside bare FFmpeg (libavformat and
// libavcodec, the same RTSP options) on the same 1080p mount of the RTSP test server.
//
// BM_FirstPicture: time to the first picture, five times each, split into its stages: the session
// set up (avformat_open_input), the stream information (avformat_find_stream_info, where used),
// the first packet, the first key frame's packet, the first decoded picture; for the camera window
// (the box's answer with the camera's address comes first), for the program's decoder thread alone
// (KRRtspStreamDecode), and for bare FFmpeg with the program's demuxer options with and without
// reading the stream information first. Each against an idle camera (the test server builds its
// encoder when the first client asks for the session description; its first picture is a key
// frame) and against a camera that is already streaming to another client (like a camera whose
// encoder always runs: a client waits for its next key frame, one each second here).
//
// BM_Controller, BM_BareFFmpeg: time to the first picture, pictures per second, and the latency
// from each picture's send stamp (painted by the server when the picture entered its encoder) to
// the picture on the GUI thread (controller) or out of the decoder (bare FFmpeg), p50 and p99.
//
//   bench_camera [google benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>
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
constexpr int kFps = 15;             // the server's frame rate (and key frames per second: one)
constexpr int kFirstPictureRuns = 5;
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

// How bare FFmpeg opens the stream.
enum BareMode {
    kWindowOptions,  // the camera window's demuxer options, then the stream information
    kProbeLimits,    // the same with the program's probing limits (how the program opened before)
    kNoStreamInfo,   // the same without reading the stream information (how the program opens now)
};

// Stages of one first picture, in ms from the start; -1 where not reached or not used.
struct Stages {
    double openMs = -1, infoMs = -1, packetMs = -1, keyMs = -1, decodedMs = -1, pictureMs = -1;
};

QByteArray MountUrl() {
    return QStringLiteral("rtsp://%1:%2@127.0.0.1:%3/%4").arg(kUser, kPassword).arg(g_server->port).arg(kMount).toUtf8();
}

// A bare FFmpeg session on the mount with its decoder open; the stages to here are in *stages.
struct BareSession {
    AVFormatContext* format = nullptr;
    AVCodecContext* context = nullptr;
    int index = -1;
    bool Open(BareMode mode, const QElapsedTimer& clock, Stages* stages) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "buffer_size", "1024000", 0);
        av_dict_set(&options, "max_delay", "500000", 0);
        av_dict_set(&options, "timeout", "2000000", 0);
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
        if (mode != kWindowOptions) {
            av_dict_set(&options, "fpsprobesize", "0", 0);
            av_dict_set(&options, "analyzeduration", QByteArray::number(KRRtspStreamDecode::kProbeDurationUs).constData(), 0);
            av_dict_set(&options, "probesize", QByteArray::number(KRRtspStreamDecode::kProbeBytes).constData(), 0);
        }
        const int opened = avformat_open_input(&format, MountUrl().constData(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) return false;
        stages->openMs = clock.nsecsElapsed() / 1e6;
        if (mode != kNoStreamInfo) {
            avformat_find_stream_info(format, nullptr);
            stages->infoMs = clock.nsecsElapsed() / 1e6;
        }
        index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0) return false;
        const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[index]->codecpar);
        return avcodec_open2(context, codec, nullptr) >= 0;
    }
    ~BareSession() {
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
};

// Bare FFmpeg to its first picture.
bool BareFirstPicture(BareMode mode, Stages* stages) {
    QElapsedTimer clock;
    clock.start();
    BareSession session;
    if (!session.Open(mode, clock, stages)) return false;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (stages->pictureMs < 0 && clock.elapsed() < kOpenLimitMs && av_read_frame(session.format, packet) >= 0) {
        if (packet->stream_index == session.index) {
            const double now = clock.nsecsElapsed() / 1e6;
            if (stages->packetMs < 0) stages->packetMs = now;
            if (stages->keyMs < 0 && (packet->flags & AV_PKT_FLAG_KEY)) stages->keyMs = now;
            if (avcodec_send_packet(session.context, packet) >= 0 && avcodec_receive_frame(session.context, frame) >= 0)
                stages->pictureMs = clock.nsecsElapsed() / 1e6;
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return stages->pictureMs >= 0;
}

// The program's decoder thread alone, to its first picture.
class FirstPictureWatch : public KRRtspStreamDecodeCallback {
public:
    explicit FirstPictureWatch(const QElapsedTimer& clock) : m_clock(clock) {}
    void OnReceiveYUVData(unsigned char*, int, int, int) override {
        if (shown) return;
        shownMs = m_clock.nsecsElapsed() / 1e6;
        shown = true;
    }
    void OnInitFailed() override { failed = true; }
    void OnReadFailed() override {}
    std::atomic<bool> shown{false}, failed{false};
    double shownMs = -1;

private:
    const QElapsedTimer& m_clock;
};

bool DecoderFirstPicture(Stages* stages) {
    QElapsedTimer clock;
    clock.start();
    FirstPictureWatch watch(clock);
    KRRtspStreamDecode decoder;
    decoder.SetCallback(&watch);
    decoder.SetUrl(g_server->Url(kMount), kUser, kPassword);
    decoder.start();
    RunUntil([&] { return watch.shown || watch.failed || clock.elapsed() >= kOpenLimitMs; });
    stages->pictureMs = watch.shownMs;
    decoder.requestInterruption();
    decoder.wait();
    return watch.shown;
}

// The camera window: the box's answer with the camera's address, then the stream, then the
// picture on the GUI thread; openMs is when the window's decoder thread starts.
bool ControllerFirstPicture(Stages* stages) {
    QElapsedTimer clock;
    clock.start();
    CameraPosWidgetController ctrl(true);
    ctrl.SetMode(CameraPosWidget::WIDGET_PREVIEW);
    ctrl.LoadDeviceInfo(1);
    ctrl.ShowWindow();
    YUVRenderWidget* picture = ctrl.View()->PreviewWidget();
    std::atomic<bool> decoded{false};
    QObject::connect(&ctrl, &CameraPosWidgetController::recvYUVData, &ctrl,
                     [&](const QByteArray&, int, int) {
                         if (decoded.exchange(true)) return;
                         stages->decodedMs = clock.nsecsElapsed() / 1e6;
                     },
                     Qt::DirectConnection);
    RunUntil([&] {
        if (stages->openMs < 0 && !ctrl.findChildren<KRRtspStreamDecode*>().isEmpty())
            stages->openMs = clock.nsecsElapsed() / 1e6;
        return picture->FramesShown() > 0 || clock.elapsed() >= kOpenLimitMs;
    });
    stages->pictureMs = clock.nsecsElapsed() / 1e6;
    return picture->FramesShown() > 0;
}

// A client that keeps the camera streaming while the others start.
class Viewer {
public:
    void Start() {
        m_thread = std::thread([this] {
            QElapsedTimer clock;
            clock.start();
            Stages ignored;
            BareSession session;
            if (!session.Open(kNoStreamInfo, clock, &ignored)) return;
            AVPacket* packet = av_packet_alloc();
            while (!m_stop && av_read_frame(session.format, packet) >= 0) {
                if (packet->stream_index == session.index) m_packets = m_packets + 1;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        });
        QElapsedTimer clock;
        clock.start();
        RunUntil([&] { return m_packets >= kFps || clock.elapsed() >= kOpenLimitMs; });
    }
    ~Viewer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_packets{0};
};

enum Who { kWindow, kDecoderThread, kBareProbeLimits, kBareNoStreamInfo };
const char* const kWhoNames[] = {"camera window (box answer + decoder thread + GUI)", "decoder thread alone",
                                 "bare FFmpeg, probing limits + stream information (the program before)",
                                 "bare FFmpeg, no stream information (the program now)"};
std::map<std::pair<int, int>, std::vector<Stages>> g_firstPictures;

double MedianOf(const std::vector<Stages>& runs, double Stages::*field) {
    std::vector<double> v;
    for (const Stages& s : runs) v.push_back(s.*field);
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// range(0): Who; range(1): 1 when another client keeps the camera streaming.
void BM_FirstPicture(benchmark::State& state) {
    const int who = int(state.range(0));
    const bool streaming = state.range(1) == 1;
    for (auto _ : state) {
        Viewer viewer;
        if (streaming) viewer.Start();
        std::vector<Stages>& runs = g_firstPictures[{who, int(streaming)}];
        runs.clear();
        for (int i = 0; i < kFirstPictureRuns; ++i) {
            Stages stages;
            bool shown = false;
            if (who == kWindow) {
                shown = ControllerFirstPicture(&stages);
            } else if (who == kDecoderThread) {
                shown = DecoderFirstPicture(&stages);
            } else {
                // On a thread of its own: the GUI thread keeps the box connection answered.
                std::atomic<bool> done{false};
                std::thread bare([&] {
                    shown = BareFirstPicture(who == kBareProbeLimits ? kProbeLimits : kNoStreamInfo, &stages);
                    done = true;
                });
                RunUntil([&] { return done.load(); });
                bare.join();
            }
            if (!shown) {
                state.SkipWithError("no picture");
                return;
            }
            runs.push_back(stages);
        }
        state.counters["first_ms_median"] = MedianOf(runs, &Stages::pictureMs);
    }
}

// Bare FFmpeg; range(0) 1 adds the program's probing limits to the demuxer options.
void BM_BareFFmpeg(benchmark::State& state) {
    const bool limits = state.range(0) == 1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Stages stages;
        BareSession session;
        if (!session.Open(limits ? kProbeLimits : kWindowOptions, clock, &stages)) {
            state.SkipWithError("cannot open");
            return;
        }
        AVFormatContext* format = session.format;
        AVCodecContext* context = session.context;
        const int index = session.index;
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
        f.openMs = stages.openMs;
        f.probeMs = stages.infoMs - stages.openMs;
        Percentiles(latencies, &f);
        Report(state, f);
        state.counters["open_ms"] = f.openMs;
        state.counters["probe_ms"] = f.probeMs;
        (limits ? g_bareLimited : g_bare) = f;
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
}

void PrintFirstPictures() {
    printf("\nFirst picture, median of %d, ms from the start (set up = session set up, or for the window its decoder "
           "thread started; info = stream information read; packet / key = first packet / first key frame's packet):\n",
           kFirstPictureRuns);
    for (int streaming = 0; streaming < 2; ++streaming) {
        printf("  %s:\n", streaming ? "camera already streaming to another client (key frame each second)"
                                    : "idle camera (the test server starts its encoder for the first client)");
        for (int who = kWindow; who <= kBareNoStreamInfo; ++who) {
            const auto found = g_firstPictures.find({who, streaming});
            if (found == g_firstPictures.end() || found->second.empty()) continue;
            const std::vector<Stages>& runs = found->second;
            printf("    %-72s first picture %5.0f ms (runs", kWhoNames[who], MedianOf(runs, &Stages::pictureMs));
            for (const Stages& s : runs) printf(" %.0f", s.pictureMs);
            printf(")\n");
            if (who == kWindow)
                printf("    %-72s   decoder thread started %.0f, picture out of the decoder %.0f\n", "",
                       MedianOf(runs, &Stages::openMs), MedianOf(runs, &Stages::decodedMs));
            else if (who != kDecoderThread)
                printf("    %-72s   set up %.0f, info %.0f, packet %.0f, key %.0f\n", "",
                       MedianOf(runs, &Stages::openMs), MedianOf(runs, &Stages::infoMs),
                       MedianOf(runs, &Stages::packetMs), MedianOf(runs, &Stages::keyMs));
        }
    }
}
}  // namespace

BENCHMARK(BM_FirstPicture)
    ->ArgsProduct({{kWindow, kDecoderThread, kBareProbeLimits, kBareNoStreamInfo}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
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
    PrintFirstPictures();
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

// The camera picture through CameraPosWidgetController beside bare FFmpeg on the same 1080p mount
// of the RTSP test server: time to the first picture and pictures per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "../../tests/live_display/LiveDisplayLogin.h"
#include "BoxCameras.h"
#include "BoxSimulator.h"
#include "CameraPosWidgetController.h"
#include "OVManager.h"
#include "YUVRenderWidget.h"

namespace {
constexpr int kSeconds = 5;          // counted after the first picture
constexpr int kOpenLimitMs = 30000;  // to the first picture
const char kUser[] = "teacher";
const char kPassword[] = "bench";

int g_port = 0;
BoxSimulator* g_box = nullptr;

QString Url() { return QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(g_port); }

void BM_Controller(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CameraPosWidgetController ctrl(true);
        ctrl.SetMode(CameraPosWidget::WIDGET_PREVIEW);
        ctrl.LoadDeviceInfo(1);
        ctrl.ShowWindow();
        YUVRenderWidget* picture = ctrl.View()->PreviewWidget();
        while (picture->FramesShown() == 0 && clock.elapsed() < kOpenLimitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double first = clock.elapsed();
        const int start = picture->FramesShown();
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < kSeconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["first_ms"] = first;
        state.counters["fps"] = (picture->FramesShown() - start) * 1000.0 / run.elapsed();
    }
}

void BM_BareFFmpeg(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
        av_dict_set(&options, "timeout", "2000000", 0);
        AVFormatContext* format = nullptr;
        const QByteArray url = QStringLiteral("rtsp://%1:%2@127.0.0.1:%3/cam").arg(kUser, kPassword).arg(g_port).toUtf8();
        if (avformat_open_input(&format, url.constData(), nullptr, &options) < 0) {
            av_dict_free(&options);
            state.SkipWithError("cannot open");
            return;
        }
        av_dict_free(&options);
        avformat_find_stream_info(format, nullptr);
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[index]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        double first = -1;
        int frames = 0;
        QElapsedTimer run;
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) {
                while (avcodec_receive_frame(context, frame) >= 0) {
                    if (first < 0) {
                        first = clock.elapsed();
                        run.start();
                    } else {
                        ++frames;
                    }
                }
            }
            av_packet_unref(packet);
            if (first >= 0 && run.elapsed() >= kSeconds * 1000) break;
        }
        state.counters["first_ms"] = first;
        state.counters["fps"] = first >= 0 ? frames * 1000.0 / run.elapsed() : 0;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
}
}  // namespace

BENCHMARK(BM_Controller)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareFFmpeg)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/bench_camera_settings.json"));
    QProcess server;
    server.setProgram(QStringLiteral(RTSP_TEST_SERVER));
    server.setArguments({kUser, kPassword, "1920", "1080"});
    server.start();
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (g_port == 0 && clock.elapsed() < kOpenLimitMs && server.waitForReadyRead(500)) {
        out += server.readAll();
        const int at = out.indexOf("PORT ");
        const int end = out.indexOf('\n', at);
        if (at >= 0 && end > at) g_port = out.mid(at + 5, end - at - 5).trimmed().toInt();
    }
    if (g_port == 0) return 2;
    BoxSimulator::Options o;
    o.address = BoxSimulator::ProcessLoopbackAddress(95);
    o.httpPort = 0;
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    g_box = &box;
    SimCamera camera;
    camera.uuid = "bench-cam";
    camera.surfaceId = 1;
    camera.rtspAddress = Url();
    camera.account = kUser;
    camera.password = kPassword;
    SetCamera(&box, camera);
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1920, 1080, 15000)) return 3;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    server.kill();
    server.waitForFinished(10000);
    return 0;
}

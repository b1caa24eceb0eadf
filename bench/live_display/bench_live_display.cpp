// The live display's stream path at 1080p60: the simulated box (on its own thread) sends a
// pre-encoded lesson slide through its stream port; the controller takes the chunks on the GUI
// thread, decodes them on its decoder thread and hands the pictures to the render widget.
// Reported: pictures shown per second, frames dropped, the latency added from a frame's last
// chunk to its picture on the GUI thread (p50, p99), the stages of a picture (decode, wait for the
// GUI thread, conversion on the renderer thread, wait for the GUI thread again, draw) and the whole
// way to the drawn picture, and the process's memory at 10 s and at the end. Beside it, Google
// Benchmark times bare libavcodec on the same frames (the decode time).
//
//   bench_live_display [--seconds N] [google benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <cstdio>
#include <vector>
#include "TestNet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include "AppManager.h"
#include "BoxSimulator.h"
#include "BoxStreamSource.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "LiveDisplayLogin.h"
#include "LiveStreamPipeline.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "YUVImageRenderer.h"
#include "YUVRenderWidget.h"

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 60;
constexpr int kSteps = 240;  // two key-frame intervals, replayed in a loop
const QString kAddress = testnet::Address(71);

QList<QList<QByteArray>> g_steps;  // the messages of each frame (video, then its audio)
int g_audioPerLoop = 0;

void Encode() {
    BoxStreamSource source(kWidth, kHeight, kFps);
    for (int i = 0; i < kSteps; ++i) g_steps.append(source.Next());
    for (const QByteArray& m : g_steps.last())
        if (qFromLittleEndian<qint32>(m.constData()) == 2)
            g_audioPerLoop = qMax(g_audioPerLoop, qFromLittleEndian<qint32>(m.constData() + 4) + 1);
}

qint64 RssKiB() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The complete video frames of the stream, for bare decoding.
std::vector<QByteArray> VideoFrames() {
    std::vector<QByteArray> frames;
    QByteArray current;
    for (const auto& step : g_steps) {
        for (const QByteArray& m : step) {
            if (qFromLittleEndian<qint32>(m.constData()) != 1) continue;
            if (qFromLittleEndian<qint32>(m.constData() + 8) == 0) current.clear();
            current.append(m.mid(16));
            if (current.size() == qFromLittleEndian<qint32>(m.constData() + 12)) frames.push_back(current);
        }
    }
    return frames;
}

// Bare libavcodec on the same frames, with the same copy-out into one packed picture.
void BM_BareDecode1080p(benchmark::State& state) {
    const auto frames = VideoFrames();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    std::vector<uint8_t> out(size_t(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, kWidth, kHeight, 1)));
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    size_t i = 0;
    AVCodecContext* ctx = nullptr;
    for (auto _ : state) {
        if (i % frames.size() == 0) {
            avcodec_free_context(&ctx);
            ctx = avcodec_alloc_context3(codec);
            avcodec_open2(ctx, codec, nullptr);
        }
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
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&packet);
}
BENCHMARK(BM_BareDecode1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Replays the encoded frames at 60 fps from the box's stream port, from the first full-picture request on.
class Replayer : public QObject {
public:
    explicit Replayer(BoxSimulator* box) : m_box(box) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, &Replayer::Tick);
        connect(box, &BoxSimulator::requestReceived, this, [this](const QString& api, const QJsonObject&) {
            if (api == QLatin1String("RemoteRequestFullFrame") && !m_timer.isActive()) m_timer.start();
        });
    }
    qint64 Sent() const { return m_sent.load(); }

private:
    void Tick() {
        // The first frame (a key frame) goes out once the stream connection is there.
        if (!m_clock.isValid()) {
            if (m_box->StreamClientCount() == 0) return;
            m_clock.start();
        }
        const qint64 due = m_clock.elapsed() * kFps / 1000 + 1;
        while (m_next < due) {
            const qint64 loop = m_next / kSteps;
            for (QByteArray m : g_steps[int(m_next % kSteps)]) {
                const qint32 type = qFromLittleEndian<qint32>(m.constData());
                const qint32 id = qFromLittleEndian<qint32>(m.constData() + 4);
                qToLittleEndian<qint32>(qint32(id + loop * (type == 1 ? kSteps : g_audioPerLoop)), m.data() + 4);
                m_box->SendStreamMessage(m);
            }
            ++m_next;
            m_sent = m_next;
        }
    }
    BoxSimulator* m_box;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_next = 0;
    std::atomic<qint64> m_sent{0};
};

// Stamps the arrival of each video frame's last chunk.
class TimedController : public PlayerWidgetController {
public:
    using PlayerWidgetController::OnCallApiDidSuccess;
    std::vector<qint64> arrivals;  // steady clock ns, per completed video frame
    void OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) override {
        if (length >= 16 && qFromLittleEndian<qint32>(data) == 1 &&
            qFromLittleEndian<qint32>(data + 8) + qint32(length) - 16 == qFromLittleEndian<qint32>(data + 12)) {
            arrivals.push_back(YUVImageRenderer::NowNs());
        }
        PlayerWidgetController::OnCallApiDidSuccess(manager, data, length);
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

int LiveRun(int seconds) {
    QThread simThread;
    simThread.start();
    BoxSimulator* box = nullptr;
    Replayer* replayer = nullptr;
    QMetaObject::invokeMethod(qApp, [] {}, Qt::DirectConnection);
    QObject anchor;
    anchor.moveToThread(&simThread);
    bool started = false;
    QMetaObject::invokeMethod(&anchor, [&]() {
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        o.streamWidth = kWidth;
        o.streamHeight = kHeight;
        box = new BoxSimulator(o);
        started = box->Start();
        replayer = new Replayer(box);
    }, Qt::BlockingQueuedConnection);
    if (!started) {
        fprintf(stderr, "cannot start the simulated box on %s\n", qPrintable(kAddress));
        return 1;
    }
    AppManager app;
    if (!LogInToSimulatedBox(kAddress, kWidth, kHeight)) {
        fprintf(stderr, "login failed\n");
        return 1;
    }

    TimedController controller;
    QWidget* widget = controller.Widget();
    widget->resize(960, 540);
    widget->show();
    YUVRenderWidget* render = controller.GetPlayerWidget()->GetRenderWidget();
    std::vector<double> latencies;  // ms
    latencies.reserve(size_t(seconds) * kFps + 100);
    // Stages in ms, per picture drawn.
    std::vector<double> decode, waitGui, convert, waitGui2, draw, total;
    std::map<int, std::pair<qint64, qint64>> byFrame;  // render frame -> (arrival, decoded)
    QObject::connect(&controller, &PlayerWidgetController::recvYUVData, &controller, [&]() {
        const qint64 now = YUVImageRenderer::NowNs();
        const qint64 serial = controller.GetStreamPipeline()->GetDeliveredPictureSerial();
        if (serial < 1 || size_t(serial) > controller.arrivals.size()) return;
        const qint64 arrival = controller.arrivals[size_t(serial - 1)];
        const qint64 decoded = controller.GetStreamPipeline()->GetDeliveredPictureDecodedNs();
        latencies.push_back(double(now - arrival) / 1e6);
        byFrame[render->FramesShown()] = {arrival, decoded};  // the render widget took it just before
    });
    render->SetDrawnHook([&](const YUVRenderWidget::DrawTimes& t) {
        const auto it = byFrame.find(t.frame);
        if (it == byFrame.end() || !t.receivedNs) return;
        const qint64 arrival = it->second.first, decoded = it->second.second;
        byFrame.erase(byFrame.begin(), std::next(it));  // older ones are never drawn
        decode.push_back(double(decoded - arrival) / 1e6);
        waitGui.push_back(double(t.receivedNs - decoded) / 1e6);
        convert.push_back(double(t.convertedNs - t.receivedNs) / 1e6);
        waitGui2.push_back(double(t.takenNs - t.convertedNs) / 1e6);
        draw.push_back(double(t.drawnNs - t.drawStartNs) / 1e6);
        total.push_back(double(t.drawnNs - arrival) / 1e6);
    });
    ConnectManager::ShareInstance()->SetHeartbeatInterval(1000);
    controller.StartHomeDecode();

    QElapsedTimer run;
    run.start();
    qint64 rss10 = -1;
    int painted0 = 0;
    qint64 t0 = 0;
    bool warm = false;
    while (run.elapsed() < qint64(seconds) * 1000 + 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!warm && run.elapsed() >= 2000) {  // the first two seconds warm up
            warm = true;
            painted0 = render->FramesPainted();
            t0 = run.elapsed();
            latencies.clear();
            for (auto* v : {&decode, &waitGui, &convert, &waitGui2, &draw, &total}) v->clear();
        }
        if (rss10 < 0 && run.elapsed() >= 12000) rss10 = RssKiB();
    }
    const double measured = double(run.elapsed() - t0) / 1000.0;
    const int painted = render->FramesPainted() - painted0;
    const auto stats = controller.GetStreamPipeline()->GetStats();
    const qint64 sent = replayer->Sent();
    const qint64 rssEnd = RssKiB();
    controller.StopHomeDecode();

    printf("\nlive display, 1080p60 from the simulated box, %d s measured (after 2 s warm-up), renderer %s\n",
           int(measured + 0.5), render->IsOpenGL() ? "OpenGL" : "CPU fallback");
    printf("  frames sent by the box        %lld\n", (long long)sent);
    printf("  pictures decoded              %lld\n", (long long)stats.picturesDecoded);
    printf("  pictures delivered to the GUI %lld\n", (long long)stats.picturesDelivered);
    printf("  pictures painted per second   %.1f\n", painted / measured);
    printf("  dropped: chunks %lld, pictures superseded before the GUI took them %lld, not decoded %lld\n",
           (long long)stats.chunksDropped, (long long)stats.picturesReplaced,
           (long long)(controller.arrivals.size() - size_t(stats.picturesDecoded)));
    printf("  added latency last chunk -> picture on GUI thread: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu samples)\n",
           Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0), latencies.size());
    if (!render->IsOpenGL()) {
        printf("  stages of a drawn picture (%zu drawn), p50 / p99 ms:\n", total.size());
        const std::pair<const char*, std::vector<double>*> rows[] = {
            {"decode (last chunk -> decoded)", &decode},
            {"wait for the GUI thread", &waitGui},
            {"convert and scale (renderer thread)", &convert},
            {"wait for the GUI thread again", &waitGui2},
            {"draw (paint event)", &draw},
            {"whole way, last chunk -> drawn", &total}};
        for (const auto& row : rows)
            printf("    %-38s %6.2f  %6.2f\n", row.first, Percentile(*row.second, 0.5), Percentile(*row.second, 0.99));
    }
    printf("  memory (VmRSS): at 10 s %lld KiB, at the end %lld KiB\n", (long long)rss10, (long long)rssEnd);
    printf("  buffers allocated %lld (freed at stop %lld)\n", (long long)stats.buffersAllocated,
           (long long)controller.GetStreamPipeline()->GetStats().buffersFreed);
    fflush(stdout);

    QMetaObject::invokeMethod(&anchor, [&]() {
        delete replayer;
        delete box;
    }, Qt::BlockingQueuedConnection);
    simThread.quit();
    simThread.wait();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    int seconds = 60;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--seconds" && i + 1 < argc) {
            seconds = atoi(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }
    int n = int(args.size());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(n, args.data());
    Encode();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    return LiveRun(seconds);
}

// Cost of turning one decoded picture of the live display into RGB, and of drawing it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include "YUVRenderWidget.h"

namespace {
QByteArray Picture(int w, int h)
{
    QByteArray data(w * h * 3 / 2, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7) ^ (i >> 9));
    return data;
}

void BM_ConvertYUV420P(benchmark::State& state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    const QByteArray data = Picture(w, h);
    for (auto _ : state) {
        QImage image = YUVRenderWidget::ConvertYUV420P(data, w, h);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertYUV420P)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The renderer thread's work for one picture at the main window's default player size.
void BM_ConvertScaled(benchmark::State& state)
{
    const QByteArray data = Picture(1920, 1080);
    for (auto _ : state) {
        QImage image = YUVRenderWidget::ConvertYUV420PScaled(data, 1920, 1080, QRect(0, 0, 1920, 1080), QSize(768, 432));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertScaled)->Unit(benchmark::kMillisecond);

// One frame in until it is drawn (through the renderer thread), at the same size.
void BM_RenderFrame(benchmark::State& state)
{
    YUVRenderWidget widget;
    widget.resize(768, 432);
    widget.show();
    const QByteArray data = Picture(1920, 1080);
    for (auto _ : state) {
        const int painted = widget.FramesPainted();
        widget.OnRecvYUVFrame(data, 1920, 1080);
        while (widget.FramesPainted() == painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the GUI thread does per picture: draw the ready image.
void BM_DrawReadyImage(benchmark::State& state)
{
    YUVRenderWidget widget;
    widget.resize(768, 432);
    widget.show();
    widget.OnRecvYUVFrame(Picture(1920, 1080), 1920, 1080);
    while (widget.FramesPainted() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (auto _ : state)
        widget.repaint();
}
BENCHMARK(BM_DrawReadyImage)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

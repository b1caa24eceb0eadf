// Cost of turning one decoded picture of the live display into RGB, and of painting it.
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

// One frame in and one paint of the widget at the main window's default player size.
void BM_RenderFrame(benchmark::State& state)
{
    YUVRenderWidget widget;
    widget.resize(768, 432);
    const QByteArray data = Picture(1920, 1080);
    QImage target(widget.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        widget.OnRecvYUVFrame(data, 1920, 1080);
        widget.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

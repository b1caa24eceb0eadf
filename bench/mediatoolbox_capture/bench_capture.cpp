// Speed of the capture encoders: H.264 software encoding of 1080p pictures with the encoder's
// own options (superfast, zerolatency, baseline, 2 Mbit/s), and AAC encoding of captured sound.
#include "KRAudioEncoder.h"
#include "KRVideoEncoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace {

// Each benchmark times one Encode call per iteration on input built before the loop, so making
// pictures or sound is not measured. The encoders get a shared kind of sink that implements both
// callback interfaces and only adds up output sizes, a sum the video runs turn into a bit rate.
// Both video benchmarks go through EncodeSoftware and differ only in source size, while the sound
// benchmark encodes one frame over and over.
struct CountingSink : KRVideoEncoderCallback, KRAudioEncoderCallback {
    int64_t bytes = 0;
    void OnEncoderFinished(unsigned char*, int size) override { bytes += size; }
    void OnEncodeFinished(KRAudioEncoder*, unsigned char*, int size) override { bytes += size; }
};

// Desktop-like pictures: flat areas, text-like stripes and a moving block, different in every picture.
std::vector<AVFrame*> MakePictures(int width, int height, int count)
{
    // The caller owns the returned frames and has to free each one.
    std::vector<AVFrame*> pictures;
    for (int n = 0; n < count; ++n) {
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_BGRA;
        frame->width = width;
        frame->height = height;
        // The buffer is sized from format, width and height, so these must be set first.
        av_frame_get_buffer(frame, 0);
        // The modulo keeps the 200-pixel block wholly inside the picture, so both dimensions must
        // exceed 200. At 1920x1080, n = 29 puts its corner at (1073, 667).
        const int blockX = (n * 37) % (width - 200);
        const int blockY = (n * 23) % (height - 200);
        for (int y = 0; y < height; ++y) {
            // Rows are reached through linesize, because alignment can make a row longer than
            // width * 4 bytes.
            uint8_t* row = frame->data[0] + y * frame->linesize[0];
            for (int x = 0; x < width; ++x) {
                uint8_t v = (y / 40 + x / 60) % 2 ? 230 : 200;
                // Two rows in every 20 carry dashes, four dark pixels in seven, moving 3 pixels
                // left per picture.
                if ((y % 20) < 2 && (x + n * 3) % 7 < 4)
                    v = 30;
                const bool block = x >= blockX && x < blockX + 200 && y >= blockY && y < blockY + 200;
                row[x * 4 + 0] = block ? uint8_t(x + n) : v;
                row[x * 4 + 1] = block ? uint8_t(y - n) : v;
                row[x * 4 + 2] = block ? 40 : v;
                row[x * 4 + 3] = 255;
            }
        }
        pictures.push_back(frame);
    }
    return pictures;
}

void EncodeSoftware(benchmark::State& state, int srcWidth, int srcHeight)
{
    std::vector<AVFrame*> pictures = MakePictures(srcWidth, srcHeight, 30);
    KRVideoEncoder encoder;
    CountingSink sink;
    encoder.SetCallback(&sink);
    if (!encoder.Init(srcWidth, srcHeight, 1920, 1080, 30, AV_PIX_FMT_BGRA, false)) {
        state.SkipWithError("encoder did not open");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        if (!encoder.Encode(pictures[i++ % pictures.size()])) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("encode failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Average bytes per picture played at 30 pictures a second, whatever the encoding speed: 8,333
    // bytes give about 2,000 kbit/s.
    state.counters["kbit/s@30"] =
        state.iterations() ? double(sink.bytes) * 8 * 30 / 1000 / double(state.iterations()) : 0;
    for (AVFrame*& frame : pictures)
        av_frame_free(&frame);
}

void BM_H264Software1080p(benchmark::State& state)
{
    EncodeSoftware(state, 1920, 1080);
}

void BM_H264Software1440pScaledTo1080p(benchmark::State& state)
{
    EncodeSoftware(state, 2560, 1440);
}

void BM_AacEncode48kStereo(benchmark::State& state)
{
    // Calls of 480 interleaved 16-bit samples (10 ms), as a sound device hands them over.
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 48000;
    frame->nb_samples = 480;
    av_channel_layout_default(&frame->ch_layout, 2);
    av_frame_get_buffer(frame, 0);
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    // 1000 Hz has 48 samples per period, so the frame holds ten whole periods and repeats without
    // a jump.
    for (int i = 0; i < 480; ++i)
        samples[2 * i] = samples[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 1000 * i / 48000.0));

    KRAudioEncoder encoder;
    CountingSink sink;
    encoder.SetChannels(2);
    encoder.SetSampleRate(48000);
    encoder.SetSampleFormat(AV_SAMPLE_FMT_S16);
    encoder.SetCallback(&sink);
    for (auto _ : state) {
        if (!encoder.Encode(frame)) {
            state.SkipWithError("encode failed");
            break;
        }
    }
    // Seconds of sound encoded per second.
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * 480 / 48000, benchmark::Counter::kIsRate);
    av_frame_free(&frame);
}

} // namespace

// With UseRealTime the fps rate is taken over wall time, so work on other threads counts too.
BENCHMARK(BM_H264Software1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_H264Software1440pScaledTo1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_AacEncode48kStereo)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

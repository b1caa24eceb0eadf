#include "MediaInternal.h"

#include <QMessageLogger>

#include <mutex>

#include "KRVideoDecoder.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/error.h>
}

namespace KRMediaInternal {

void RegisterInputDevices()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

QByteArray ErrorText(int code)
{
    char text[64] = {};
    av_strerror(code, text, sizeof(text));
    return QByteArray(text);
}

bool OpenDevice(AVFormatContext** context, const char* formatName, const QByteArray& device,
                AVDictionary** options)
{
    RegisterInputDevices();
    *context = avformat_alloc_context();
    if (!*context) {
        QMessageLogger().debug("avformat_alloc_context failed");
        return false;
    }
    const AVInputFormat* format = av_find_input_format(formatName);
    if (!format) {
        QMessageLogger().debug("av_find_input_format failed");
        avformat_free_context(*context);
        *context = nullptr;
        return false;
    }
    if (avformat_open_input(context, device.constData(), format, options) != 0) {
        // avformat_open_input frees the context on failure.
        *context = nullptr;
        QMessageLogger().debug("avformat_open_input failed");
        return false;
    }
    if (avformat_find_stream_info(*context, nullptr) < 0) {
        QMessageLogger().debug("avformat_find_stream_info failed");
        avformat_close_input(context);
        return false;
    }
    return true;
}

AVCodecContext* OpenStreamDecoder(const AVCodecParameters* parameters)
{
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        QMessageLogger().debug("avcodec_find_decoder failed");
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    if (!context) {
        QMessageLogger().debug("avcodec_alloc_context3 failed");
        return nullptr;
    }
    if (avcodec_parameters_to_context(context, parameters) < 0) {
        QMessageLogger().debug("avcodec_parameters_to_context failed");
        avcodec_free_context(&context);
        return nullptr;
    }
    if (avcodec_open2(context, decoder, nullptr) != 0) {
        QMessageLogger().debug("avcodec_open2 failed");
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

bool OpenSource(AVFormatContext** context, const char* owner, const QByteArray& url, AVDictionary** options,
                int (*interrupt)(void*), void* opaque)
{
    *context = avformat_alloc_context();
    if (!*context) {
        QMessageLogger().debug("[%s::Initalize] avformat_alloc_context failed", owner);
        return false;
    }
    (*context)->interrupt_callback.callback = interrupt;
    (*context)->interrupt_callback.opaque = opaque;
    const int opened = avformat_open_input(context, url.constData(), nullptr, options);
    if (opened < 0) {
        // avformat_open_input freed the context.
        QMessageLogger().debug("[%s::Initalize] open stream failed: %s", owner, ErrorText(opened).constData());
        return false;
    }
    return true;
}

int FindFirstVideoStream(AVFormatContext* context, const char* owner)
{
    if (avformat_find_stream_info(context, nullptr) < 0) {
        QMessageLogger().debug("[%s::Initalize] : get video stream information falied", owner);
        return -1;
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return int(i);
    }
    QMessageLogger().debug("[%s::Initalize] : videoStreamIndex index is -1", owner);
    return -1;
}

int DescribedVideoStream(const AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* parameters = context->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && parameters->codec_id != AV_CODEC_ID_NONE)
            return int(i);
    }
    return -1;
}

KRVideoDecoder* OpenVideoDecoder(AVFormatContext* context, int streamIndex, KRVideoDecoderCallback* callback,
                                 const char* owner)
{
    auto* decoder = new KRVideoDecoder();
    decoder->SetCallback(callback);
    if (!decoder->GetCodecContext(context->streams[streamIndex]->codecpar)) {
        QMessageLogger().debug("[%s::Initalize] : CodecContext is 0x0", owner);
        delete decoder;
        return nullptr;
    }
    return decoder;
}

} // namespace KRMediaInternal

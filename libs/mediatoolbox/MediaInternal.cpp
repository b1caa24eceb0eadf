/*
 * Shared steps for opening media input with FFmpeg. OpenDevice opens a capture device after
 * RegisterInputDevices has loaded libavdevice, and OpenSource opens a URL under an interrupt
 * callback. FindFirstVideoStream, which reads from the source, or DescribedVideoStream, which uses
 * only what is already known, gives a stream index, and OpenStreamDecoder or OpenVideoDecoder
 * builds a decoder from stream parameters. An opening function that fails logs the step and
 * releases what it had made.
 */
#include "MediaInternal.h"

#include <QMessageLogger>

#include <mutex>

#include "KRVideoDecoder.h"

#include <dlfcn.h>

extern "C" {
#include <libavdevice/version.h>
#include <libavutil/error.h>
#include <libavutil/macros.h>
}

namespace KRMediaInternal {

bool RegisterInputDevices()
{
    // libavdevice and the libraries behind it are loaded here, on the first device, rather than
    // with the program, whose start would pay for them. It stays loaded: libavformat keeps its
    // devices.
    static std::once_flag once;
    // Keeps the outcome for later calls: a failed load is not tried again. Concurrent first
    // callers wait in call_once, so they read the flag only after it is settled.
    static bool registered = false;
    std::call_once(once, [] {
        // The major version of the headers used for the build is part of the name, for example
        // libavdevice.so.60 for major version 60, so that a library with another interface is not
        // loaded.
        static const char kLibrary[] = "libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);
        // RTLD_NOW makes an unresolved symbol fail here rather than at a later call. RTLD_LOCAL
        // keeps the symbols out of the global scope, so the function is looked up through the
        // handle.
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        using RegisterAll = void (*)();
        auto registerAll = library ? reinterpret_cast<RegisterAll>(dlsym(library, "avdevice_register_all")) : nullptr;
        if (!registerAll) {
            QMessageLogger().debug("[KRMediaInternal::RegisterInputDevices] %s: %s", kLibrary, dlerror());
            return;
        }
        registerAll();
        registered = true;
    });
    return registered;
}

QByteArray ErrorText(int code)
{
    // Longer texts are cut to 63 characters and the terminator. An unknown code still gets a
    // generic text.
    char text[64] = {};
    av_strerror(code, text, sizeof(text));
    return QByteArray(text);
}

bool OpenDevice(AVFormatContext** context, const char* formatName, const QByteArray& device,
                AVDictionary** options)
{
    // The result is not needed: without libavdevice the device format is not found below, and the
    // function fails there.
    RegisterInputDevices();
    *context = avformat_alloc_context();
    if (!*context) {
        QMessageLogger().debug("avformat_alloc_context failed");
        return false;
    }
    const AVInputFormat* format = av_find_input_format(formatName);
    if (!format) {
        QMessageLogger().debug("av_find_input_format failed");
        // Not opened yet, so it is only freed; once opened, it takes avformat_close_input, which
        // also sets the pointer to null.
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

// The caller owns the returned context and releases it with avcodec_free_context.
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

// The context is allocated here, not by avformat_open_input, so that the interrupt callback is in
// place during the opening itself. FFmpeg polls it during blocking operations and a nonzero answer
// aborts them; opaque must therefore stay valid as long as the context.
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

// May block while it reads packets to learn about the streams. Both a read failure and a source
// without video give -1, and the context stays open for the caller to close.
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
        // An unknown codec is passed over because KRVideoDecoder would take it for H.264.
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && parameters->codec_id != AV_CODEC_ID_NONE)
            return int(i);
    }
    return -1;
}

// The index must be a valid one, so a -1 from the search functions has to be caught before. The
// caller owns the decoder, but the callback remains the caller's own.
KRVideoDecoder* OpenVideoDecoder(AVFormatContext* context, int streamIndex, KRVideoDecoderCallback* callback,
                                 const char* owner)
{
    auto* decoder = new KRVideoDecoder();
    decoder->SetCallback(callback);
    // Opened now with the stream's parameters; otherwise the first Decode would open a plain H.264
    // context.
    if (!decoder->GetCodecContext(context->streams[streamIndex]->codecpar)) {
        QMessageLogger().debug("[%s::Initalize] : CodecContext is 0x0", owner);
        delete decoder;
        return nullptr;
    }
    return decoder;
}

} // namespace KRMediaInternal

// FFmpeg's libraries are loaded on the first call into them rather than with the program: Debian's
// builds bring some hundred codec libraries, and the program's start would pay for mapping and
// relocating them all. Every FFmpeg function that a library of ours calls is defined here as a
// hidden trampoline that jumps through a slot. A slot first holds a typed forwarder, which loads the
// libraries (by soname, with the major versions of the headers we built against), looks the
// function up, stores it in the slot and calls it; later calls jump straight to FFmpeg. When a
// library cannot be loaded, the reason is logged once and every call fails the way FFmpeg reports
// a failure: a null pointer, a negative error code, or nothing.
//
// A function missing from the list below is an undefined symbol when a library that uses this is
// linked (orvanta_link_ffmpeg_lazily links with --no-undefined): the list is what we call.
#include <QMessageLogger>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <type_traits>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/macros.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#if !defined(__x86_64__) && !defined(__aarch64__)
#error "FFmpeg's trampolines are written for x86-64 and AArch64; link FFmpeg directly elsewhere"
#endif

namespace {

// In dependency order, so that a failure names the library that is missing.
const char* const kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};
constexpr int kLibraryCount = sizeof(kLibraries) / sizeof(kLibraries[0]);
void* g_handles[kLibraryCount] = {};

bool LoadLibraries()
{
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        for (int i = 0; i < kLibraryCount; ++i) {
            g_handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
            if (!g_handles[i]) {
                QMessageLogger().warning("[KRFFmpegLoader] cannot load %s: %s; media calls fail", kLibraries[i],
                                         dlerror());
                return;
            }
        }
        loaded = true;
    });
    return loaded;
}

void* Lookup(const char* name)
{
    if (!LoadLibraries()) return nullptr;
    for (void* handle : g_handles) {
        if (void* function = dlsym(handle, name)) return function;
    }
    QMessageLogger().warning("[KRFFmpegLoader] %s is not in the loaded libraries", name);
    return nullptr;
}

template <typename R>
R Failed()
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_same_v<R, int>)
        return AVERROR(ENOSYS);
    else
        return R{};
}

constexpr bool SameName(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// av_strerror's callers print the buffer whatever it returns: it gets a message of ours.
void WriteUnloadedMessage(int, char* buffer, size_t size)
{
    if (buffer && size > 0) snprintf(buffer, size, "%s", "FFmpeg's libraries are not loaded");
}

template <typename Function, typename Signature>
struct Forwarder;

// Function names one FFmpeg function: Function::kName and Function::Slot().
template <typename Function, typename R, typename... A>
struct Forwarder<Function, R(A...)> {
    static R Call(A... args)
    {
        using Pointer = R (*)(A...);
        const auto real = reinterpret_cast<Pointer>(Lookup(Function::kName));
        if (!real) {
            if constexpr (SameName(Function::kName, "av_strerror")) WriteUnloadedMessage(args...);
            return Failed<R>();
        }
        __atomic_store_n(&Function::Slot(), real, __ATOMIC_RELEASE);
        return real(args...);
    }
};

}  // namespace

#if defined(__x86_64__)
#define KR_FFMPEG_JUMP(name) "jmp *kr_ffmpeg_slot_" #name "(%rip)\n"
#else
#define KR_FFMPEG_JUMP(name)                                 \
    "adrp x16, kr_ffmpeg_slot_" #name "\n"                   \
    "ldr x16, [x16, :lo12:kr_ffmpeg_slot_" #name "]\n"       \
    "br x16\n"
#endif

// The slot starts at the forwarder (a constant, so it is set before any constructor runs); the
// trampoline carries FFmpeg's own name, hidden so that FFmpeg's libraries never bind to it.
#define KR_FFMPEG_FUNCTION(name)                                                                  \
    extern "C" decltype(&::name) kr_ffmpeg_slot_##name;                                          \
    namespace {                                                                                   \
    struct Function_##name {                                                                      \
        static constexpr const char* kName = #name;                                               \
        static decltype(&::name)& Slot() { return kr_ffmpeg_slot_##name; }                        \
    };                                                                                            \
    }                                                                                             \
    extern "C" {                                                                                  \
    __attribute__((used, visibility("hidden"))) decltype(&::name) kr_ffmpeg_slot_##name =         \
        &Forwarder<Function_##name, decltype(::name)>::Call;                                      \
    }                                                                                             \
    asm(".pushsection .text\n"                                                                    \
        ".globl " #name "\n"                                                                      \
        ".hidden " #name "\n"                                                                     \
        ".type " #name ", %function\n"                                                            \
        ".p2align 4\n" #name ":\n" KR_FFMPEG_JUMP(name) ".size " #name ", .-" #name "\n"          \
        ".popsection\n");

// libavutil
KR_FFMPEG_FUNCTION(av_audio_fifo_alloc)
KR_FFMPEG_FUNCTION(av_audio_fifo_free)
KR_FFMPEG_FUNCTION(av_audio_fifo_read)
KR_FFMPEG_FUNCTION(av_audio_fifo_size)
KR_FFMPEG_FUNCTION(av_audio_fifo_write)
KR_FFMPEG_FUNCTION(av_channel_layout_compare)
KR_FFMPEG_FUNCTION(av_channel_layout_copy)
KR_FFMPEG_FUNCTION(av_channel_layout_default)
KR_FFMPEG_FUNCTION(av_channel_layout_uninit)
KR_FFMPEG_FUNCTION(av_dict_free)
KR_FFMPEG_FUNCTION(av_dict_set)
KR_FFMPEG_FUNCTION(av_dict_set_int)
KR_FFMPEG_FUNCTION(av_frame_alloc)
KR_FFMPEG_FUNCTION(av_frame_free)
KR_FFMPEG_FUNCTION(av_frame_get_buffer)
KR_FFMPEG_FUNCTION(av_frame_make_writable)
KR_FFMPEG_FUNCTION(av_frame_unref)
KR_FFMPEG_FUNCTION(av_freep)
KR_FFMPEG_FUNCTION(av_get_pix_fmt_name)
KR_FFMPEG_FUNCTION(av_hwframe_transfer_data)
KR_FFMPEG_FUNCTION(av_image_copy_to_buffer)
KR_FFMPEG_FUNCTION(av_image_fill_arrays)
KR_FFMPEG_FUNCTION(av_image_get_buffer_size)
KR_FFMPEG_FUNCTION(av_opt_set)
KR_FFMPEG_FUNCTION(av_rescale_rnd)
KR_FFMPEG_FUNCTION(av_samples_alloc_array_and_samples)
KR_FFMPEG_FUNCTION(av_samples_fill_arrays)
KR_FFMPEG_FUNCTION(av_samples_get_buffer_size)
KR_FFMPEG_FUNCTION(av_strerror)

// libavcodec
KR_FFMPEG_FUNCTION(av_packet_alloc)
KR_FFMPEG_FUNCTION(av_packet_free)
KR_FFMPEG_FUNCTION(av_packet_unref)
KR_FFMPEG_FUNCTION(av_parser_close)
KR_FFMPEG_FUNCTION(av_parser_init)
KR_FFMPEG_FUNCTION(av_parser_parse2)
KR_FFMPEG_FUNCTION(avcodec_alloc_context3)
KR_FFMPEG_FUNCTION(avcodec_find_decoder)
KR_FFMPEG_FUNCTION(avcodec_find_encoder)
KR_FFMPEG_FUNCTION(avcodec_find_encoder_by_name)
KR_FFMPEG_FUNCTION(avcodec_free_context)
KR_FFMPEG_FUNCTION(avcodec_open2)
KR_FFMPEG_FUNCTION(avcodec_parameters_to_context)
KR_FFMPEG_FUNCTION(avcodec_receive_frame)
KR_FFMPEG_FUNCTION(avcodec_receive_packet)
KR_FFMPEG_FUNCTION(avcodec_send_frame)
KR_FFMPEG_FUNCTION(avcodec_send_packet)

// libavformat
KR_FFMPEG_FUNCTION(av_find_input_format)
KR_FFMPEG_FUNCTION(av_read_frame)
KR_FFMPEG_FUNCTION(avformat_alloc_context)
KR_FFMPEG_FUNCTION(avformat_close_input)
KR_FFMPEG_FUNCTION(avformat_find_stream_info)
KR_FFMPEG_FUNCTION(avformat_free_context)
KR_FFMPEG_FUNCTION(avformat_network_init)
KR_FFMPEG_FUNCTION(avformat_open_input)

// libswresample
KR_FFMPEG_FUNCTION(swr_alloc_set_opts2)
KR_FFMPEG_FUNCTION(swr_convert)
KR_FFMPEG_FUNCTION(swr_free)
KR_FFMPEG_FUNCTION(swr_get_delay)
KR_FFMPEG_FUNCTION(swr_init)

// libswscale
KR_FFMPEG_FUNCTION(sws_freeContext)
KR_FFMPEG_FUNCTION(sws_getCachedContext)
KR_FFMPEG_FUNCTION(sws_getCoefficients)
KR_FFMPEG_FUNCTION(sws_getContext)
KR_FFMPEG_FUNCTION(sws_scale)
KR_FFMPEG_FUNCTION(sws_setColorspaceDetails)

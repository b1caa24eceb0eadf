#include "KRRawStreamDecode.h"

#include <QMessageLogger>
#include <cstdlib>
#include <iterator>

#include "KRFrameAssembler.h"

namespace {
constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kNalSps = 7;
constexpr uint8_t kNalPps = 8;
// Parameter sets kept for the first key frame; real ones take a few dozen bytes.
constexpr size_t kMaxParameterSetBytes = 64 * 1024;
const uint8_t kStartCode[] = {0, 0, 0, 1};

// Where the next three-byte start code begins at or after from; size when there is none.
int FindStartCode(const uint8_t* data, int size, int from)
{
    for (int i = from; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            return i;
    }
    return size;
}

// Appends the H.264 sequence and picture parameter sets of an Annex-B packet to out, each
// behind a start code.
void AppendParameterSets(const uint8_t* data, int size, std::vector<uint8_t>& out)
{
    int start = FindStartCode(data, size, 0);
    while (start < size) {
        const int nal = start + 3;
        const int next = FindStartCode(data, size, nal);
        int end = next;
        while (end > nal && data[end - 1] == 0)  // the zero byte of a four-byte start code
            --end;
        if (end > nal) {
            const uint8_t type = data[nal] & kNalTypeMask;
            if (type == kNalSps || type == kNalPps) {
                out.insert(out.end(), std::begin(kStartCode), std::end(kStartCode));
                out.insert(out.end(), data + nal, data + end);
            }
        }
        start = next;
    }
}
} // namespace

KRRawStreamDecode::KRRawStreamDecode(QObject* parent) : QThread(parent) {}

KRRawStreamDecode::~KRRawStreamDecode()
{
    // The owner stops the thread first; this only releases what a thread that never ran holds.
    Uninitalize();
}

void KRRawStreamDecode::SetCallback(KRRawStreamDecodeCallback* callback)
{
    m_callback = callback;
}

void KRRawStreamDecode::SetAsyncQueue(AsyncQueue<_PDU*>* workQueue, AsyncQueue<_PDU*>* freeQueue)
{
    m_workQueue = workQueue;
    m_freeQueue = freeQueue;
}

void KRRawStreamDecode::run()
{
    if (!Initalize()) {
        QMessageLogger().debug("[KRRawStreamDecode::run] Initalize failed");
        Uninitalize();
        return;
    }
    RunProcess();
    Uninitalize();
}

bool KRRawStreamDecode::Initalize()
{
    m_videoParser = av_parser_init(AV_CODEC_ID_H264);
    m_audioParser = av_parser_init(AV_CODEC_ID_AAC);
    if (!m_videoParser || !m_audioParser) {
        QMessageLogger().debug("[KRRawStreamDecode::Initalize()] av_parser_init failed");
        return false;
    }
    // Every stream frame is one whole access unit: hand it on at once instead of waiting for
    // the start of the next frame (which would hold each picture back by one frame interval).
    m_videoParser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    m_audioDecoder = new KRAudioDecoder();
    m_audioDecoder->SetCallback(this);
    m_videoDecoder = new KRVideoDecoder();
    m_videoDecoder->SetCallback(this);
    m_keyFrameDecoded = false;
    return true;
}

void KRRawStreamDecode::Uninitalize()
{
    delete m_audioDecoder;
    m_audioDecoder = nullptr;
    delete m_videoDecoder;
    m_videoDecoder = nullptr;
    if (m_videoParser) {
        av_parser_close(m_videoParser);
        m_videoParser = nullptr;
    }
    if (m_audioParser) {
        av_parser_close(m_audioParser);
        m_audioParser = nullptr;
    }
}

void KRRawStreamDecode::RunProcess()
{
    if (!m_workQueue || !m_freeQueue) {
        QMessageLogger().debug("[KRRawStreamDecode::RunProcess] no queues set");
        return;
    }
    KRFrameAssembler assembler;
    AVPacket* packet = av_packet_alloc();
    if (!packet) {
        QMessageLogger().debug("[KRRawStreamDecode::RunProcess] av_packet_alloc failed");
        return;
    }
    while (!isInterruptionRequested()) {
        _PDU* chunk = m_workQueue->WaitPop(40);
        if (!chunk) {
            msleep(10);
            continue;
        }
        if (assembler.Feed(chunk) == KRFrameAssembler::Complete)
            DecodeFrame(assembler.FrameType(), assembler.Frame(), assembler.FrameSize(), packet);
        GiveBack(chunk);
    }
    av_packet_free(&packet);
}

void KRRawStreamDecode::GiveBack(_PDU* chunk)
{
    if (!m_freeQueue->Push(chunk))
        free(chunk);
}

void KRRawStreamDecode::DecodeFrame(uint32_t type, const uint8_t* data, int size, AVPacket* packet)
{
    if (type == 0 || (type & 1u))
        DecodeVideo(data, size, packet);
    else
        DecodeAudio(data, size, packet);
}

void KRRawStreamDecode::DecodeVideo(const uint8_t* data, int size, AVPacket* packet)
{
    AVCodecContext* context = m_videoDecoder->GetCodecContext(nullptr);
    if (!context)
        return;
    while (size > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(m_videoParser, context, &out, &outSize, data, size, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        if (used < 0) {
            QMessageLogger().debug("[KRRawStreamDecode::DecodeVideo] av_parser_parse2 failed");
            break;
        }
        data += used;
        size -= used;
        if (outSize > 0) {
            const bool keyFrame = m_videoParser->key_frame == 1;
            // Nothing before the first key frame can be decoded; from there on every packet is,
            // also while a decoder with output delay has not handed out its first picture yet.
            if (keyFrame || m_keyFrameDecoded || context->frame_number > 0) {
                packet->data = out;
                packet->size = outSize;
                if (keyFrame && !m_parameterSets.empty())
                    JoinParameterSets(packet);
                if (keyFrame)
                    packet->flags |= AV_PKT_FLAG_KEY;
                NotifyReceiveVideoPacket(packet);
                if (m_videoDecoder->Decode(packet) && keyFrame)
                    m_keyFrameDecoded = true;
                av_packet_unref(packet);
                if (!m_parameterSets.empty())
                    std::vector<uint8_t>().swap(m_parameterSets);  // needed no longer
            } else {
                KeepParameterSets(out, outSize);
            }
        } else if (used == 0) {
            break;
        }
    }
}

void KRRawStreamDecode::KeepParameterSets(const uint8_t* data, int size)
{
    // A box may send its parameter sets once, in frames of their own ahead of the first key
    // frame; the decoder cannot start at that key frame without them.
    const size_t kept = m_parameterSets.size();
    AppendParameterSets(data, size, m_parameterSets);
    if (m_parameterSets.size() > kMaxParameterSetBytes) {
        m_parameterSets.erase(m_parameterSets.begin(), m_parameterSets.begin() + static_cast<std::ptrdiff_t>(kept));
        if (m_parameterSets.size() > kMaxParameterSetBytes)
            m_parameterSets.clear();
    }
}

void KRRawStreamDecode::JoinParameterSets(AVPacket* packet)
{
    const size_t sets = m_parameterSets.size();
    m_parameterSets.insert(m_parameterSets.end(), packet->data, packet->data + packet->size);
    m_parameterSets.resize(m_parameterSets.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = m_parameterSets.data();
    packet->size += static_cast<int>(sets);
}

void KRRawStreamDecode::DecodeAudio(const uint8_t* data, int size, AVPacket* packet)
{
    AVCodecContext* context = m_audioDecoder->GetCodecContext();
    if (!context)
        return;
    while (size > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(m_audioParser, context, &out, &outSize, data, size, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        if (used < 0) {
            QMessageLogger().debug("[KRRawStreamDecode::DecodeAudio] av_parser_parse2 failed");
            break;
        }
        data += used;
        size -= used;
        if (outSize > 0) {
            packet->data = out;
            packet->size = outSize;
            NotifyReceiveAudioPacket(packet);
            m_audioDecoder->Decode(packet);
            av_packet_unref(packet);
        } else if (used == 0) {
            break;
        }
    }
}

void KRRawStreamDecode::OnDecodeFinished(unsigned char* data, int size)
{
    if (m_callback)
        m_callback->OnReceivePCMData(data, size);
}

void KRRawStreamDecode::OnDecodeFinished(unsigned char* data, int size, int width, int height)
{
    if (m_callback)
        m_callback->OnReceiveYUVData(data, size, width, height);
}

unsigned char* KRRawStreamDecode::PictureBuffer(int size)
{
    return m_callback ? m_callback->YUVBuffer(size) : nullptr;
}

void KRRawStreamDecode::NotifyReceiveAudioPacket(AVPacket* packet)
{
    if (m_callback)
        m_callback->OnReceiveAudioPacket(packet);
}

void KRRawStreamDecode::NotifyReceiveVideoPacket(AVPacket* packet)
{
    if (m_callback)
        m_callback->OnReceiveVideoPacket(packet);
}

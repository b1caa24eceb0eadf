#include "KRRawStreamDecode.h"

#include <QMessageLogger>
#include <cstdlib>

#include "KRFrameAssembler.h"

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

void KRRawStreamDecode::SetParameterSets(const QByteArray& sets)
{
    m_parameterSets.SetAnnexB(sets);
}

QByteArray KRRawStreamDecode::ParameterSets() const
{
    return m_parameterSets.AnnexB();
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
    // The joiner hands slices on as they come: the decoder ends a picture at its last macroblock.
    m_videoDecoder->SetSlicesApart(true);
    m_keyFrameDecoded = false;
    m_parserPrimed = false;
    m_holdPictures = false;
    m_keyFrameAwaitingPicture = false;
    m_picturePieces = 0;
    m_joiner.Reset();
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
        const uint32_t dropped = assembler.DroppedFrames();
        const KRFrameAssembler::Result result = assembler.Feed(chunk);
        const uint32_t droppedType = assembler.DroppedType();
        if (assembler.DroppedFrames() != dropped && (droppedType == 0 || (droppedType & 1u)))
            PictureLost();  // the pictures after a lost one are built on it
        if (result == KRFrameAssembler::Complete)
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
    const int overflows = m_joiner.Overflows();
    m_joiner.Feed(data, size, [this, packet](const uint8_t* piece, int pieceSize, bool begins) {
        DecodePicture(piece, pieceSize, begins, packet);
    });
    if (m_joiner.Overflows() != overflows)
        PictureLost();
}

void KRRawStreamDecode::PictureLost()
{
    m_holdPictures = true;
    if (m_callback)
        m_callback->OnPictureLost();
}

void KRRawStreamDecode::DecodePicture(const uint8_t* data, int size, bool begins, AVPacket* packet)
{
    m_picturePieces = begins ? 1 : m_picturePieces + 1;
    AVCodecContext* context = m_videoDecoder->GetCodecContext(nullptr);
    if (!context)
        return;
    if (!m_parserPrimed)
        PrimeParser(context);
    while (size > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(m_videoParser, context, &out, &outSize, data, size, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        if (used < 0) {
            QMessageLogger().debug("[KRRawStreamDecode::DecodePicture] av_parser_parse2 failed");
            break;
        }
        data += used;
        size -= used;
        if (outSize > 0) {
            // A box may send its sets once, in frames of their own, or with every key frame.
            m_parameterSets.Keep(out, outSize);
            const bool keyFrame = m_videoParser->key_frame == 1;
            // Nothing before the start of the first key frame can be decoded; from there on every
            // packet is, also while a decoder with output delay has not handed out its first
            // picture yet.
            if ((keyFrame && begins) || m_keyFrameDecoded || context->frame_number > 0) {
                packet->data = out;
                packet->size = outSize;
                // Sets go only in front of a picture: between its slices they would end it.
                if (keyFrame && begins && !m_parameterSets.IsEmpty() && !KRParameterSets::CarriesBoth(out, outSize))
                    JoinParameterSets(packet);
                if (keyFrame)
                    packet->flags |= AV_PKT_FLAG_KEY;
                if (begins) {
                    // A key frame that a decoder without delay gave no picture for by the start of
                    // the next one was damaged past what its error flags tell: the pictures built on
                    // it are not shown, and the next key frame starts a fresh decoder.
                    if (m_keyFrameAwaitingPicture && context->has_b_frames == 0) {
                        if (!m_holdPictures)
                            QMessageLogger().debug("[KRRawStreamDecode] key frame without a picture: waiting for the next");
                        PictureLost();
                    }
                    m_keyFrameAwaitingPicture = false;
                    if (keyFrame && m_holdPictures && m_keyFrameDecoded) {
                        m_videoDecoder->Restart();
                        context = m_videoDecoder->GetCodecContext(nullptr);
                        if (!context) {
                            av_packet_unref(packet);
                            break;
                        }
                    }
                    m_keyFrameAwaitingPicture = keyFrame;
                }
                NotifyReceiveVideoPacket(packet);
                if (!m_videoDecoder->Decode(packet)) {
                    if (!m_holdPictures)
                        QMessageLogger().debug("[KRRawStreamDecode::DecodeVideo] packet refused: waiting for a key frame");
                    PictureLost();
                } else if (keyFrame) {
                    m_keyFrameDecoded = true;
                }
                av_packet_unref(packet);
            } else if (m_callback) {
                m_callback->OnPictureLost();  // no key frame yet to start from
            }
        } else if (used == 0) {
            break;
        }
    }
}

void KRRawStreamDecode::PrimeParser(AVCodecContext* context)
{
    m_parserPrimed = true;
    if (m_parameterSets.IsEmpty())
        return;
    const QByteArray sets = m_parameterSets.AnnexB();
    m_joined.assign(sets.constData(), sets.constData() + sets.size());
    m_joined.resize(m_joined.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    uint8_t* out = nullptr;
    int outSize = 0;
    // Whole frames: the parser hands the sets straight back, and they are not decoded here.
    av_parser_parse2(m_videoParser, context, &out, &outSize, m_joined.data(), sets.size(), AV_NOPTS_VALUE,
                     AV_NOPTS_VALUE, 0);
}

void KRRawStreamDecode::JoinParameterSets(AVPacket* packet)
{
    const QByteArray sets = m_parameterSets.AnnexB();
    m_joined.assign(sets.constData(), sets.constData() + sets.size());
    m_joined.insert(m_joined.end(), packet->data, packet->data + packet->size);
    m_joined.resize(m_joined.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = m_joined.data();
    packet->size += sets.size();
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

bool KRRawStreamDecode::WantsPicture(const AVFrame* frame)
{
    m_keyFrameAwaitingPicture = false;
    // A damaged picture (concealed, or from a decoder that lost its references) shows as smears
    // or solid colour, and so does every picture built on it until the next key frame. A picture
    // that came in pieces is concealed for a moment at the end of each but its last, and marked
    // for it; a slice of it that was lost or damaged shows otherwise (a frame given up, a packet
    // refused).
    int errors = frame->decode_error_flags;
    if (m_picturePieces > 1)
        errors &= ~FF_DECODE_ERROR_CONCEALMENT_ACTIVE;
    const bool damaged = errors != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0;
    if (damaged) {
        if (!m_holdPictures)
            QMessageLogger().debug("[KRRawStreamDecode] damaged picture: waiting for a key frame");
        PictureLost();
        return false;
    }
    if (m_holdPictures) {
        if (!frame->key_frame) {
            PictureLost();
            return false;
        }
        m_holdPictures = false;
    }
    return true;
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

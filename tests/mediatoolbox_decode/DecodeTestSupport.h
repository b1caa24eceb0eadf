/*
 * Prepares encoded input for decoder tests. The ffmpeg tool produces media files, ReadAll loads
 * them, and the Split functions cut the streams into H.264 access units, NAL units or ADTS frames.
 * MakeChunks then divides a frame into the _PDU pieces of the stream format, which carry a header
 * of four little-endian numbers. The functions share no state, but the chunks come from malloc and
 * belong to the caller.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVector>
#include <cstdlib>
#include <cstring>

#include "KRStreamChunk.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace DecodeTest {

inline QString FfmpegPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Runs the ffmpeg command line; returns its error output when it fails, an empty text otherwise.
inline QString RunFfmpeg(const QStringList& arguments)
{
    QProcess process;
    // Error text is merged into the standard output, so the single readAll below returns it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(FfmpegPath(), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    // This is false after two minutes, but also when the program could not be started, for example
    // because FfmpegPath() found none.
    if (!process.waitForFinished(120000))
        return QStringLiteral("ffmpeg did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAll());
    return QString();
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Cuts an H.264 Annex-B stream into access units with FFmpeg's parser.
inline QList<QByteArray> SplitAccessUnits(const QByteArray& stream, QList<bool>* keyFrames = nullptr)
{
    QList<QByteArray> units;
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264));
    const auto* data = reinterpret_cast<const uint8_t*>(stream.constData());
    int size = stream.size();
    for (;;) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(parser, context, &out, &outSize, data, size, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        if (outSize > 0) {
            // The parser's output is valid only until its next call, so each unit is copied.
            units.append(QByteArray(reinterpret_cast<const char*>(out), outSize));
            if (keyFrames)
                keyFrames->append(parser->key_frame == 1);
        }
        // The parser holds the last unit back until it is called with size 0. The test therefore
        // comes after the call: once the input is used up, one more round flushes that unit, and
        // then the loop ends.
        if (size == 0)
            break;
        data += used;
        size -= used;
    }
    av_parser_close(parser);
    avcodec_free_context(&context);
    return units;
}

// The NAL units of an Annex-B access unit, each with the start code in front of it.
inline QList<QByteArray> SplitNalUnits(const QByteArray& unit)
{
    QList<int> starts;
    for (int i = 0; i + 2 < unit.size(); ++i) {
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1) {
            // A zero in front of 00 00 01 belongs to a four-byte start code and is kept with it.
            // For 00 00 00 01 67 AA 00 00 01 68 the starts are 0 and 6, giving units of 6 and 4
            // bytes. Bytes before the first start code are dropped.
            starts.append(i > 0 && unit[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    }
    QList<QByteArray> nals;
    for (int k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : unit.size();
        nals.append(unit.mid(starts[k], end - starts[k]));
    }
    return nals;
}

// The H.264 type of a NAL unit from SplitNalUnits.
inline int NalType(const QByteArray& nal)
{
    // The explicit length 3 is needed because the pattern begins with zero bytes. Without a match
    // indexOf gives -1, so header is 2 and the result is -1; a header byte of 0x67 gives type 7.
    const int header = nal.indexOf(QByteArray("\x00\x00\x01", 3)) + 3;
    return header > 2 && header < nal.size() ? (nal[header] & 0x1F) : -1;
}

// Cuts an ADTS stream into its frames by the frame length in each header.
inline QList<QByteArray> SplitAdts(const QByteArray& stream)
{
    QList<QByteArray> frames;
    int pos = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(stream.constData());
    while (pos + 7 <= stream.size()) {
        if (b[pos] != 0xFF || (b[pos + 1] & 0xF0) != 0xF0)
            break;
        const int length = ((b[pos + 3] & 0x03) << 11) | (b[pos + 4] << 3) | (b[pos + 5] >> 5);
        // A length shorter than the header would stall the loop or misread the stream, and one
        // past the end means a cut-off frame; either ends the splitting with the frames found so
        // far.
        if (length < 7 || pos + length > stream.size())
            break;
        frames.append(stream.mid(pos, length));
        pos += length;
    }
    return frames;
}

// Writes the lowest byte first whatever the machine's byte order: 0x12345678 becomes 78 56 34 12.
inline void WriteLE32(char* p, uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
    p[2] = char((v >> 16) & 0xFF);
    p[3] = char((v >> 24) & 0xFF);
}

// One malloc'd chunk with the given header and piece.
inline _PDU* MakeChunk(uint32_t type, uint32_t frameId, uint32_t offset, uint32_t total, const char* piece,
                       int pieceSize)
{
    auto* chunk = static_cast<_PDU*>(malloc(sizeof(_PDU)));
    // Clearing the whole chunk first gives the bytes behind a short piece a known value.
    std::memset(chunk, 0, sizeof(_PDU));
    // length counts header and piece together, while total in the header is the size of the whole
    // frame.
    chunk->length = int16_t(KRStreamChunk::kHeaderSize + pieceSize);
    WriteLE32(chunk->data + 0, type);
    WriteLE32(chunk->data + 4, frameId);
    WriteLE32(chunk->data + 8, offset);
    WriteLE32(chunk->data + 12, total);
    if (pieceSize > 0)
        std::memcpy(chunk->data + KRStreamChunk::kHeaderSize, piece, size_t(pieceSize));
    return chunk;
}

// The chunks of one frame, in order, with pieces of at most 1584 bytes.
inline QVector<_PDU*> MakeChunks(uint32_t type, uint32_t frameId, const QByteArray& frame)
{
    QVector<_PDU*> chunks;
    // A frame of 4000 bytes gives offsets 0, 1584 and 3168 with pieces of 1584, 1584 and 832
    // bytes, each with total 4000. An empty frame gives no chunks.
    for (int offset = 0; offset < frame.size(); offset += KRStreamChunk::kPieceMax) {
        const int piece = qMin(KRStreamChunk::kPieceMax, frame.size() - offset);
        chunks.append(MakeChunk(type, frameId, uint32_t(offset), uint32_t(frame.size()), frame.constData() + offset,
                                piece));
    }
    return chunks;
}

}  // namespace DecodeTest

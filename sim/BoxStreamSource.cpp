/*
 * Draws the simulated screen, encodes it as H.264 beside an AAC test tone and cuts both into
 * stream messages. The constructor opens the encoders and Compose() turns the still screen into
 * YUV planes; each Next() copies those planes into the encoder's frame, adds that frame's rain and
 * the caption, encodes, and then makes enough audio to catch up with the video. m_frame is the
 * shared clock: it sets the timestamp, the rain's position, the key frame rhythm and the audio
 * due. Without a video encoder Next() yields nothing, while a missing audio encoder only drops the
 * sound.
 */
#include "BoxStreamSource.h"

#include <QDebug>
#include <QFont>
#include <QPainter>
#include <cmath>

#include "BoxSimulator.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {
// Adts() writes this rate as a table index (freqIndex), so the two change together.
constexpr int kSampleRate = 44100;
constexpr int kStreamHeaderSize = 16;

// How much of a pixel a round-ended stroke along `from`-`to` of this radius covers, softened at
// its edge so the slanted outline does not step.
qreal StrokeCover(const QPointF& from, const QPointF& to, qreal radius, qreal x, qreal y) {
    const QPointF along = to - from;
    const qreal length2 = QPointF::dotProduct(along, along);
    const QPointF point(x, y);
    // The nearest point of the segment: clamping t to its ends is what rounds them. A stroke of no
    // length would divide by zero and counts as a dot at `from`.
    const qreal t = length2 > 0 ? qBound(0.0, QPointF::dotProduct(point - from, along) / length2, 1.0) : 0.0;
    const QPointF nearest = from + along * t;
    const qreal distance = std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
    // For radius 2 the cover is 1 up to distance 1.5, a half at 2 and 0 from 2.5 on.
    return qBound(0.0, radius + 0.5 - distance, 1.0);
}

// Blends a rain streak into all three planes, only inside `clip`.
void BlendStreakYuv(AVFrame* f, const QPointF& from, const QPointF& to, qreal radius, const QRect& clip,
                    const int colour[3]) {
    const QRectF reach = QRectF(from, to).normalized().adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1);
    // Cut to even sizes so that every 2x2 block has its pixel in the colour planes.
    const QRect box = reach.toAlignedRect() & clip & QRect(0, 0, f->width & ~1, f->height & ~1);
    if (box.isEmpty()) return;
    auto cover = [&](int x, int y) {
        // Blocks may reach past the clip: a box starting at x = 5 begins with block 2, whose pixel
        // 4 must stay as it is.
        if (!box.contains(x, y)) return 0.0;
        return StrokeCover(from, to, radius, x + 0.5, y + 0.5);
    };
    // Whole 2x2 blocks, so the colour planes take the mean cover of the four pixels they serve.
    for (int by = box.top() / 2; by <= box.bottom() / 2; ++by) {
        for (int bx = box.left() / 2; bx <= box.right() / 2; ++bx) {
            qreal sum = 0;
            for (int k = 0; k < 4; ++k) {
                const int x = bx * 2 + (k & 1);
                const int y = by * 2 + (k >> 1);
                const qreal a = cover(x, y);
                if (a <= 0) continue;
                sum += a;
                uint8_t* luma = f->data[0] + y * f->linesize[0] + x;
                *luma = static_cast<uint8_t>(std::lround(*luma + (colour[0] - *luma) * a));
            }
            if (sum <= 0) continue;
            // Pixels without cover count too: one of four fully covered tints the block's colour
            // by a quarter.
            const qreal a = sum / 4;
            for (int plane = 1; plane < 3; ++plane) {
                uint8_t* chroma = f->data[plane] + by * f->linesize[plane] + bx;
                *chroma = static_cast<uint8_t>(std::lround(*chroma + (colour[plane] - *chroma) * a));
            }
        }
    }
}

// A picture as the planes of a YUV 4:2:0 frame of this size (strides: the plane widths).
void ToYuv(const QImage& picture, int width, int height, QByteArray planes[3]) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32).scaled(width, height);
    // Black in video range (16, 128, 128), which stays if no converter can be had.
    planes[0] = QByteArray(width * height, char(16));
    planes[1] = QByteArray((width / 2) * (height / 2), char(128));
    planes[2] = QByteArray((width / 2) * (height / 2), char(128));
    // Qt's RGB32 lies in memory as B, G, R and a filler byte on little-endian machines, which is
    // FFmpeg's BGRA.
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!sws) return;
    const uint8_t* source[1] = {rgb.constBits()};
    const int sourceStride[1] = {int(rgb.bytesPerLine())};
    uint8_t* target[3] = {reinterpret_cast<uint8_t*>(planes[0].data()), reinterpret_cast<uint8_t*>(planes[1].data()),
                          reinterpret_cast<uint8_t*>(planes[2].data())};
    const int targetStride[3] = {width, width / 2, width / 2};
    sws_scale(sws, source, sourceStride, 0, height, target, targetStride);
    sws_freeContext(sws);
}

constexpr int kMaxCaptionLength = 80;  // ours: what fits across a picture
constexpr int kScreenVideo = 1;        // the stream type of the box's own screen

// Copies a grey picture into the brightness plane with its lower edge on the picture's, its
// colour planes grey there too (no window's colour shows through it).
void DrawCaption(AVFrame* f, const QImage& caption) {
    const int top = f->height - caption.height();
    for (int j = 0; j < caption.height(); ++j) {
        if (top + j < 0) continue;
        memcpy(f->data[0] + (top + j) * f->linesize[0], caption.constScanLine(j),
               static_cast<size_t>(qMin(f->width, caption.width())));
    }
    // A colour row serves two brightness rows, so an odd top takes in the row above: for height 90
    // and a caption of 15, top is 75 and colour row 37 also greys row 74.
    for (int j = qMax(0, top / 2); j < f->height / 2; ++j) {
        memset(f->data[1] + j * f->linesize[1], 128, static_cast<size_t>(f->width / 2));
        memset(f->data[2] + j * f->linesize[2], 128, static_cast<size_t>(f->width / 2));
    }
}

constexpr int kNalSps = 7;
constexpr int kNalPps = 8;
constexpr int kNalIdr = 5;

// The NAL units of an Annex B packet: (type, unit with its start code).
QList<QPair<int, QByteArray>> NalUnits(const QByteArray& packet) {
    QList<int> starts;
    for (int i = 0; i + 3 <= packet.size(); ++i) {
        if (packet[i] == 0 && packet[i + 1] == 0 && packet[i + 2] == 1) {
            // Takes the extra zero of a four-byte start code into the unit, so it isn't left at
            // the end of the one before.
            starts.append(i > 0 && packet[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    }
    QList<QPair<int, QByteArray>> units;
    for (int k = 0; k < starts.size(); ++k) {
        const int begin = starts.at(k);
        const int end = k + 1 < starts.size() ? starts.at(k + 1) : packet.size();
        // The header byte follows the first 1 after the zeros: in 00 00 00 01 67 it is at 4, and
        // 0x67 & 0x1F gives 7, an SPS.
        const int header = packet.indexOf(char(1), begin) + 1;
        if (header <= 0 || header >= end) continue;
        units.append({packet[header] & 0x1F, packet.mid(begin, end - begin)});
    }
    return units;
}

// Builds the seven-byte ADTS header, without checksum, that goes before each AAC packet. The
// length counts the header itself and is spread over three bytes: a payload of 300 gives 307,
// stored as 0x80, 0x26, 0x7F together with the channel and fullness bits.
QByteArray Adts(int payload) {
    const int length = payload + 7;
    QByteArray h(7, 0);
    const int profile = 1;  // AAC LC
    const int freqIndex = 4;  // 44100
    const int channels = 2;
    h[0] = static_cast<char>(0xFF);
    h[1] = static_cast<char>(0xF1);
    h[2] = static_cast<char>((profile << 6) | (freqIndex << 2) | (channels >> 2));
    h[3] = static_cast<char>(((channels & 3) << 6) | (length >> 11));
    h[4] = static_cast<char>((length >> 3) & 0xFF);
    h[5] = static_cast<char>(((length & 7) << 5) | 0x1F);
    h[6] = static_cast<char>(0xFC);
    return h;
}
}  // namespace

// One encoder with the frame and packet it reuses. It owns all three; FFmpeg's free functions
// accept null, so a Codec whose encoder failed to open can be destroyed as well.
struct BoxStreamSource::Codec {
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Codec() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }
    QList<QByteArray> Encode(AVFrame* in) {
        QList<QByteArray> out;
        if (avcodec_send_frame(ctx, in) < 0) return out;
        // One frame may give no packet, one or several, so the encoder is read until it has no
        // more. The bytes are copied before the unref, which gives up the packet's buffer.
        while (avcodec_receive_packet(ctx, packet) == 0) {
            out.append(QByteArray(reinterpret_cast<const char*>(packet->data), packet->size));
            av_packet_unref(packet);
        }
        return out;
    }
};

// Sizes are rounded down to even because 4:2:0 colour planes are half as wide and high. fps has to
// be above zero: it is the encoder's time base and Next() divides by it.
BoxStreamSource::BoxStreamSource(int width, int height, int fps, int videoType, int audioType)
    : m_width(width & ~1), m_height(height & ~1), m_fps(fps), m_videoType(videoType), m_audioType(audioType) {
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (h264 && m_width >= 16 && m_height >= 16) {
        auto v = std::make_unique<Codec>();
        v->ctx = avcodec_alloc_context3(h264);
        v->ctx->width = m_width;
        v->ctx->height = m_height;
        v->ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        v->ctx->time_base = AVRational{1, fps};
        v->ctx->framerate = AVRational{fps, 1};
        // Key frames come only where Next() asks for them (periodically or on request).
        v->ctx->gop_size = -1;
        // Without B-frames the packets come out in the order of the frames, which Next() relies on
        // when it numbers them by m_frame.
        v->ctx->max_b_frames = 0;
        v->ctx->bit_rate = 1000000;
        av_opt_set(v->ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(v->ctx->priv_data, "tune", "zerolatency", 0);
        // Every key frame is a full start for a fresh decoder: an IDR picture with its parameter
        // sets in the stream, never only in the codec's extradata.
        v->ctx->flags &= ~AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(v->ctx->priv_data, "forced-idr", "1", 0);
        av_opt_set(v->ctx->priv_data, "x264-params", "repeat-headers=1:keyint=infinite:scenecut=0", 0);
        if (avcodec_open2(v->ctx, h264, nullptr) == 0) {
            v->frame = av_frame_alloc();
            v->frame->format = AV_PIX_FMT_YUV420P;
            v->frame->width = m_width;
            v->frame->height = m_height;
            av_frame_get_buffer(v->frame, 0);
            v->packet = av_packet_alloc();
            m_video = std::move(v);
            Compose();
        } else {
            qWarning() << "boxsim: cannot open the H.264 encoder";
        }
    }
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (aac) {
        auto a = std::make_unique<Codec>();
        a->ctx = avcodec_alloc_context3(aac);
        a->ctx->sample_rate = kSampleRate;
        a->ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&a->ctx->ch_layout, 2);
        a->ctx->bit_rate = 128000;
        a->ctx->time_base = AVRational{1, kSampleRate};
        if (avcodec_open2(a->ctx, aac, nullptr) == 0) {
            a->frame = av_frame_alloc();
            a->frame->format = AV_SAMPLE_FMT_FLTP;
            a->frame->nb_samples = a->ctx->frame_size > 0 ? a->ctx->frame_size : 1024;
            a->frame->sample_rate = kSampleRate;
            av_channel_layout_copy(&a->frame->ch_layout, &a->ctx->ch_layout);
            av_frame_get_buffer(a->frame, 0);
            a->packet = av_packet_alloc();
            m_audio = std::move(a);
        }
    }
}

// Defined here because unique_ptr needs the complete Codec to delete it; the header only declares
// that type.
BoxStreamSource::~BoxStreamSource() = default;

QByteArray BoxStreamSource::WithParameterSets(const QByteArray& packet) {
    bool hasSps = false;
    bool idr = false;
    QByteArray sps;
    QByteArray pps;
    for (const auto& unit : NalUnits(packet)) {
        if (unit.first == kNalSps) sps += unit.second;
        if (unit.first == kNalPps) pps += unit.second;
        hasSps = hasSps || unit.first == kNalSps;
        idr = idr || unit.first == kNalIdr;
    }
    // Units keep their start codes, so the joined sets can be put straight before a later key
    // frame.
    if (!sps.isEmpty()) m_parameterSets = sps + pps;
    // An encoder that keeps its parameter sets to itself still has them sent before each key frame.
    if (idr && !hasSps) return m_parameterSets + packet;
    return packet;
}

bool BoxStreamSource::IsValid() const { return m_video != nullptr; }

void BoxStreamSource::Compose() {
    // A capture input shows what the microscope on it sends; the box's own screen its windows.
    const box_screen::Screen screen = m_videoType == kScreenVideo ? box_screen::Compose(m_windows, m_width, m_height)
                                                                  : box_screen::InputCapture(m_width, m_height);
    m_screen = screen.picture;
    m_rain = screen.rain;
    ToYuv(m_screen, m_width, m_height, m_planes);
}

void BoxStreamSource::SetWindows(const QList<box_screen::Window>& windows) {
    if (windows == m_windows) return;
    m_windows = windows;
    if (!m_video) return;
    Compose();
    // A new picture starts afresh: no frame after it builds on the old one.
    RequestKeyFrame();
}

void BoxStreamSource::SetCaption(const QString& text) {
    if (text.isEmpty()) {
        m_caption = QImage();
        return;
    }
    // A sixth of the height: 720 gives a band of 120 and letters of 80 px, while 64 falls back to
    // 12 and 8.
    const int band = qMax(12, m_height / 6);
    QImage caption(m_width, band, QImage::Format_Grayscale8);
    caption.fill(16);
    QPainter painter(&caption);
    QFont font;
    font.setPixelSize(qMax(8, band * 2 / 3));
    painter.setFont(font);
    // 235 on 16 is white on black in video range; the grey bytes go into the brightness plane as
    // they are.
    painter.setPen(QColor(235, 235, 235));
    const QString shown = painter.fontMetrics().elidedText(text.left(kMaxCaptionLength), Qt::ElideRight, m_width - 8);
    painter.drawText(caption.rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
    painter.end();
    m_caption = caption;
}

QImage BoxStreamSource::LastPicture() const {
    if (!m_video || m_frame == 0) return QImage();
    const AVFrame* f = m_video->frame;
    QImage picture(f->width, f->height, QImage::Format_Grayscale8);
    for (int j = 0; j < f->height; ++j)
        memcpy(picture.scanLine(j), f->data[0] + j * f->linesize[0], static_cast<size_t>(f->width));
    return picture;
}

QImage BoxStreamSource::ShownPicture() const {
    if (!m_video) return QImage();
    // m_frame has already moved on after sending: after the first Next() it is 1 and the rain
    // shown is that of frame 0.
    QImage picture = box_screen::Shown({m_screen, m_rain}, qMax(0, m_frame - 1));
    if (!m_caption.isNull()) {
        QPainter p(&picture);
        p.drawImage(0, picture.height() - m_caption.height(), m_caption);
    }
    return picture;
}

QList<QByteArray> BoxStreamSource::Next() {
    QList<QByteArray> messages;
    if (!m_video) return messages;
    AVFrame* f = m_video->frame;
    // The encoder may still hold a reference to this buffer; writing into it would change a
    // picture already handed over.
    av_frame_make_writable(f);
    // The screen, and its rain a step further down in every frame.
    const int widths[3] = {m_width, m_width / 2, m_width / 2};
    const int heights[3] = {m_height, m_height / 2, m_height / 2};
    for (int plane = 0; plane < 3; ++plane) {
        // Row by row, since the frame's rows may be padded while m_planes are packed.
        for (int j = 0; j < heights[plane]; ++j)
            memcpy(f->data[plane] + j * f->linesize[plane], m_planes[plane].constData() + j * widths[plane],
                   static_cast<size_t>(widths[plane]));
    }
    // Rain: round-ended streaks of the slide's blue, whole in every frame (only a window over the
    // slide hides part of one).
    static const int kRainColour[3] = {101, 205, 66};
    for (const box_screen::Rain& rain : m_rain) {
        for (const box_screen::Streak& s : box_screen::RainStreaks(rain.area, m_frame))
            for (const QRect& part : rain.visible) BlendStreakYuv(f, s.from, s.to, s.radius, part, kRainColour);
    }
    // After the rain, so that no streak runs over the text.
    if (!m_caption.isNull()) DrawCaption(f, m_caption);
    f->pts = m_frame;
    // At 30 fps every 60th frame is due; qMax keeps the divisor from being zero.
    const bool due = !m_keyFramesOnRequestOnly && m_frame % qMax(1, m_fps * kKeyFrameSeconds) == 0;
    // Frame 0 is a key frame even in on-request mode, as a decoder needs one to start from.
    f->pict_type = m_keyFrame || due || m_frame == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    m_keyFrame = false;
    for (const QByteArray& packet : m_video->Encode(f)) {
        QList<QByteArray> pieces = BoxSimulator::ChunkFrame(m_videoType, m_frame, WithParameterSets(packet));
        if (m_dropPicture && !pieces.isEmpty()) {
            // The last piece is lost; a frame of one piece loses the second half of it.
            m_dropPicture = false;
            ++m_picturesDropped;
            // A single piece of 1016 bytes loses 500 and keeps its header and the other 500.
            if (pieces.size() > 1)
                pieces.removeLast();
            else
                pieces.last().chop((pieces.last().size() - kStreamHeaderSize) / 2);
        }
        messages += pieces;
    }
    ++m_frame;
    if (m_audio) {
        AVFrame* a = m_audio->frame;
        // Samples due by the end of this frame, in 64 bits because the product outgrows 32 bits
        // after some 48,000 frames. At 30 fps the first frame needs 1470, so two blocks of 1024
        // are made; the second needs 2940 and adds one.
        const qint64 needed = static_cast<qint64>(m_frame) * kSampleRate / m_fps;
        while (m_audioClock < needed) {
            av_frame_make_writable(a);
            for (int i = 0; i < a->nb_samples; ++i) {
                const float v = static_cast<float>(0.2 * std::sin(m_tonePhase));
                // The phase runs on across blocks, so the tone has no jump between them; fmod
                // keeps it within one turn.
                m_tonePhase = std::fmod(m_tonePhase + 2 * M_PI * 440.0 / kSampleRate, 2 * M_PI);
                reinterpret_cast<float*>(a->data[0])[i] = v;
                reinterpret_cast<float*>(a->data[1])[i] = v;
            }
            a->pts = static_cast<int64_t>(m_audioClock);
            m_audioClock += a->nb_samples;
            for (const QByteArray& packet : m_audio->Encode(a)) {
                // Audio packets are numbered apart from m_frame, since the two come at different
                // rates.
                messages += BoxSimulator::ChunkFrame(m_audioType, m_audioFrame++, Adts(packet.size()) + packet);
            }
        }
    }
    return messages;
}

#pragma once

#include <QThread>
#include <vector>

#include "AsyncQueue.h"
#include "KRAccessUnitJoiner.h"
#include "KRAudioDecoder.h"
#include "KRParameterSets.h"
#include "KRStreamChunk.h"
#include "KRVideoDecoder.h"
#include "krmediatoolbox_export.h"

struct AVCodecParserContext;
class KRFrameAssembler;

// What the raw stream decoder hands out, always on its own thread. Pointers are owned by the
// decoder and valid during the call only.
class KRMEDIATOOLBOX_EXPORT KRRawStreamDecodeCallback {
public:
    virtual void OnReceivePCMData(unsigned char* data, int size) = 0;
    virtual void OnReceiveYUVData(unsigned char* data, int size, int width, int height) = 0;
    virtual void OnReceiveAudioPacket(AVPacket* packet) = 0;
    virtual void OnReceiveVideoPacket(AVPacket* packet) = 0;
    // Where the next picture of size bytes is to be written (see KRVideoDecoderCallback).
    virtual unsigned char* YUVBuffer(int size) { return nullptr; }
    // A picture was lost (a video frame given up, a packet the decoder refused, a damaged
    // picture or one withheld after it): nothing more is shown until the next clean key frame.
    // Called for each such picture; the implementer asks the sender for a key frame.
    virtual void OnPictureLost() {}
    virtual ~KRRawStreamDecodeCallback() = default;
};

// Worker thread that turns the box's chunked stream into pictures and sound: takes chunks from
// the work queue, joins the pieces of each frame, hands the slices of H.264 frames (type 0 and odd
// types) to a decoder that ends each picture at its last slice however the sender cut them, cuts
// AAC frames (even types) into packets and decodes them. Every chunk taken goes back to the free
// queue (or is freed when that queue is full). The stream's newest parameter sets are kept and go
// ahead of every key frame that comes without them, so that a decoder that starts late, or anew
// with the sets of the one before it, can begin at that key frame. A damaged picture is never
// handed out: after one, after a packet the decoder refuses and after a video frame that was given
// up, pictures wait for the next key frame that decodes cleanly, and each lost picture is reported.
class KRMEDIATOOLBOX_EXPORT KRRawStreamDecode : public QThread,
                                                public KRAudioDecoderCallback,
                                                public KRVideoDecoderCallback {
    Q_OBJECT
public:
    explicit KRRawStreamDecode(QObject* parent = nullptr);
    ~KRRawStreamDecode() override;

    void SetCallback(KRRawStreamDecodeCallback* callback);
    void SetAsyncQueue(AsyncQueue<_PDU*>* workQueue, AsyncQueue<_PDU*>* freeQueue);
    // The parameter sets to start with (Annex-B, as ParameterSets() gives them); before start().
    void SetParameterSets(const QByteArray& sets);
    // The newest parameter sets the stream carried; read once the thread has finished.
    QByteArray ParameterSets() const;

    void OnDecodeFinished(unsigned char* data, int size) override;
    void OnDecodeFinished(unsigned char* data, int size, int width, int height) override;
    unsigned char* PictureBuffer(int size) override;
    bool WantsPicture(const AVFrame* frame) override;

protected:
    void run() override;
    bool Initalize();
    void RunProcess();
    void Uninitalize();

private:
    void DecodeFrame(uint32_t type, const uint8_t* data, int size, AVPacket* packet);
    void DecodeVideo(const uint8_t* data, int size, AVPacket* packet);
    // begins: the piece's first slice starts a picture.
    void DecodePicture(const uint8_t* data, int size, bool begins, AVPacket* packet);
    void PictureLost();
    void DecodeAudio(const uint8_t* data, int size, AVPacket* packet);
    void GiveBack(_PDU* chunk);
    // Lets the parser read the kept sets, so that it knows the frames that follow.
    void PrimeParser(AVCodecContext* context);
    // Puts the kept parameter sets in front of the key frame's packet.
    void JoinParameterSets(AVPacket* packet);
    void NotifyReceiveAudioPacket(AVPacket* packet);
    void NotifyReceiveVideoPacket(AVPacket* packet);

    KRRawStreamDecodeCallback* m_callback = nullptr;
    AVCodecParserContext* m_videoParser = nullptr;
    AVCodecParserContext* m_audioParser = nullptr;
    KRAudioDecoder* m_audioDecoder = nullptr;
    KRVideoDecoder* m_videoDecoder = nullptr;
    AsyncQueue<_PDU*>* m_workQueue = nullptr;
    AsyncQueue<_PDU*>* m_freeQueue = nullptr;
    bool m_keyFrameDecoded = false;
    bool m_parserPrimed = false;
    bool m_holdPictures = false;  // no picture until a key frame decodes cleanly
    bool m_keyFrameAwaitingPicture = false;  // a key frame went in and no picture came out yet
    KRParameterSets m_parameterSets;
    KRAccessUnitJoiner m_joiner;
    std::vector<uint8_t> m_joined;  // a key frame behind the kept sets
    int m_picturePieces = 0;  // pieces the picture in hand came in so far
};

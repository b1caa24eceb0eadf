// The live sound output plugin: QAudioOutput behind the LiveAudioOutputMaker interface.
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QDebug>
#include <QObject>

#include "LiveAudioSinkOutput.h"

namespace {
// Owns the QAudioOutput but not the device. In pull-free use, start() returns a QIODevice that
// belongs to the QAudioOutput, so the pointer from Device() dies with this object and must not be
// deleted separately.
class Output : public LiveAudioOutput {
public:
    Output(QAudioOutput* output, QIODevice* device) : m_output(output), m_device(device) {}
    ~Output() override {
        m_output->stop();
        delete m_output;
    }
    QIODevice* Device() override { return m_device; }
    qint64 BytesFree() const override { return m_output->bytesFree(); }

private:
    QAudioOutput* m_output;
    QIODevice* m_device;
};
}  // namespace

class AudioOutputPlugin : public QObject, public LiveAudioOutputMaker {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LiveAudioOutputMaker_iid)
    Q_INTERFACES(LiveAudioOutputMaker)
public:
    LiveAudioOutput* Open() override {
        QAudioFormat format;
        format.setCodec(QStringLiteral("audio/pcm"));
        format.setSampleRate(44100);
        format.setChannelCount(2);
        // One frame is 2 channels of 2 bytes, so a second of sound takes 44100 * 4 = 176400 bytes,
        // the unit BytesFree() counts in.
        format.setSampleSize(16);
        format.setSampleType(QAudioFormat::SignedInt);
        format.setByteOrder(QAudioFormat::LittleEndian);
        const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
        // An unsupported format is only logged; whether opening fails is decided after start().
        if (info.isNull() || !info.isFormatSupported(format)) {
            qWarning() << "[PlayerWidgetController::InitAudioDevice] Audio format is not support!";
        }
        auto* output = new QAudioOutput(format);
        QIODevice* device = output->start();
        // A device can come back with an error set, so both are checked, and the output is deleted
        // before null is returned.
        if (!device || output->error() != QAudio::NoError) {
            output->stop();
            delete output;
            return nullptr;
        }
        return new Output(output, device);
    }
};

#include "AudioOutputPlugin.moc"

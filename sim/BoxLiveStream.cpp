#include "BoxLiveStream.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "BoxSimulator.h"
#include "BoxStreamSource.h"

BoxLiveStream::BoxLiveStream(BoxSimulator* box, int width, int height, int fps, QObject* parent, int videoType,
                             int audioType)
    : QObject(parent),
      m_box(box),
      m_source(std::make_unique<BoxStreamSource>(width, height, fps, videoType, audioType)),
      m_fps(qMax(1, fps)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(qMax(1, 1000 / m_fps / 2));
    connect(&m_timer, &QTimer::timeout, this, &BoxLiveStream::Tick);
    connect(box, &BoxSimulator::requestReceived, this, [this](const QString& api, const QJsonObject&) {
        if (api == QLatin1String("RemoteRequestFullFrame")) {
            ++m_fullFrameRequests;
            m_source->RequestKeyFrame();
        }
    });
    // Casts show on the box's own screen, not on a capture input's picture; so do its windows,
    // recomposed whenever its layout or its sources change.
    if (videoType == 1) {
        m_ownScreen = true;
        connect(box, &BoxSimulator::requestReceived, this, &BoxLiveStream::ShowCast);
        connect(box, &BoxSimulator::stateChanged, this, [this](const QString& key) {
            if (key == QLatin1String("screenmode") || key == QLatin1String("surfaces")) FollowLayout();
        });
        FollowLayout();
        // A screenshot of the box shows the picture as this stream last sent it.
        box->SetShownScreen([this] { return m_source->ShownPicture(); });
    }
}

void BoxLiveStream::FollowLayout() { m_source->SetWindows(box_screen::Windows(m_box)); }

BoxLiveStream::~BoxLiveStream() {
    if (m_ownScreen && m_box) m_box->SetShownScreen(nullptr);
}

bool BoxLiveStream::IsValid() const { return m_source->IsValid(); }

int BoxLiveStream::FramesSent() const { return m_source->FramesSent(); }

void BoxLiveStream::Start() {
    m_clock.start();
    m_sent = 0;
    m_timer.start();
}

void BoxLiveStream::Stop() { m_timer.stop(); }

void BoxLiveStream::Tick() {
    // Frames follow the clock, not the timer: a late tick sends what is due (at most two frames).
    const qint64 due = m_clock.elapsed() * m_fps / 1000 + 1;
    for (int n = 0; m_sent < due && n < 2; ++n, ++m_sent) {
        if (m_box->StreamClientCount() == 0) continue;
        for (const QByteArray& m : m_source->Next()) m_box->SendStreamMessage(m);
    }
    m_sent = qMax(m_sent, due - 1);
}

void BoxLiveStream::ShowCast(const QString& api, const QJsonObject& data) {
    if (api == QLatin1String("DiskFileCast")) {
        const QString name = data.value(QStringLiteral("Name")).toString();
        m_source->SetCaption(name.isEmpty() ? data.value(QStringLiteral("Path")).toString() : name);
    } else if (api == QLatin1String("HDKTQuestionCast")) {
        QStringList students;
        for (const QJsonValue& id : data.value(QStringLiteral("Data")).toObject().value(QStringLiteral("Projections")).toArray())
            students << id.toString();
        m_source->SetCaption(QStringLiteral("Answers: %1").arg(students.join(QStringLiteral(", "))));
    }
}

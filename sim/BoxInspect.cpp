#include "BoxInspect.h"

#include <cmath>

#include <QJsonValue>
#include <QTimer>

#include "BoxSimulator.h"

namespace {
const char kNotify[] = "RemoteInspectNotify";
const char kLevelNotify[] = "RemoteVolumeLevelNotify";
constexpr int kInspectType = 1;
constexpr int kStart = 1;
constexpr int kStop = 2;
constexpr int kLiveStart = 3;
constexpr int kLiveStop = 4;
constexpr int kSubscribe = 1;
constexpr int kUnsubscribe = 2;
constexpr int kVideoSegments = 500;
constexpr int kAudioSegments = 600;
constexpr int kVideoInfo = 5;
constexpr int kDefaultInspectMs = 1000;
constexpr int kDefaultLiveMs = 1000;
constexpr int kDefaultLevelMs = 200;
constexpr int kMinIntervalMs = 10;
// Every push loop ends by itself after this many pushes.
constexpr int kMaxTicks = 3600;
constexpr int kHistoryLength = 40;  // more than a chart shows, so that it trims
constexpr int kResultUnknown = 1;
constexpr qint64 kGiB = qint64(1) << 30;

struct Line {
    int type;
    int subType;
    const char* colour;
};

// What each video stream kind carries, at the index the video info lists it: the upload and the
// download text, empty for a side the box does not send. The camera's pair is what the dialog's
// video card reads (its 5/4 and 5/5 readings). The box is busy as the other pictures show it: it
// receives a laptop's screen cast and sends and receives the pictures of an online meeting.
// The charts of 520 to 550 draw a line for each side that carries something, so that the chart
// and the popup tell one story.
struct VideoStream {
    int segment;
    const char* upload;
    const char* download;
};
constexpr VideoStream kVideoStreams[] = {{510, "1080p30", "720p30"},
                                         {520, "", "720p30"},
                                         {530, "", "720p30"},
                                         {540, "360p15", "360p15"},
                                         {550, "720p30", "720p30"}};

// The lines of a segment: 510's are of the types 511 to 513, 550's of 551.
QList<Line> LinesOf(int segment) {
    switch (segment) {
    case 510: return {{511, 4, "#0078ff"}, {512, 5, "#2cc55e"}, {513, 4, "#f5a623"}};
    case 520:
    case 530:
    case 540:
    case 550: {
        const int type = segment == 550 ? 551 : segment;
        QList<Line> lines;
        for (const VideoStream& stream : kVideoStreams) {
            if (stream.segment != segment) continue;
            if (*stream.upload) lines.append({type, 4, "#0078ff"});
            if (*stream.download) lines.append({type, 5, "#2cc55e"});
        }
        return lines;
    }
    case 601: return {{601, 1, "#0078ff"}};
    case 602: return {{602, 1, "#f5a623"}};
    default: return {};
    }
}

// A number in [0, 1) that depends only on the line and the tick.
double Noise(int type, int subType, int tick) {
    quint32 h = quint32(type) * 2654435761u ^ quint32(subType) * 40503u ^ quint32(tick) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (h & 0xFFFFFF) / double(0x1000000);
}

// What a stream line carries on average, in kbit/s: the camera's main stream (1080p30 sent,
// 720p30 received) and its sub-stream, then the other kinds at the resolutions the video info lists.
double StreamRate(int type, int subType) {
    switch (type) {
    case 511: return 2800;
    case 512: return 1400;
    case 513: return 600;
    case 520: return 1500;
    case 530: return 1500;
    case 540: return 450;
    case 551: return subType == 4 ? 1500 : 1300;
    default: return 1000;
    }
}

// A plausible reading at a tick, the same for a tick every time it is asked: bitrates in kbps that
// drift with what the picture shows and jump at a busy moment, levels in dB that rise and fall
// with speech. Each line has its own pace and its own noise.
qint64 Reading(int type, int subType, int tick) {
    const double slow = std::sin(tick * (0.21 + 0.03 * (type % 7)) + type * 1.7 + subType);
    const double fast = std::sin(tick * (0.9 + 0.11 * (type % 5)) + type * 0.6);
    // Smoothed noise: this tick's and the one before.
    const double noise = 0.65 * Noise(type, subType, tick) + 0.35 * Noise(type, subType, tick - 1);
    if (type == 601 || type == 602) {
        const double level = 41 + 7 * slow + 3 * fast + 8 * (noise - 0.5) + (type == 602 ? -4 : 0);
        return qBound<qint64>(28, qRound64(level), 58);
    }
    const double base = StreamRate(type, subType);
    double rate = base * (1 + 0.15 * slow + 0.05 * fast + 0.18 * (noise - 0.5));
    if (Noise(type, subType, tick / 3 + 7919) > 0.88) rate += 0.25 * base * Noise(type, subType + 1, tick);  // a busy moment
    return qBound<qint64>(qint64(base * 0.5), qRound64(rate), qint64(base * 1.5));
}

// The box's network rates in bytes per second at a tick: every stream line of that side, as the
// charts read them at the same tick, and what the rest of the box sends (control, sound, updates).
qint64 NetworkRate(int subType, int tick) {
    double kbps = 0;
    for (int segment : {510, 520, 530, 540, 550}) {
        for (const Line& line : LinesOf(segment)) {
            if (line.subType == subType) kbps += Reading(line.type, line.subType, tick);
        }
    }
    const double rest = (subType == 4 ? 90 : 140) * (1 + 0.5 * Noise(4, subType, tick));
    return qRound64((kbps + rest) * 1000 / 8);
}

// The processor's usage in percent: a steady load that drifts, with a little jitter.
qint64 CpuUsage(int tick) {
    const double usage = 30 + 8 * std::sin(tick * 0.23) + 4 * std::sin(tick * 0.9 + 1) + 8 * (Noise(2, 2, tick) - 0.5);
    return qBound<qint64>(3, qRound64(usage), 97);
}

class InspectSim : public QObject {
public:
    explicit InspectSim(BoxSimulator* box) : QObject(box), m_box(box) {
        setObjectName(QStringLiteral("inspect-sim"));
        m_inspect.setInterval(kDefaultInspectMs);
        m_live.setInterval(kDefaultLiveMs);
        m_level.setInterval(kDefaultLevelMs);
        connect(&m_inspect, &QTimer::timeout, this, [this] { Tick(m_inspect, m_inspectTicks, [this] { PushInspect(); }); });
        connect(&m_live, &QTimer::timeout, this, [this] { Tick(m_live, m_liveTicks, [this] { PushLive(); }); });
        connect(&m_level, &QTimer::timeout, this, [this] { Tick(m_level, m_levelTicks, [this] { PushLevel(); }); });
    }

    BoxSimulator::Reply Operate(const QJsonObject& r) {
        const int type = r.value("Type").toInt();
        const int operate = r.value("Operate").toInt();
        if (type == kInspectType && operate == kStart) Start(m_inspect, m_inspectTicks);
        else if (type == kInspectType && operate == kStop) m_inspect.stop();
        else if (operate == kLiveStart && !LinesOf(type).isEmpty()) {
            m_segment = type;
            Start(m_live, m_liveTicks);
        } else if (operate == kLiveStop) {
            if (type == m_segment) {
                m_live.stop();
                m_segment = 0;
            }
        } else {
            return {kResultUnknown, QStringLiteral("unknown operation"), {}};
        }
        return {};
    }

    BoxSimulator::Reply ItemInfo(const QJsonObject& r) {
        const int info = r.value("InfoType").toInt();
        QJsonObject answer{{"InfoType", info}};
        if (info == kVideoSegments || info == kAudioSegments) {
            const QJsonObject saved = m_box->State("inspectsegments");
            const QString key = info == kVideoSegments ? QStringLiteral("Video") : QStringLiteral("Audio");
            QJsonArray ids = saved.value(key).toArray();
            if (!saved.contains(key)) {
                ids = info == kVideoSegments ? QJsonArray{510, 520, 530, 540, 550} : QJsonArray{601, 602};
            }
            answer.insert("Data", QJsonArray{QJsonObject{{"ItemType", info}, {"SubType", 0}, {"Value", ids}}});
        } else if (info == kVideoInfo) {
            const QJsonObject saved = m_box->State("inspectvideoinfo");
            answer.insert("DataStr", saved.contains("DataStr") ? saved.value("DataStr").toArray() : VideoTexts());
        } else {
            const QJsonObject saved = m_box->State(QStringLiteral("inspecthistory%1").arg(info));
            if (saved.contains("Data")) {
                answer.insert("Data", saved.value("Data"));
            } else {
                // The history ends with the reading of this moment, which the live values go on from.
                QJsonArray lines;
                for (const Line& line : LinesOf(info)) {
                    QList<qint64> values;
                    for (int i = 1; i <= kHistoryLength; ++i)
                        values.append(Reading(line.type, line.subType, m_clock + i));
                    lines.append(InspectLine(line.type, line.subType, values, QString::fromLatin1(line.colour)));
                }
                if (lines.isEmpty()) return {kResultUnknown, QStringLiteral("unknown item"), answer};
                answer.insert("Data", lines);
            }
        }
        return {0, QString(), answer};
    }

    BoxSimulator::Reply Subscribe(const QJsonObject& r) {
        const int subscribe = r.value("Subscribe").toInt();
        if (subscribe == kSubscribe) Start(m_level, m_levelTicks);
        else if (subscribe == kUnsubscribe) m_level.stop();
        else return {kResultUnknown, QStringLiteral("unknown subscription"), {}};
        return {};
    }

    void SetIntervals(int inspectMs, int liveMs, int levelMs) {
        m_inspect.setInterval(qMax(kMinIntervalMs, inspectMs));
        m_live.setInterval(qMax(kMinIntervalMs, liveMs));
        m_level.setInterval(qMax(kMinIntervalMs, levelMs));
    }
    bool Inspecting() const { return m_inspect.isActive(); }
    int Segment() const { return m_live.isActive() ? m_segment : 0; }
    bool Levels() const { return m_level.isActive(); }

private:
    static void Start(QTimer& timer, int& ticks) {
        ticks = 0;
        timer.start();
    }
    template <typename Push>
    void Tick(QTimer& timer, int& ticks, Push push) {
        if (++ticks >= kMaxTicks) timer.stop();
        ++m_clock;
        push();
    }

    QJsonArray VideoTexts() const {
        QStringList uploads;
        QStringList downloads;
        for (const VideoStream& stream : kVideoStreams) {
            uploads << QString::fromLatin1(stream.upload);
            downloads << QString::fromLatin1(stream.download);
        }
        return {InspectStrValues(4, uploads), InspectStrValues(5, downloads)};
    }
    static QJsonObject InspectStrValues(int subType, const QStringList& texts) {
        return {{"ItemType", kVideoInfo}, {"SubType", subType}, {"Value", QJsonArray::fromStringList(texts)}};
    }

    void PushInspect() {
        const int t = m_clock;
        const qint64 memTotal = 4 * kGiB;
        const qint64 diskTotal = 64 * kGiB;
        QJsonArray ints{InspectInt(1, 1, memTotal),
                        InspectInt(1, 2, memTotal / 3 + (t % 20) * (kGiB / 50)),
                        InspectInt(3, 1, diskTotal),
                        InspectInt(3, 2, diskTotal / 4 + (t % 10) * (kGiB / 10)),
                        InspectInt(2, 1, 1800000 + (t % 3) * 100000),
                        InspectInt(2, 2, CpuUsage(kHistoryLength + t)),
                        InspectInt(4, 4, NetworkRate(4, kHistoryLength + t)),
                        InspectInt(4, 5, NetworkRate(5, kHistoryLength + t)),
                        InspectInt(601, 0, Reading(601, 1, kHistoryLength + t)),
                        InspectInt(602, 0, Reading(602, 1, kHistoryLength + t))};
        QJsonArray strs{InspectStr(5, 4, QStringLiteral("1080p30")),
                        InspectStr(5, 5, t % 5 == 4 ? QString() : QStringLiteral("720p30"))};
        const QJsonValue kind = m_box->State("inspectnetkind").value("Kind");
        if (kind.isString()) strs.append(InspectStr(4, 1, kind.toString()));
        else ints.append(InspectInt(4, 1, kind.isDouble() ? kind.toInt() : 1));
        m_box->Push(kNotify, {{"Data", ints}, {"DataStr", strs}});
    }

    void PushLive() {
        QJsonArray ints;
        for (const Line& line : LinesOf(m_segment))
            ints.append(InspectInt(line.type, line.subType, Reading(line.type, line.subType, kHistoryLength + m_clock)));
        m_box->Push(kNotify, {{"Data", ints}, {"DataStr", QJsonArray()}});
    }

    void PushLevel() {
        const QJsonObject fixed = m_box->State("volumelevels");
        if (!fixed.isEmpty()) {
            m_box->Push(kLevelNotify, fixed);
            return;
        }
        m_box->Push(kLevelNotify, {{"OutputLevel", OutputLevel()}, {"InputLevel", InputLevel()}});
    }

    // The speaker sounds only while its test tone plays, as loud as its volume; a muted one is silent.
    double OutputLevel() const {
        const QJsonObject speaker = m_box->State("speaker");
        if (m_box->State("speakertest").value("Status").toInt() != 1 || speaker.value("Status").toInt() == 1) return 0;
        const double wobble = 0.04 * std::sin(m_clock * 0.7);
        return qBound(0.0, 0.3 + 0.5 * speaker.value("Value").toInt() / 100.0 + wobble, 1.0);
    }
    // The microphone is measured only while its test runs, then it hears speech; a muted one hears
    // nothing.
    double InputLevel() const {
        const QJsonObject mic = m_box->State("mic");
        if (mic.value("Status").toInt() == 1) return 0;
        if (m_box->State("mictest").value("Status").toInt() != 1) return 0;
        const double noise = Noise(1, 1, m_clock);
        return qBound(0.0, 0.45 + 0.2 * std::sin(m_clock * 0.5) + 0.15 * (noise - 0.5), 1.0);
    }

    BoxSimulator* m_box;
    QTimer m_inspect;
    QTimer m_live;
    QTimer m_level;
    int m_inspectTicks = 0;
    int m_liveTicks = 0;
    int m_levelTicks = 0;
    int m_clock = 0;
    int m_segment = 0;
};

InspectSim* Sim(BoxSimulator* box) { return box->findChild<InspectSim*>(QStringLiteral("inspect-sim")); }
}  // namespace

QJsonObject InspectInt(int type, int subType, qint64 value) {
    return {{"ItemType", type}, {"SubType", subType}, {"Value", value}};
}

QJsonObject InspectStr(int type, int subType, const QString& value) {
    return {{"ItemType", type}, {"SubType", subType}, {"Value", value}};
}

QJsonObject InspectLine(int type, int subType, const QList<qint64>& values, const QString& colour) {
    QJsonArray list;
    for (qint64 v : values) list.append(v);
    return {{"ItemType", type}, {"SubType", subType}, {"Value", list}, {"LineColor", colour}};
}

void InstallInspectBehaviour(BoxSimulator* box) {
    auto* sim = new InspectSim(box);
    box->SetHandler("RemoteInspectOperate", [sim](const QJsonObject& r) { return sim->Operate(r); });
    box->SetHandler("RemoteInspectGetItemInfo", [sim](const QJsonObject& r) { return sim->ItemInfo(r); });
    box->SetHandler("RemoteVolumeLevelSubscribe", [sim](const QJsonObject& r) { return sim->Subscribe(r); });
}

void SetInspectIntervals(BoxSimulator* box, int inspectMs, int liveMs, int levelMs) {
    if (InspectSim* sim = Sim(box)) sim->SetIntervals(inspectMs, liveMs, levelMs);
}

bool InspectPushing(BoxSimulator* box) {
    InspectSim* sim = Sim(box);
    return sim && sim->Inspecting();
}

int LiveSegment(BoxSimulator* box) {
    InspectSim* sim = Sim(box);
    return sim ? sim->Segment() : 0;
}

bool LevelPushing(BoxSimulator* box) {
    InspectSim* sim = Sim(box);
    return sim && sim->Levels();
}

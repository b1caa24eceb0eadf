#include "BoxHome.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "BoxScreen.h"
#include "BoxSimulator.h"
#include "ScreenModeAreas.h"

namespace {
constexpr int kBoxSpace = 65536;
// Ours: more windows than any layout of the box has are refused.
constexpr int kMaxWindows = 16;
// Volume request types.
constexpr int kSetValue = 3;
constexpr int kUnmute = 4;
constexpr int kMute = 5;
// Sound of one source.
constexpr int kSoundState = 0;
constexpr int kSoundOff = 4;
constexpr int kSoundOn = 5;

// Side-by-side windows across the box's screen, as corner values (Bottom, Left, Right, Top).
QJsonArray Rects(int count) {
    QJsonArray rects;
    for (int i = 0; i < count; ++i) {
        const int left = i * kBoxSpace / count;
        const int right = (i + 1) * kBoxSpace / count - 1;
        rects.append(QJsonObject{{"Bottom", kBoxSpace - 1}, {"Left", left}, {"Right", right}, {"Top", 0}});
    }
    return rects;
}

// The windows of a screen mode where the mode places them; side by side, one per window, for the
// automatic mode.
QJsonArray ModeRects(int mode, int subMode, int windows) {
    const QList<QRectF> areas = screen_mode::Areas(mode, subMode);
    if (areas.isEmpty()) return Rects(windows);
    QJsonArray rects;
    for (const QRectF& a : areas) {
        rects.append(QJsonObject{{"Bottom", qRound(a.bottom() * kBoxSpace) - 1},
                                 {"Left", qRound(a.left() * kBoxSpace)},
                                 {"Right", qRound(a.right() * kBoxSpace) - 1},
                                 {"Top", qRound(a.top() * kBoxSpace)}});
    }
    return rects;
}

QString SmallPicture() {
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return QString::fromLatin1(bytes.toBase64());
}

// The box's screen as a screenshot gives it, as a JPEG in base64: the live picture as it is now,
// rain and all; without a live picture its windows as the layout places them, over the stream's
// size, with the rain of the first frame.
QString ScreenPicture(const BoxSimulator* box) {
    QImage image = box->ShownScreen();
    if (image.isNull()) {
        const int width = qMax(16, box->GetOptions().streamWidth);
        const int height = qMax(16, box->GetOptions().streamHeight);
        image = box_screen::Shown(box_screen::Compose(box_screen::Windows(box), width, height), 0);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return QString::fromLatin1(bytes.toBase64());
}

BoxSimulator::Handler Audio(BoxSimulator* box, const QString& key) {
    return [box, key](const QJsonObject& data) {
        QJsonObject state = box->State(key);
        const int type = data.value("Type").toInt();
        if (type == kSetValue) {
            const int value = data.value("SpecifyValue").toInt();
            if (value < 0 || value > 100) return BoxSimulator::Reply{1, QStringLiteral("value out of range"), state};
            state.insert("Value", value);
            state.insert("Status", 0);
        } else if (type == kMute || type == kUnmute) {
            state.insert("Status", type == kMute ? 1 : 0);
        }
        box->SetState(key, state, false);
        return BoxSimulator::Reply{0, QString(), state};
    };
}

BoxSimulator::Handler Test(BoxSimulator* box, const QString& key) {
    return [box, key](const QJsonObject& data) {
        const QJsonObject state{{"Status", data.value("Action").toInt() == 1 ? 1 : 0}};
        box->SetState(key, state);
        return BoxSimulator::Reply{0, QString(), state};
    };
}
}  // namespace

void InstallHomeBehaviour(BoxSimulator* box) {
    box->SetState("speaker", QJsonObject{{"Status", 0}, {"Value", 50}}, false);
    box->SetState("mic", QJsonObject{{"Status", 0}, {"Value", 60}}, false);
    box->SetState("thumbnail", QJsonObject{{"SurfaceId", 1}, {"JpegData", SmallPicture()}}, false);
    // The screenshot is taken when asked for, of the screen as it is then. A snapshot state set
    // by someone else (a test's picture, pictures in files) is answered as it stands.
    auto own = std::make_shared<QJsonObject>(QJsonObject{{"JpegData", QString()}});
    box->SetState("snapshot", *own, false);
    box->SetHandler("RemoteSnapshot", [box, own](const QJsonObject&) {
        if (box->State("snapshot") == *own) {
            *own = QJsonObject{{"JpegData", ScreenPicture(box)}};
            box->SetState("snapshot", *own, false);
        }
        return BoxSimulator::Reply{0, QString(), box->State("snapshot")};
    });
    box->SetState("screenmode", QJsonObject{{"Data", QJsonObject{{"Mode", 0}, {"SubMode", 0}, {"FullScreenPos", 0},
                                                                 {"SwitchIdList", QJsonArray()},
                                                                 {"SwitchRectList", QJsonArray()}}}},
                  false);

    box->SetHandler("RemoteSwitchScreenMode", [box](const QJsonObject& request) {
        const QJsonArray ids = request.value("SwitchIdList").toArray();
        if (ids.size() > kMaxWindows) return BoxSimulator::Reply{1, QStringLiteral("too many windows"), {}};
        QJsonObject data = request;
        data.insert("SwitchRectList",
                    ModeRects(request.value("Mode").toInt(), request.value("SubMode").toInt(), ids.size()));
        const QJsonObject state{{"Data", data}};
        box->SetState("screenmode", state);
        return BoxSimulator::Reply{0, QString(), state};
    });
    box->SetHandler("RemoteVolumeControlSet", Audio(box, "speaker"));
    box->SetHandler("RemoteMicControlSet", Audio(box, "mic"));
    box->SetHandler("RemoteAudioTestSet", Test(box, "speakertest"));
    box->SetHandler("RemoteMicTestSet", Test(box, "mictest"));
    // The sound of one source: 0 asks for the state as it stands, 4 turns the sound off, 5 on.
    box->SetHandler("RemoteSurfaceItemVolumeOperate", [box](const QJsonObject& request) {
        const int type = request.value("OperateType").toInt();
        if (type == kSoundOff || type == kSoundOn) {
            const QJsonObject state{{"SurfaceId", request.value("SurfaceId").toInt()},
                                    {"Mute", type == kSoundOff},
                                    {"Volume", type == kSoundOn ? 1 : 0}};
            box->SetState("volume", state);
        } else if (type != kSoundState) {
            return BoxSimulator::Reply{1, QStringLiteral("unknown operation"), {}};
        }
        return BoxSimulator::Reply{0, QString(), box->State("volume")};
    });
    box->SetHandler("UIBCSet", [box](const QJsonObject& request) {
        const bool on = request.value("TurnOn").toBool();
        box->SetState("uibc", QJsonObject{{"State", on ? 1 : 0}}, false);
        box->SetStatusField("UIBCStatus", on);
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"State", on ? 1 : 0}}};
    });
}

void ShowAloneOnScreen(BoxSimulator* box, int surfaceId) {
    constexpr int kOneWindow = 1;
    box->SetState("screenmode", QJsonObject{{"Data", QJsonObject{{"Mode", kOneWindow},
                                                                 {"SubMode", 0},
                                                                 {"FullScreenPos", 0},
                                                                 {"SwitchIdList", QJsonArray{surfaceId}},
                                                                 {"SwitchRectList", ModeRects(kOneWindow, 0, 1)}}}});
}

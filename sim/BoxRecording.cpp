/*
 * Keeps three settings of the simulated box (recording quality, recording format, audio options)
 * as JSON states of BoxSimulator and answers the requests that change them.
 * InstallRecordingBehaviour fills each state through the public setters and then registers the
 * handlers. A handler checks the request, writes the whole state object back and returns a result
 * code, a message and a body. Only a format change can be pushed to subscribers; the other two
 * states are stored with the push argument false.
 */
#include "BoxRecording.h"

#include <QStringList>

#include "BoxSimulator.h"

namespace {
// Right and bottom edges use this value itself, so a full picture runs from 0 to 65535.
constexpr int kFull = 65535;
constexpr int kMaxUuid = 64;          // ours: longest uuid kept
constexpr int kMaxRecordMode = 2;
constexpr int kAudioTypes = 3;

const char kQualityState[] = "recordquality";
const char kFormatState[] = "recordformat";
const char kAudioState[] = "olcraudio";

QJsonObject Rect(int left, int top, int right, int bottom) {
    return {{"Left", left}, {"Top", top}, {"Right", right}, {"Bottom", bottom}};
}

QJsonObject FormatJson(int recordMode, int mode, int subMode, const QStringList& uuids) {
    return {{"RecordMode", recordMode},
            {"Mode", mode},
            {"SubMode", subMode},
            {"UuidList", QJsonArray::fromStringList(uuids)},
            {"SwitchRectList", LayoutRects(mode, subMode)}};
}

// One uuid per picture: missing ones are "0", extra ones dropped, overlong ones refused as "0".
QStringList Pictures(const QJsonArray& sent, int count) {
    QStringList uuids;
    // QJsonArray::at() past the end gives an undefined value whose string is empty, so a short
    // list needs no check: count 3 with one uuid "a" gives "a", "0", "0".
    for (int i = 0; i < count; ++i) {
        const QString uuid = sent.at(i).toString();
        uuids.append(uuid.isEmpty() || uuid.size() > kMaxUuid ? QStringLiteral("0") : uuid);
    }
    return uuids;
}

// Only width and height are compared. The stored entry is what gets kept and answered, so a
// refresh rate in the request has no effect.
BoxSimulator::Reply ChangeQuality(BoxSimulator* box, const QJsonObject& request) {
    QJsonObject state = box->State(kQualityState);
    const QJsonObject wanted = request.value("Quality").toObject();
    for (const QJsonValue& q : state.value("Qualities").toArray()) {
        const QJsonObject quality = q.toObject();
        if (quality.value("Width") != wanted.value("Width") || quality.value("Height") != wanted.value("Height")) continue;
        state.insert(QStringLiteral("Quality"), quality);
        box->SetState(kQualityState, state, false);
        return {1, QString(), {{"Quality", quality}}};
    }
    return {kResultUnknownSetting, QStringLiteral("the box has no such quality"), {}};
}

BoxSimulator::Reply SetFormat(BoxSimulator* box, const QJsonObject& request) {
    const QJsonObject data = request.value("Data").toObject();
    // A missing record mode becomes -1 and is refused, since 0 is a valid one. A missing mode
    // becomes 0, which has no layout and is refused too; a missing sub-mode counts as 0.
    const int recordMode = data.value("RecordMode").toInt(-1);
    const int mode = data.value("Mode").toInt();
    const int subMode = data.value("SubMode").toInt();
    if (recordMode < 0 || recordMode > kMaxRecordMode || LayoutRects(mode, subMode).isEmpty())
        return {kResultUnknownSetting, QStringLiteral("the box has no such format"), {}};
    // The mode doubles as the number of pictures: modes 1, 2 and 3 have one, two and three
    // rectangles. It may be used as a count only after the layout check above.
    const QStringList uuids = Pictures(data.value("UuidList").toArray(), mode);
    SetRecordFormat(box, recordMode, mode, subMode, uuids, true);
    return {0, QString(), box->State(kFormatState)};
}

QJsonArray AudioList(BoxSimulator* box) { return box->State(kAudioState).value("List").toArray(); }

BoxSimulator::Reply GetAudio(BoxSimulator* box, const QJsonObject& request) {
    if (request.value("GetOlcrAudioConfigFlag").toInt() != 1) return {0, QString(), {{"OlcrAudioConfigFlag", 0}}};
    return {0, QString(), {{"OlcrAudioConfigFlag", 1}, {"OlcrAudioConfigList", AudioList(box)}}};
}

BoxSimulator::Reply SetAudio(BoxSimulator* box, const QJsonObject& request) {
    const QJsonObject config = request.value("Configuration").toObject();
    const int type = config.value("OlcrAudioConfigType").toInt();
    if (request.value("SetOlcrAudioConfigFlag").toInt() != 1 || type < 1 || type > kAudioTypes)
        return {kResultUnknownSetting, QStringLiteral("the box has no such audio option"), {{"OlcrAudioConfigFlag", 0}}};
    QJsonArray list = AudioList(box);
    const bool enable = config.value("OlcrAudioConfigEnable").toBool();
    for (int i = 0; i < list.size(); ++i) {
        // The entry is a copy, so the changed one has to be put back with replace().
        QJsonObject entry = list.at(i).toObject();
        if (entry.value("OlcrAudioConfigType").toInt() != type) continue;
        entry.insert(QStringLiteral("OlcrAudioConfigEnable"), enable);
        list.replace(i, entry);
    }
    box->SetState(kAudioState, {{"List", list}}, false);
    return {0, QString(), {{"OlcrAudioConfigFlag", 1},
                           {"Configuration", QJsonObject{{"OlcrAudioConfigType", type}, {"OlcrAudioConfigEnable", enable}}}}};
}
}  // namespace

QJsonObject RecordQuality(int width, int height, int rate) {
    return {{"Width", width}, {"Height", height}, {"RefreshRate", rate}};
}

// Integer halves and thirds of 65535 give 32767 and 21845, so the small picture of layout 2/1
// starts at 43690. Neighbouring pictures share their common edge. Mode 1 accepts any sub-mode; the
// other modes need a listed one. SetFormat takes an empty result as an unknown layout.
QJsonArray LayoutRects(int mode, int subMode) {
    const int half = kFull / 2;
    const int third = kFull / 3;
    if (mode == 1) return {Rect(0, 0, kFull, kFull)};
    if (mode == 2 && subMode == 0) return {Rect(0, 0, half, kFull), Rect(half, 0, kFull, kFull)};
    // A large picture with a small one in its lower right corner.
    if (mode == 2 && subMode == 1) return {Rect(0, 0, kFull, kFull), Rect(2 * third, 2 * third, kFull, kFull)};
    if (mode == 2 && subMode == 2) return {Rect(0, 0, kFull, half), Rect(0, half, kFull, kFull)};
    // One large picture on the left, two small ones above each other on the right.
    if (mode == 3 && subMode == 1)
        return {Rect(0, 0, 2 * third, kFull), Rect(2 * third, 0, kFull, half), Rect(2 * third, half, kFull, kFull)};
    return {};
}

// The current quality is stored as given, without a check that it is among those offered.
void SetRecordQualities(BoxSimulator* box, const QJsonArray& qualities, const QJsonObject& current) {
    box->SetState(kQualityState, {{"Qualities", qualities}, {"Quality", current}}, false);
}

void SetRecordFormat(BoxSimulator* box, int recordMode, int mode, int subMode, const QStringList& uuids, bool push) {
    box->SetState(kFormatState, {{"Data", FormatJson(recordMode, mode, subMode, uuids)}}, push);
}

void SetOlcrAudio(BoxSimulator* box, bool type1, bool type2, bool type3) {
    QJsonArray list;
    const bool on[] = {type1, type2, type3};
    // Types count from 1 and the array from 0, hence the index type - 1; kAudioTypes must equal
    // the number of flags.
    for (int type = 1; type <= kAudioTypes; ++type)
        list.append(QJsonObject{{"OlcrAudioConfigType", type}, {"OlcrAudioConfigEnable", on[type - 1]}});
    box->SetState(kAudioState, {{"List", list}}, false);
}

// The handlers capture the bare pointer, so the box must live as long as they do.
void InstallRecordingBehaviour(BoxSimulator* box) {
    SetRecordQualities(box, {RecordQuality(1920, 1080), RecordQuality(1280, 720)}, RecordQuality(1920, 1080));
    SetRecordFormat(box, 0, 1, 0, {QStringLiteral("0")}, false);
    SetOlcrAudio(box, true, false, true);
    box->SetHandler("ChangeRecordQuality", [box](const QJsonObject& r) { return ChangeQuality(box, r); });
    box->SetHandler("RecordAndLiveFormatSet", [box](const QJsonObject& r) { return SetFormat(box, r); });
    box->SetHandler("OLCRConfigGet", [box](const QJsonObject& r) { return GetAudio(box, r); });
    box->SetHandler("OLCRConfigSet", [box](const QJsonObject& r) { return SetAudio(box, r); });
}

/*
 * Turns camera setting requests into edits of the box's JSON state. DeviceSet picks the edit by
 * Type; the edits store silently, and DeviceSet then pushes the stored list once. Entered cameras
 * and open capture streams are kept as uuid lists in states of their own, and a request for either
 * must name a stored camera. The live stream object follows the list of open streams, so that list
 * has to be saved before UpdateCaptureStream runs.
 */
#include "BoxCameraSettings.h"

#include "BoxCameraList.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"

namespace {
constexpr int kResultNoCamera = 20;
constexpr int kResultBadType = 22;
constexpr int kTypeAdd = 1;
constexpr int kTypeChange = 2;
constexpr int kTypeDelete = 3;
// The capture input's picture: a laptop's 16:9, sharp in a preview window.
constexpr int kCaptureWidth = 1280;
constexpr int kCaptureHeight = 720;
constexpr int kCaptureFps = 10;
const char kStored[] = "camerastored";
const char kEntered[] = "cameraentered";
const char kOpenStreams[] = "capturestreams";
const char kCameras[] = "cameras";
const char kCaptureStream[] = "capture-stream";

int IndexOf(const QJsonArray& list, const QString& uuid) {
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value("Uuid").toString() == uuid) return i;
    return -1;
}

// A missing or malformed list reads as empty, so a first request needs no prepared state.
QStringList Uuids(BoxSimulator* box, const char* key) {
    return box->State(key).value("Uuids").toVariant().toStringList();
}

void SetUuids(BoxSimulator* box, const char* key, const QStringList& uuids) {
    box->SetState(key, {{"Uuids", QJsonArray::fromStringList(uuids)}}, false);
}

// Writes the list back unchanged; the point is the last argument, which sends it to the
// subscribers.
void PushStored(BoxSimulator* box) { box->SetState(kStored, box->State(kStored), true); }

// Credentials also reach the camera's own record, from which the picture's address is given out.
void StoreCredentials(BoxSimulator* box, const QString& uuid, const QJsonObject& r) {
    QJsonObject cameras = box->State(kCameras);
    // A stored camera need not have a record here. Without one the credentials are dropped, and no
    // half-filled record is created.
    if (!cameras.contains(uuid)) return;
    QJsonObject camera = cameras.value(uuid).toObject();
    camera.insert("AccountName", r.value("AccountName").toString());
    camera.insert("Password", r.value("Password").toString());
    cameras.insert(uuid, camera);
    box->SetState(kCameras, cameras, false);
}

BoxSimulator::Reply Change(BoxSimulator* box, const QJsonObject& r) {
    const QString uuid = r.value("Uuid").toString();
    QJsonArray stored = StoredCameras(box);
    const int at = IndexOf(stored, uuid);
    if (at < 0) return {kResultNoCamera, QStringLiteral("no such camera"), {}};
    QJsonObject camera = stored.at(at).toObject();
    // The flag decides, not the value: flag 1 with an empty name clears the name, while a name
    // without its flag is ignored.
    if (r.value("DeviceNameFlag").toInt() == 1) camera.insert("DeviceName", r.value("DeviceName").toString());
    if (r.value("LabelFlag").toInt() == 1) camera.insert("Label", r.value("Label").toInt());
    if (r.value("CameraPropertyFlag").toInt() == 1) camera.insert("CameraProperty", r.value("CameraProperty").toInt());
    // Account and password change only as a pair; one flag alone changes neither. The new
    // credentials are not tried out: Status simply becomes 0.
    if (r.value("AccountNameFlag").toInt() == 1 && r.value("PasswordFlag").toInt() == 1) {
        StoreCredentials(box, uuid, r);
        camera.insert("Status", 0);
    }
    // The camera was edited as a copy, so it must be put back into the array, and the array into
    // the state, for the change to last.
    stored.replace(at, camera);
    box->SetState(kStored, {{"DeviceList", stored}}, false);
    return {0, QString(), {{"Type", kTypeChange}, {"Uuid", uuid}}};
}

BoxSimulator::Reply Delete(BoxSimulator* box, const QJsonObject& r) {
    const QString uuid = r.value("Uuid").toString();
    QJsonArray stored = StoredCameras(box);
    if (IndexOf(stored, uuid) < 0) return {kResultNoCamera, QStringLiteral("no such camera"), {}};
    // A tracking camera goes with its second stream.
    for (const QString& gone : {uuid, uuid + QStringLiteral("_SUB")}) {
        // The place is looked up anew for each uuid, because a removal shifts the entries behind
        // it: with "7" at 0 and "7_SUB" at 1, the second is at 0 once the first is gone. A camera
        // without a second stream gives -1 and is passed over.
        const int at = IndexOf(stored, gone);
        if (at >= 0) stored.removeAt(at);
    }
    box->SetState(kStored, {{"DeviceList", stored}}, false);
    return {0, QString(), {{"Type", kTypeDelete}, {"Uuid", uuid}}};
}

BoxSimulator::Reply DeviceSet(BoxSimulator* box, const QJsonObject& r) {
    BoxSimulator::Reply reply;
    switch (r.value("Type").toInt()) {
        case kTypeAdd: reply = AddFoundCamera(box, r); break;
        case kTypeChange: reply = Change(box, r); break;
        case kTypeDelete: reply = Delete(box, r); break;
        default: return {kResultBadType, QStringLiteral("unknown type"), {}};
    }
    // A refused request changed nothing, so nothing is pushed. An unknown type has already
    // returned above.
    if (reply.result == 0) PushStored(box);
    return reply;
}

BoxSimulator::Reply EnterPermission(BoxSimulator* box, const QJsonObject& r) {
    const QString uuid = r.value("Uuid").toString();
    const int action = r.value("Action").toInt();
    if (IndexOf(StoredCameras(box), uuid) < 0) return {kResultNoCamera, QStringLiteral("no such camera"), {}};
    QStringList entered = Uuids(box, kEntered);
    // Entering twice keeps one entry, so a single leave is enough. An action other than 1 or 2
    // leaves the list as it is.
    if (action == 1 && !entered.contains(uuid)) entered.append(uuid);
    if (action == 2) entered.removeAll(uuid);
    SetUuids(box, kEntered, entered);
    return {0, QString(), {{"Uuid", uuid}, {"Action", action}}};
}

// Brings the stream object in line with the saved list: it is created when the first uuid is
// opened and deleted when the last one is closed. With two inputs open, closing one leaves it
// running.
void UpdateCaptureStream(BoxSimulator* box, int sourceType) {
    const bool wanted = !Uuids(box, kOpenStreams).isEmpty();
    // The stream is found by its object name among the box's children, so no pointer is kept that
    // could go stale. It is null when no stream exists, and deleting null does nothing.
    auto* stream = box->findChild<BoxLiveStream*>(QLatin1String(kCaptureStream));
    if (!wanted) {
        delete stream;
        return;
    }
    if (stream) return;
    const int video = sourceType == 2 ? 5 : 3;
    stream = new BoxLiveStream(box, kCaptureWidth, kCaptureHeight, kCaptureFps, box, video, video + 1);
    // Without this name the next call would not find the stream and would create another.
    stream->setObjectName(QLatin1String(kCaptureStream));
    if (stream->IsValid()) stream->Start();
}

BoxSimulator::Reply CaptureStream(BoxSimulator* box, const QJsonObject& r) {
    const QString uuid = r.value("Uuid").toString();
    const int open = r.value("Open").toInt();
    const QJsonArray stored = StoredCameras(box);
    const int at = IndexOf(stored, uuid);
    if (at < 0) return {kResultNoCamera, QStringLiteral("no such input"), {}};
    QStringList streams = Uuids(box, kOpenStreams);
    // A missing Open reads as 0 and so closes the stream. Opening twice keeps one entry.
    if (open == 1 && !streams.contains(uuid)) streams.append(uuid);
    if (open == 0) streams.removeAll(uuid);
    // Must come before the update, which reads the list back from the state.
    SetUuids(box, kOpenStreams, streams);
    UpdateCaptureStream(box, stored.at(at).toObject().value("CameraSourceType").toInt());
    return {0, QString(), {{"Uuid", uuid}, {"Open", open}}};
}
}  // namespace

void SetStoredCameras(BoxSimulator* box, const QJsonArray& list) { box->SetState(kStored, {{"DeviceList", list}}, true); }

QStringList EnteredCameras(BoxSimulator* box) { return Uuids(box, kEntered); }

QStringList OpenCaptureStreams(BoxSimulator* box) { return Uuids(box, kOpenStreams); }

void InstallCameraSettingsBehaviour(BoxSimulator* box) {
    box->SetHandler(QStringLiteral("CameraDeviceSet"), [box](const QJsonObject& r) { return DeviceSet(box, r); });
    box->SetHandler(QStringLiteral("CameraEnterPermission"), [box](const QJsonObject& r) { return EnterPermission(box, r); });
    box->SetHandler(QStringLiteral("HDMIUSBStream"), [box](const QJsonObject& r) { return CaptureStream(box, r); });
}

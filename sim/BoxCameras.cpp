/*
 * Keeps the network cameras as JSON records in one state object keyed by uuid, and answers the
 * info, move and position requests from it. A request is first resolved to a record by Find; Move
 * and PositionSet then edit a copy and write it back with Store. Refusals return before Store, so
 * they leave the state untouched. Store does not push: a client learns of a change from the reply
 * or by asking again.
 */
#include "BoxCameras.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QStringList>

#include "BoxPictures.h"
#include "BoxSimulator.h"

namespace {
constexpr int kResultNoCamera = 20;
constexpr int kResultNoPosition = 21;
constexpr int kResultBadType = 22;
// Positions a camera may hold (the box's own limit here).
constexpr int kMaxPositions = 255;
constexpr int kSnapshotWidth = 192;  // sharp on the position list's tiles
constexpr int kSnapshotHeight = 108;
const char kState[] = "cameras";

QJsonObject Cameras(BoxSimulator* box) { return box->State(kState); }

// Reads the whole object, replaces the one record and writes everything back, so the other cameras
// are kept. The record's own Uuid is the key.
void Store(BoxSimulator* box, const QJsonObject& camera) {
    QJsonObject all = Cameras(box);
    all.insert(camera.value("Uuid").toString(), camera);
    box->SetState(kState, all, false);
}

QJsonObject Find(BoxSimulator* box, const QJsonObject& request) {
    const QJsonObject all = Cameras(box);
    const QString uuid = request.value("Uuid").toString();
    // A given uuid decides alone: if it is unknown the result is empty, even when SurfaceId would
    // match.
    if (!uuid.isEmpty()) return all.value(uuid).toObject();
    // A missing SurfaceId reads as 0 and so finds a camera stored with surface 0, which is also
    // SimCamera's default. If several cameras share a surface, the first one met is taken.
    const int surface = request.value("SurfaceId").toInt();
    for (const QJsonValue& v : all)
        if (v.toObject().value("SurfaceId").toInt() == surface) return v.toObject();
    return {};
}

// Returns the place in the array, not the position's Index. The two drift apart after a deletion:
// with positions 1 and 3 left, Index 3 is at place 1.
int FindPosition(const QJsonArray& list, int index) {
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value("Index").toInt() == index) return i;
    return -1;
}

BoxSimulator::Reply NoCamera() { return {kResultNoCamera, QStringLiteral("no such camera"), {}}; }
BoxSimulator::Reply NoPosition() { return {kResultNoPosition, QStringLiteral("no such position"), {}}; }

BoxSimulator::Reply DeviceInfo(BoxSimulator* box, const QJsonObject& r) {
    const QJsonObject camera = Find(box, r);
    if (camera.isEmpty()) return NoCamera();
    return {0, QString(), camera};
}

BoxSimulator::Reply Move(BoxSimulator* box, const QJsonObject& r) {
    QJsonObject camera = Find(box, r);
    if (camera.isEmpty()) return NoCamera();
    // Holding and releasing the rocker are answered before any position is looked up, and nothing
    // is stored. If both flags are set, the hold wins.
    if (r.value("MoveByRockerHoldFlag").toInt() == 1) return {0, QString(), {{"MoveByRockerHoldFlag", 1}}};
    if (r.value("MoveByRockerHoldCancelFlag").toInt() == 1) return {0, QString(), {{"MoveByRockerHoldFlag", 0}}};
    const bool home = r.value("MoveToHomePositionFlag").toInt() == 1;
    if (!home && r.value("MoveToPositionFlag").toInt() != 1) return {kResultBadType, QStringLiteral("no move asked"), {}};
    // Home differs only in the field its index comes from; it must be in the position list like
    // any other. With both flags set, home wins.
    const int index = r.value(home ? "PositionHomeIndex" : "PositionIndex").toInt();
    const QJsonArray list = camera.value("PositionList").toArray();
    const int at = FindPosition(list, index);
    if (at < 0) return NoPosition();
    // Reached only for a position that exists, so a refused move keeps the old current position.
    camera.insert("CurrentPositionIndex", index);
    Store(box, camera);
    QJsonObject answer{{"PositionIndex", index}, {"PositionName", list.at(at).toObject().value("Name")}};
    answer.insert(home ? "MoveToHomePositionFlag" : "MoveToPositionFlag", 1);
    return {0, QString(), answer};
}

BoxSimulator::Reply PositionSet(BoxSimulator* box, const QJsonObject& r) {
    QJsonObject camera = Find(box, r);
    if (camera.isEmpty()) return NoCamera();
    QJsonArray list = camera.value("PositionList").toArray();
    const int type = r.value("Type").toInt();
    int index = r.value("Index").toInt();
    QJsonObject answer{{"Type", type}};
    switch (type) {
    case 1: {
        if (list.size() >= kMaxPositions) return {kResultBadType, QStringLiteral("too many positions"), {}};
        // Takes the lowest free index: with 1, 2 and 4 in use the loop stops at 3. The new record
        // still goes to the end, giving the order 1, 2, 4, 3, so the list is not sorted by index.
        // As fewer than kMaxPositions records exist here, the loop finds a gap by 255 at the
        // latest.
        index = 1;
        while (FindPosition(list, index) >= 0) ++index;
        list.append(CameraPositionRecord(index, r.value("PositionName").toString()));
        camera.insert("CurrentPositionIndex", index);
        break;
    }
    case 2: {
        const int at = FindPosition(list, index);
        if (at < 0) return NoPosition();
        QJsonObject position = list.at(at).toObject();
        // Name and view change independently, each with its flag. A rename alone leaves the
        // snapshot and the current position as they were.
        if (r.value("PositionNameFlag").toInt() == 1) position.insert("Name", r.value("PositionName").toString());
        if (r.value("PositionCoordinateFlag").toInt() == 1) {
            // A stored view gets a fresh snapshot (the colour of the next index stands for "new").
            position.insert("JpegPositonSnapshot", CameraPositionRecord(index + 1, QString()).value("JpegPositonSnapshot"));
            camera.insert("CurrentPositionIndex", index);
        }
        list.replace(at, position);
        answer.insert("PositionNameFlag", r.value("PositionNameFlag").toInt());
        answer.insert("PositionCoordinateFlag", r.value("PositionCoordinateFlag").toInt());
        // Taken from the edited record, so the answer carries the valid name even when only the
        // view was stored.
        answer.insert("PositionName", position.value("Name"));
        break;
    }
    case 3: {
        const int at = FindPosition(list, index);
        if (at < 0) return NoPosition();
        list.removeAt(at);
        // Deleting the current position leaves none current, written as -1; deleting another one
        // keeps it.
        if (camera.value("CurrentPositionIndex").toInt() == index) camera.insert("CurrentPositionIndex", -1);
        // From here on index is the current position, not the deleted one. With 2 current,
        // deleting 5 answers Index 2, and deleting 2 answers -1.
        index = camera.value("CurrentPositionIndex").toInt();
        break;
    }
    case 4:
        list = QJsonArray();
        index = -1;
        camera.insert("CurrentPositionIndex", -1);
        break;
    default:
        return {kResultBadType, QStringLiteral("unknown type"), {}};
    }
    // Shared end of the four types: list is a copy, so it has to go back into the camera before
    // Store.
    camera.insert("PositionList", list);
    Store(box, camera);
    answer.insert("Index", index);
    answer.insert("PositionList", list);
    return {0, QString(), answer};
}
}  // namespace

// Only the index and the size go into the drawing; the name is merely stored. PositionSet relies
// on this when it takes just the snapshot from a record with an empty name.
QJsonObject CameraPositionRecord(int index, const QString& name) {
    // What the camera sees turned to that position.
    const QImage image = box_pictures::PositionImage(index, kSnapshotWidth, kSnapshotHeight);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return {{"Index", index}, {"Name", name}, {"JpegPositonSnapshot", QString::fromLatin1(jpeg.toBase64())}};
}

void SetCamera(BoxSimulator* box, const SimCamera& c) {
    QJsonArray positions;
    // Positions count from 1, so the names "Board" and "Class" become Index 1 and 2. Setting a
    // camera again rebuilds its whole list and drops positions added by requests.
    for (int i = 0; i < c.positionNames.size(); ++i) positions.append(CameraPositionRecord(i + 1, c.positionNames.at(i)));
    Store(box, {{"Uuid", c.uuid},
                {"SurfaceId", c.surfaceId},
                {"RtspAddress", c.rtspAddress},
                {"AccountName", c.account},
                {"Password", c.password},
                {"CameraStatus", c.status},
                {"RockerControlFlag", c.rockerControl},
                {"PositionList", positions},
                {"CurrentPositionIndex", c.currentIndex}});
}

QJsonObject CameraRecord(BoxSimulator* box, const QString& uuid) { return Cameras(box).value(uuid).toObject(); }

void InstallCameraBehaviour(BoxSimulator* box) {
    box->SetHandler("CameraDeviceInfoGet", [box](const QJsonObject& r) { return DeviceInfo(box, r); });
    box->SetHandler("CameraDeviceMove", [box](const QJsonObject& r) { return Move(box, r); });
    box->SetHandler("CameraDevicePositionSet", [box](const QJsonObject& r) { return PositionSet(box, r); });
}

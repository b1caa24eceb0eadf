#include "BoxCameraList.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include "BoxPictures.h"
#include "BoxScreen.h"
#include "BoxSimulator.h"

namespace {
constexpr int kResultNoCamera = 20;
constexpr int kResultBadType = 22;
constexpr int kCaptureInput = 1;  // CameraSourceType of an HDMI input
constexpr int kTrackingCategory = 2;
// Big enough to stay sharp on a high-density screen and in the settings grid.
constexpr int kThumbWidth = 480;  // sharp in the settings grid's largest tiles
constexpr int kThumbHeight = 270;
const char kDiscovered[] = "cameradiscovered";
const char kStored[] = "camerastored";
// A slot without a camera: an empty, dashed frame on the grey of an empty picture, unlike the
// offline mark of a camera that is gone.
const char kNoCameraColour[] = "#424242";
const char kNoCameraMark[] = "#999999";

// The box's picture for recording without a camera: the outline of an empty picture, drawn so
// that it still reads at a quarter of its size.
QImage NoCameraPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(kNoCameraColour));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal unit = height / 270.0;
    QPen pen(QColor(kNoCameraMark), 8 * unit, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({3, 2});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(width * 0.3, height * 0.3, width * 0.4, height * 0.4));
    return image;
}

QJsonArray List(BoxSimulator* box, const char* key) { return box->State(key).value("DeviceList").toArray(); }

QJsonObject FindIn(const QJsonArray& list, const QString& uuid) {
    for (const QJsonValue& v : list)
        if (v.toObject().value("Uuid").toString() == uuid) return v.toObject();
    return {};
}

QJsonObject CameraOf(BoxSimulator* box, const QString& uuid) {
    QJsonObject c = FindIn(List(box, kStored), uuid);
    if (c.isEmpty()) c = FindIn(List(box, kDiscovered), uuid);
    return c;
}

// What a camera films: the teacher's camera the board with the teacher, the students' camera the
// class (by its label, else by its role bits); one without either the one or the other, the same
// for the same camera.
box_pictures::View ViewOf(const QJsonObject& camera, uint seed) {
    const int label = camera.value("Label").toInt();
    const int property = camera.value("CameraProperty").toInt();
    const bool teacher = label == 1 || (label == 0 && (property & 1));
    // A tracking camera on the teacher follows them at the board, closer.
    if (teacher && camera.value("CameraCategory").toInt() == kTrackingCategory) return box_pictures::View::Tracking;
    if (teacher) return box_pictures::View::Teacher;
    if (label == 2 || (label == 0 && (property & 2))) return box_pictures::View::Students;
    return seed % 2 ? box_pictures::View::Students : box_pictures::View::Teacher;
}

}  // namespace

BoxSimulator::Reply AddFoundCamera(BoxSimulator* box, const QJsonObject& r) {
    if (r.value("Type").toInt() != 1) return {kResultBadType, QStringLiteral("unknown type"), {}};
    const QString uuid = r.value("Uuid").toString();
    QJsonObject camera = FindIn(List(box, kDiscovered), uuid);
    if (camera.isEmpty()) return {kResultNoCamera, QStringLiteral("no such camera"), {}};
    const int category = r.value("CameraSourceCategory").toInt();
    camera.insert("CameraCategory", category);
    camera.insert("CameraProperty", r.value("CameraProperty").toInt());
    // A camera found again while it is kept is placed anew, not kept twice.
    QJsonArray stored;
    for (const QJsonValue& v : List(box, kStored))
        if (v.toObject().value("Uuid").toString() != uuid) stored.append(v);
    stored.append(camera);
    box->SetState(kStored, {{"DeviceList", stored}}, false);
    return {0, QString(), {{"Type", 1}, {"Uuid", uuid}, {"CameraSourceCategory", category}}};
}

QJsonObject CameraItemJson(const QString& uuid, const QString& name, int sourceType, int category, int property,
                           const QString& ip, int status, int label) {
    return {{"Uuid", uuid},           {"IP", ip},           {"DeviceName", name},
            {"Status", status},       {"CameraSourceType", sourceType}, {"CameraProperty", property},
            {"CameraCategory", category}, {"Label", label}};
}

void SetDiscoveredCameras(BoxSimulator* box, const QJsonArray& list) {
    box->SetState(kDiscovered, {{"DeviceList", list}}, false);
}

QJsonArray StoredCameras(BoxSimulator* box) { return List(box, kStored); }

int CameraSeed(const QString& uuid) { return int(qHash(uuid) % box_pictures::kRoomSeeds); }

QString CameraThumbnailBase64(BoxSimulator* box, const QString& uuid) {
    // A camera the box knows shows the room it films; a slot without one (the "no camera"
    // choice) shows an empty frame.
    const QJsonObject camera = CameraOf(box, uuid);
    QImage image;
    if (camera.value("DeviceName").toString().isEmpty()) {
        image = NoCameraPicture(kThumbWidth, kThumbHeight);
    } else if (camera.value("CameraSourceType").toInt() == kCaptureInput) {
        // A capture input shows what the microscope on it sends, as its live picture does.
        image = box_screen::Shown(box_screen::InputCapture(kThumbWidth, kThumbHeight), 0);
    } else {
        image = box_pictures::ClassroomImage(ViewOf(camera, qHash(uuid)), kThumbWidth, kThumbHeight, CameraSeed(uuid));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return QString::fromLatin1(jpeg.toBase64());
}

void PushCameraThumbnail(BoxSimulator* box, const QString& uuid, const QString& jpegData) {
    box->Push(QStringLiteral("CameraThumbnailNotify"),
              {{"Uuid", uuid}, {"JpegData", jpegData.isNull() ? CameraThumbnailBase64(box, uuid) : jpegData}});
}

void InstallCameraListBehaviour(BoxSimulator* box) {
    box->SetHandler(QStringLiteral("CameraDiscoveredDevices"), [box](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), {{"DeviceList", List(box, kDiscovered)}}};
    });
    box->SetHandler(QStringLiteral("CameraThumbnailGet"), [box](const QJsonObject& r) {
        const QString uuid = r.value("Uuid").toString();
        return BoxSimulator::Reply{0, QString(), {{"Uuid", uuid}, {"JpegData", CameraThumbnailBase64(box, uuid)}}};
    });
}

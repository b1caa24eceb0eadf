/*
 * Sets up a classroom box with one network camera and an HDMI capture input. ShowRoomCamera writes
 * the same camera into the camera records, the kept and discovered lists, the surfaces and the
 * screen layout, joined by its uuid and surface id. It also connects to the box's signals, so that
 * later subscribers and list requests get the layout and thumbnails pushed.
 */
#include "BoxRoomCameras.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "BoxPictures.h"
#include "BoxSimulator.h"

namespace {
constexpr int kBoxSpace = 65536;
constexpr int kSurfaceCamera = 6;
constexpr int kNetworkCamera = 0;
constexpr int kCaptureInput = 1;
constexpr int kCategoryNone = 0;
constexpr int kCategoryCommon = 1;
constexpr int kCategoryTracking = 2;
constexpr int kLabelTeacher = 1;
constexpr int kModeOneWindow = 1;
const char kScreenModePush[] = "RemoteSwitchScreenModeNotify";

QJsonArray Without(const QJsonArray& list, const QString& uuid) {
    QJsonArray out;
    for (const QJsonValue& v : list)
        if (v.toObject().value("Uuid").toString() != uuid) out.append(v);
    return out;
}

// Removing before appending keeps one entry per uuid; a camera kept again moves to the end of the
// list.
void Keep(BoxSimulator* box, const QJsonObject& camera) {
    QJsonArray stored = Without(StoredCameras(box), camera.value("Uuid").toString());
    stored.append(camera);
    SetStoredCameras(box, stored);
}
}  // namespace

// Call it once per box: each call adds two more signal connections, and each connection pushes on
// its own.
void ShowRoomCamera(BoxSimulator* box, const SimCamera& camera, const QString& name) {
    SetCamera(box, camera);
    const QString ip = QUrl(camera.rtspAddress).host();
    Keep(box, CameraItemJson(camera.uuid, name, kNetworkCamera, kCategoryCommon, 0, ip, camera.status, kLabelTeacher));
    // Discovery reports what it sees on the network, without the place the box gave it.
    QJsonArray found = Without(box->State("cameradiscovered").value("DeviceList").toArray(), camera.uuid);
    found.append(CameraItemJson(camera.uuid, name, kNetworkCamera, kCategoryNone, 0, ip, camera.status));
    SetDiscoveredCameras(box, found);

    // SetSurfaces takes both lists, so the extended screen's list is read and handed back
    // unchanged. In the normal list, an entry with the same surface id is replaced.
    QJsonObject lists = box->State("surfaces").value("Data").toObject();
    QJsonArray normal;
    for (const QJsonValue& v : lists.value("NormalList").toArray())
        if (v.toObject().value("Id").toInt() != camera.surfaceId) normal.append(v);
    normal.append(QJsonObject{{"Id", camera.surfaceId}, {"UUID", camera.uuid}, {"Name", name},
                              {"Type", kSurfaceCamera}, {"SubType", 0}, {"State", 0}, {"Local", 0}});
    box->SetSurfaces(normal, lists.value("ExtendScreenList").toArray());
    box->SetState("volume", QJsonObject{{"SurfaceId", camera.surfaceId}, {"Mute", false}, {"Volume", 1}}, false);
    // The source list shows the camera's own picture for its surface.
    box->SetState("thumbnail", QJsonObject{{"SurfaceId", camera.surfaceId}, {"JpegData", CameraThumbnailBase64(box, camera.uuid)}},
                  false);
    // The program learns the layout from pushes only: a new subscriber gets the present one at once.
    QObject::connect(box, &BoxSimulator::subscribed, box, [box](const QString& api) {
        // The state is read when the subscription arrives, so the subscriber gets the layout of
        // that moment.
        if (api == QLatin1String(kScreenModePush)) box->Push(api, box->State("screenmode"));
    });
    // Each list of the kept cameras is followed by their pictures, so that a list shows them at once.
    QObject::connect(box, &BoxSimulator::answerSent, box, [box](const QString& api, int result) {
        if (result != 0 || (api != QLatin1String("CameraStoredDevices") && api != QLatin1String("CameraStoredNotifyDevices")))
            return;
        // With no subscriber for thumbnails the loop over the kept cameras is skipped.
        if (box->SubscriberCount(QStringLiteral("CameraThumbnailNotify")) == 0) return;
        for (const QJsonValue& c : StoredCameras(box)) PushCameraThumbnail(box, c.toObject().value("Uuid").toString());
    });
    // Edges are inclusive, so the far ones are 65535.
    const QJsonObject rect{{"Bottom", kBoxSpace - 1}, {"Left", 0}, {"Right", kBoxSpace - 1}, {"Top", 0}};
    // SwitchIdList and SwitchRectList belong together by position: one surface, one rectangle.
    box->SetState("screenmode", QJsonObject{{"Data", QJsonObject{{"Mode", kModeOneWindow},
                                                                 {"SubMode", 0},
                                                                 {"FullScreenPos", 0},
                                                                 {"SwitchIdList", QJsonArray{camera.surfaceId}},
                                                                 {"SwitchRectList", QJsonArray{rect}}}}});
}

QImage RoomCameraPicture(const QString& uuid, int width, int height) {
    return box_pictures::ClassroomImage(box_pictures::View::Teacher, width, height, CameraSeed(uuid));
}

// Keep() makes a repeated call harmless to the list: the entry is replaced. The input gets neither
// a surface nor a place among the discovered cameras here.
void AddHdmiInput(BoxSimulator* box) {
    Keep(box, CameraItemJson(QLatin1String(kHdmiInputUuid), QLatin1String(kHdmiInputName), kCaptureInput, kCategoryTracking));
}

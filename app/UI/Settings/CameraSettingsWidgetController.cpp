/*
 * Loads the camera list and the speed for the page, sends the user's changes to the box and opens
 * the discovery and preview windows. Requests run through one manager object per kind, and the
 * answers meet in OnCallApiDidSuccess and OnCallApiDidFailed, which tell them apart by the
 * manager's pointer. After the page is shown it is built once both list and speed are in, while a
 * pushed list rebuilds it at once. An accepted camera change loads everything again instead of
 * editing the lists in place.
 */
#include "CameraSettingsWidgetController.h"

#include <QPixmap>

#include "CameraDeviceSetManager.h"
#include "CameraDiscoveredWidgetController.h"
#include "CameraPreviewWidget.h"
#include "CameraPreviewWidgetController.h"
#include "CameraSettingsWidget.h"
#include "CameraSpeedGetManager.h"
#include "CameraSpeedSetManager.h"
#include "CameraStoredDevicesManager.h"
#include "CameraStoredNotifyDevicesManager.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "TrackCameraPreviewWidgetConroller.h"

using kr::Text;

namespace {
constexpr int kTextPlaceholder = 1305;
constexpr int kTextReserved = 1306;
constexpr int kTextNoReserved = 1307;
constexpr int kTextNoTrackingRole = 1308;
constexpr int kToastSeconds = 3;
constexpr int kSuccess = 0;
// The two kinds of request that BeginChange prepares.
constexpr int kSetChange = 2;
constexpr int kSetDelete = 3;
// The result code on which TakeDeviceSetAnswer closes the credentials box.
constexpr int kResultAuthClosed = 203;
// The bit of the camera property that ToggleCastProperty flips.
constexpr int kCastBit = 4;
constexpr int kDiscoveryMode = 1;
// Added to a tracking camera's uuid to find its second camera in m_cameras.
const QString kSubSuffix = QStringLiteral("_SUB");
}  // namespace

CameraSettingsWidgetController::CameraSettingsWidgetController() {
    // The page hears the box's camera list pushes for as long as it lives.
    m_notifyManager = new CameraStoredNotifyDevicesManager;
    m_notifyManager->SetCallback(this);
    m_notifyManager->SetRequestType(ApiManager::kRequestTypeSubscribe);
    m_notifyManager->LoadData();
}

// The windows go first, as the previews were created with the page as their parent argument and
// the page itself is deleted later, by the base destructor. The QPointers are null for windows
// that have already gone.
CameraSettingsWidgetController::~CameraSettingsWidgetController() {
    delete m_trackPreview.data();
    delete m_cameraPreview.data();
    delete m_reservedPreview.data();
    delete m_discovery.data();
    delete m_storedManager;
    delete m_notifyManager;
    delete m_setManager;
    delete m_speedGetManager;
    delete m_speedSetManager;
}

// Creates the page on the first call and returns the same one afterwards. The answer handlers call
// it too, because a pushed list can arrive before the page has been asked for.
QWidget* CameraSettingsWidgetController::Widget() {
    if (!m_page) {
        m_page = new CameraSettingsWidget(this);
        SetPage(m_page);
        m_page->SetCameraCallback(this);
    }
    return m_page;
}

void CameraSettingsWidgetController::OnPageShown() {
    // Both parts have to arrive anew before the page is built. TakeDeviceSetAnswer calls this
    // method as well, to fetch the list after an accepted change.
    m_loaded = 0;
    if (!m_storedManager) {
        m_storedManager = new CameraStoredDevicesManager;
        m_storedManager->SetCallback(this);
    }
    // An earlier list request is given up, so that its answer is not taken for the new one.
    m_storedManager->Cancel();
    m_storedManager->LoadData();
    if (!m_speedGetManager) {
        m_speedGetManager = new CameraSpeedGetManager;
        m_speedGetManager->SetCallback(this);
    }
    m_speedGetManager->LoadData();
}

void CameraSettingsWidgetController::OnPageHidden() {
    if (m_storedManager) m_storedManager->Cancel();
    // The cancelled request can no longer be relied on to take the indicator away.
    HideLoading();
}

void CameraSettingsWidgetController::ShowLoading() {
    if (m_page) m_page->ShowLoading();
}

void CameraSettingsWidgetController::HideLoading() {
    if (m_page) m_page->HideLoading();
}

// ---- answers ----

void CameraSettingsWidgetController::TakeList(const QList<CameraItem>& cameras) {
    // m_cameras holds more than the page shows: the placeholder first, then the received cameras,
    // including second cameras and the reserved input. The preview methods look cameras up here.
    m_cameras.clear();
    CameraItem placeholder;
    placeholder.SetUuid(QString::fromLatin1(kPlaceholderUuid));
    placeholder.SetStatus(0);
    placeholder.SetDeviceName(Text(kTextPlaceholder));
    m_cameras.append(placeholder);
    const QString reserved = QString::fromLatin1(kReservedUuid);
    // Stays empty without an open preview, and the loop then updates none.
    const QString previewed = m_cameraPreview ? m_cameraPreview->Camera().GetUuid() : QString();
    QList<CameraItem> common;
    QList<CameraItem> tracking;
    for (const CameraItem& camera : cameras) {
        // The open preview follows its own camera only.
        if (!previewed.isEmpty() && camera.GetUuid() == previewed) m_cameraPreview->SetCameraItem(camera);
        if (camera.GetCameraCategory() == CameraItem::CATEGORY_COMMON && camera.GetUuid() != reserved)
            common.append(camera);
        else if (camera.GetCameraCategory() == CameraItem::CATEGORY_TRACKING && !camera.IsSub() &&
                 camera.GetUuid() != reserved)
            tracking.append(camera);
        // A tracking camera "A1" and its second camera "A1_SUB" both end up in m_cameras, but just
        // "A1" is listed on the page. The reserved input is in neither page list and is kept here
        // under its own title, with status 0.
        if (camera.GetUuid() != reserved) {
            m_cameras.append(camera);
        } else {
            CameraItem input = camera;
            input.SetStatus(0);
            input.SetDeviceName(Text(kTextReserved));
            m_cameras.append(input);
        }
    }
    // Worked out afresh from the new list: true if a tracking camera has the teacher or the
    // student role. PreviewReservedCamera uses it to decide on its tip.
    m_labelled = false;
    for (const CameraItem& camera : tracking)
        if (camera.GetLabel() == CameraItem::LABEL_TEACHER || camera.GetLabel() == CameraItem::LABEL_STUDENT)
            m_labelled = true;
    Widget();
    // These calls store the lists without rebuilding the page. The caller has to send kAllKey
    // afterwards, at once or through BuildWhenLoaded.
    m_page->SetCommonCameras(common);
    m_page->SettrackCameras(tracking);
}

void CameraSettingsWidgetController::BuildWhenLoaded() {
    // The list and the speed may arrive in either order. If the list comes first, one bit is set
    // and this returns; the speed then sets the other and the page is built. The bits are cleared
    // so that the next load waits for both again.
    if ((m_loaded & (LOADED_SPEED | LOADED_LIST)) != (LOADED_SPEED | LOADED_LIST)) return;
    m_loaded = 0;
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void CameraSettingsWidgetController::TakeDeviceSetAnswer(ApiResponse* response) {
    if (response->GetResult() == 0) {
        // The page's lists are not changed by hand: the new state comes with the list requested
        // here. The discovery window and the open questions have done their work and go.
        OnPageShown();
        delete m_discovery.data();
        if (m_page) m_page->CloseDialogs();
        return;
    }
    if (!m_page) return;
    // Closing the credentials box comes first, so that ShowCameraError finds none open and shows
    // the message as a toast.
    if (response->GetResult() == kResultAuthClosed) m_page->CloseAuthWidget();
    m_page->ShowCameraError(response->GetMessage());
}

void CameraSettingsWidgetController::TakeSpeedSetAnswer(bool taken, const QString& message) {
    // Answers are matched to changes in the order they were sent. With 3 stored and 5 and then 7
    // sent, an accepted 5 becomes the stored speed; if 7 is then refused, the queue is empty and
    // the slider returns to 5. With an empty queue the stored speed stands in, so nothing changes.
    const int speed = m_pendingSpeeds.isEmpty() ? m_storedSpeed : m_pendingSpeeds.takeFirst();
    if (taken) {
        m_storedSpeed = speed;
        return;
    }
    if (!m_page) return;
    // ShowWarningToast shows a toast even for an empty text, and a failed call passes one.
    if (!message.isEmpty()) m_page->ShowWarningToast(message);
    // A later change still on its way decides what is shown.
    if (m_pendingSpeeds.isEmpty()) m_page->ShowSpeed(m_storedSpeed);
}

void CameraSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The call went through, but the box may still have refused it; the result code tells.
    const bool success = response->GetResult() == kSuccess;
    // A speed change shows no loading indicator: its answer leaves the one of a camera change.
    if (manager == m_speedSetManager) {
        TakeSpeedSetAnswer(success, response->GetMessage());
        return;
    }
    HideLoading();
    // A refused list or speed is none: the page keeps what it shows.
    if (manager == m_notifyManager || manager == m_storedManager) {
        if (!success) return;
        // The manager decides the type of the response, so the cast has to stay inside the branch
        // for these two managers.
        TakeList(static_cast<CameraStoredDevicesResponse*>(response)->GetDeviceList());
        // A push does not set LOADED_LIST: a load still under way goes on waiting for its own
        // list. The rebuilt page shows the speed it already has.
        if (manager == m_notifyManager) {
            NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        } else {
            m_loaded |= LOADED_LIST;
            BuildWhenLoaded();
        }
    } else if (manager == m_speedGetManager) {
        if (!success) return;
        Widget();
        m_storedSpeed = static_cast<CameraSpeedGetResponse*>(response)->GetSpeed();
        // SetSpeed is enough, because the slider takes the value when the page is built.
        m_page->SetSpeed(m_storedSpeed);
        m_loaded |= LOADED_SPEED;
        BuildWhenLoaded();
    } else if (manager == m_setManager) {
        TakeDeviceSetAnswer(response);
    }
}

// A failed speed change is handled like a refused one, without a message. A failed list or speed
// load sets no bit and leaves the page as it is.
void CameraSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_speedSetManager) {
        TakeSpeedSetAnswer(false, QString());
        return;
    }
    HideLoading();
    // Goes under the password if the credentials box is open, as that box stays open after the
    // user applies.
    if (manager == m_setManager && m_page) m_page->ShowCameraError(response->GetMessage());
}

// ---- changes to a camera ----

CameraDeviceSetManager* CameraSettingsWidgetController::BeginChange(const QString& uuid, int type) {
    if (!m_setManager) {
        m_setManager = new CameraDeviceSetManager;
        m_setManager->SetCallback(this);
    }
    // The manager is reused, so the fields of the last change are cleared first. Without this the
    // name of a rename could go out with the next change.
    m_setManager->Clear();
    m_setManager->SetUuid(uuid);
    m_setManager->OnUuidChanged();
    m_setManager->SetType(type);
    m_setManager->OnTypeChanged();
    return m_setManager;
}

// Needs BeginChange first, which creates m_setManager. The indicator shown here is hidden again
// when the answer or the failure arrives.
void CameraSettingsWidgetController::SendChange(bool showLoading) {
    m_setManager->LoadData();
    if (showLoading) ShowLoading();
}

void CameraSettingsWidgetController::RenameCamera(QString uuid, QString name, int cameraProperty, int sourceType) {
    CameraDeviceSetManager* m = BeginChange(uuid, kSetChange);
    // The name is what changes here, so it gets the flag. The property and source type go along as
    // the camera has them, without a flag.
    m->SetDeviceNameFlag(1);
    m->SetDeviceName(name);
    m->OnDeviceNameChanged();
    m->SetCameraProperty(cameraProperty);
    m->OnCameraPropertyChanged();
    m->SetCameraSourceType(sourceType);
    m->OnCameraSourceTypeChanged();
    SendChange(true);
}

void CameraSettingsWidgetController::DeleteCamera(QString uuid, int cameraProperty, int sourceType) {
    CameraDeviceSetManager* m = BeginChange(uuid, kSetDelete);
    m->SetCameraProperty(cameraProperty);
    m->OnCameraPropertyChanged();
    m->SetCameraSourceType(sourceType);
    m->OnCameraSourceTypeChanged();
    SendChange(true);
}

void CameraSettingsWidgetController::AuthenticateCamera(QString uuid, QString account, QString password,
                                                        int cameraProperty, int sourceType) {
    // The same kind of request as a rename, but with the account and the password flagged instead
    // of the name.
    CameraDeviceSetManager* m = BeginChange(uuid, kSetChange);
    m->SetAccountNameFlag(1);
    m->SetAccountName(account);
    m->OnAccountNameChanged();
    m->SetPasswordFlag(1);
    m->SetPassword(password);
    m->OnPasswordChanged();
    m->SetCameraProperty(cameraProperty);
    m->OnCameraPropertyChanged();
    m->SetCameraSourceType(sourceType);
    m->OnCameraSourceTypeChanged();
    // The credentials box shows the answer itself.
    SendChange(false);
}

void CameraSettingsWidgetController::ToggleTeacherLabel(CameraItem camera) {
    CameraDeviceSetManager* m = BeginChange(camera.GetUuid(), kSetChange);
    m->SetLabelFlag(1);
    // Choosing the role a camera already has takes it away. A student camera becomes the teacher
    // camera directly, as a camera holds one label at a time.
    m->SetLabel(camera.GetLabel() == CameraItem::LABEL_TEACHER ? CameraItem::LABEL_NONE : CameraItem::LABEL_TEACHER);
    m->OnLabelChanged();
    m->SetCameraSourceType(camera.GetCameraSourceType());
    m->OnCameraSourceTypeChanged();
    SendChange(true);
}

void CameraSettingsWidgetController::ToggleStudentLabel(CameraItem camera) {
    CameraDeviceSetManager* m = BeginChange(camera.GetUuid(), kSetChange);
    m->SetLabelFlag(1);
    // The mirror of ToggleTeacherLabel: student becomes none, and none or teacher becomes student.
    m->SetLabel(camera.GetLabel() == CameraItem::LABEL_STUDENT ? CameraItem::LABEL_NONE : CameraItem::LABEL_STUDENT);
    m->OnLabelChanged();
    m->SetCameraSourceType(camera.GetCameraSourceType());
    m->OnCameraSourceTypeChanged();
    SendChange(true);
}

void CameraSettingsWidgetController::ToggleCastProperty(CameraItem camera) {
    CameraDeviceSetManager* m = BeginChange(camera.GetUuid(), kSetChange);
    m->SetCameraPropertyFlag(1);
    m->OnCameraPropertyFlagChanged();
    // Exclusive or flips the cast bit and keeps the others: a property of 1 becomes 5, and 5
    // becomes 1 again.
    m->SetCameraProperty(camera.GetCameraProperty() ^ kCastBit);
    m->OnCameraPropertyChanged();
    // The box's own input is cast as a camera.
    m->SetCameraSourceType(camera.GetUuid() == QLatin1String(kReservedUuid) ? 0 : camera.GetCameraSourceType());
    m->OnCameraSourceTypeChanged();
    SendChange(true);
}

void CameraSettingsWidgetController::ChangeSpeed(int speed) {
    // A refused or failed change puts the slider back to the box's speed.
    if (!m_speedSetManager) {
        m_speedSetManager = new CameraSpeedSetManager;
        m_speedSetManager->SetCallback(this);
    }
    // Queued before the request goes out, so that TakeSpeedSetAnswer finds this speed when the
    // answer comes.
    m_pendingSpeeds.append(speed);
    m_speedSetManager->SetSpeed(speed);
    m_speedSetManager->OnSpeedChanged();
    m_speedSetManager->LoadData();
}

// ---- windows ----

void CameraSettingsWidgetController::DiscoverCameras(int category) {
    if (!m_discovery) {
        m_discovery = new CameraDiscoveredWidgetController(category, kDiscoveryMode);
        QPointer<CameraDiscoveredWidgetController> discovery = m_discovery;
        // Serves both signals, so it may run twice for the same controller; the QPointer tells
        // whether it still exists. m_discovery is cleared at once so that the next search gets a
        // new controller, but not if it already points to another one.
        auto drop = [this, discovery] {
            if (!discovery) return;
            if (m_discovery == discovery) m_discovery = nullptr;
            discovery->deleteLater();
        };
        connect(discovery, &CameraDiscoveredWidgetController::addSuccessful, this, drop, Qt::QueuedConnection);
        connect(discovery, &KRWidgetController::widgetClosed, this, drop, Qt::QueuedConnection);
    }
    m_discovery->StartDiscover();
}

void CameraSettingsWidgetController::PreviewCamera(CameraItem camera) {
    Widget();
    if (camera.GetCameraCategory() == CameraItem::CATEGORY_TRACKING) {
        CameraItem second;
        for (const CameraItem& c : m_cameras)
            if (c.GetUuid() == camera.GetUuid() + kSubSuffix) second = c;
        // A tracking preview already open stays as it is, whichever camera was clicked.
        if (m_trackPreview) return;
        m_trackPreview = new TrackCameraPreviewWidgetConroller(m_page);
        QPointer<TrackCameraPreviewWidgetConroller> preview = m_trackPreview;
        connect(preview, &KRWidgetController::widgetClosed, this, [this, preview] {
            if (!preview) return;
            if (m_trackPreview == preview) m_trackPreview = nullptr;
            preview->deleteLater();
        }, Qt::QueuedConnection);
        preview->ShowCameras(camera, second);
        preview->SetMainCamera(camera);
        preview->SetSecondCamera(second);
        return;
    }
    // A preview whose window never opened (the box refused the camera) does not block the next one.
    if (m_cameraPreview && !(m_cameraPreview->Window() && m_cameraPreview->Window()->isVisible()))
        delete m_cameraPreview.data();
    // A visible preview stays. If the one above was deleted, the QPointer is null by now and a new
    // preview is made.
    if (m_cameraPreview) return;
    m_cameraPreview = new CameraPreviewWidgetController(CameraPreviewWidgetController::MODE_PREVIEW, m_page);
    QPointer<CameraPreviewWidgetController> preview = m_cameraPreview;
    // Closing takes two steps: the closed window calls TryClose, and the controller is dropped
    // when it reports canClosed. The reserved input's preview goes right after its window closes.
    connect(preview, &KRWidgetController::widgetClosed, preview, &CameraPreviewWidgetController::TryClose,
            Qt::QueuedConnection);
    connect(preview, &CameraPreviewWidgetController::canClosed, this, [this, preview] {
        if (!preview) return;
        if (m_cameraPreview == preview) m_cameraPreview = nullptr;
        preview->deleteLater();
    }, Qt::QueuedConnection);
    preview->UpdateCameraItem(camera);
    preview->SetCameraItem(camera);
}

void CameraSettingsWidgetController::PreviewReservedCamera() {
    CameraItem input;
    for (const CameraItem& c : m_cameras)
        if (c.GetUuid() == QLatin1String(kReservedUuid)) input = c;
    // The default item has no uuid, so an empty one means that the last list had no reserved
    // input. A toast then takes the place of the preview.
    if (input.GetUuid().isEmpty()) {
        showOVToastInWidget(nullptr, Text(kTextNoReserved), QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
        return;
    }
    // Changes the local copy, not the entry in m_cameras. If this camera is cast from the preview,
    // ToggleCastProperty recognises it by its uuid and sends source type 0.
    input.SetCameraSourceType(1);
    if (m_reservedPreview) return;
    Widget();
    m_reservedPreview = new CameraPreviewWidgetController(CameraPreviewWidgetController::MODE_CAPTURE, m_page);
    QPointer<CameraPreviewWidgetController> preview = m_reservedPreview;
    connect(preview, &KRWidgetController::widgetClosed, this, [this, preview] {
        if (!preview) return;
        if (m_reservedPreview == preview) m_reservedPreview = nullptr;
        preview->deleteLater();
    }, Qt::QueuedConnection);
    // Casting from the preview takes the same way as the camera menu's entry, with its loading
    // indicator and error handling.
    connect(preview, &CameraPreviewWidgetController::castCamera, this,
            &CameraSettingsWidgetController::ToggleCastProperty, Qt::QueuedConnection);
    preview->UpdateCameraItem(input);
    preview->SetCameraItem(input);
    // The tip appears when no tracking camera in the last list had the teacher or the student
    // role.
    if (!m_labelled) preview->SetTipText(Text(kTextNoTrackingRole));
}

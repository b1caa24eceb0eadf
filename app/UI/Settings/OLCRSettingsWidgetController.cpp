/*
 * Connects the online-classroom page with the box: it loads the cameras and audio options, sends
 * changes and opens the chooser, preview, confirmation and server test. OnPageShown starts two
 * loads and a subscription. The page is built once both loads have arrived, and again with each
 * camera push. A role change isn't applied locally, as the push that follows brings the new state;
 * an audio change is stored when its answer accepts it. Answers from all the managers meet in
 * OnCallApiDidSuccess and are told apart by the manager pointer.
 */
#include "OLCRSettingsWidgetController.h"

#include "CameraPreviewWidgetController.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "OCLRCameraSelectWidget.h"
#include "OLCRSettingsWidget.h"
#include "ServerTestWidgetController.h"
#include "SettingsPageTools.h"

using kr::Text;
using W = OLCRSettingsWidget;

namespace {
constexpr int kTextRemoveTeacher = 1315;
constexpr int kTextRemoveStudent = 1316;
constexpr int kTextTeacherCamera = 1300;
constexpr int kTextStudentCamera = 1301;
constexpr int kSetRole = 2;
constexpr int kSuccess = 0;
// Audio types run from 1 to 3. Type minus 1 is the index in m_audioEnabled, and type plus 131 is
// the page's key: type 2 has index 1 and key 133.
constexpr int kFirstAudioType = 1;
constexpr int kLastAudioType = 3;
constexpr int kPreviewMode = 0;
// The capture-input source type that the renamed camera is previewed as.
constexpr int kCaptureSourceType = 1;
}  // namespace

OLCRSettingsWidgetController::OLCRSettingsWidgetController(bool camerasOnly) : m_camerasOnly(camerasOnly) {
    // Lets Qt carry a CameraItem in queued signals.
    qRegisterMetaType<CameraItem>("CameraItem");
}

// The managers are raw pointers owned by this class. Windows that have closed and deleted
// themselves are null here, so their deletes do nothing.
OLCRSettingsWidgetController::~OLCRSettingsWidgetController() {
    delete m_preview.data();
    delete m_camerasManager;
    delete m_camerasNotifyManager;
    delete m_chooser.data();
    delete m_configGetManager;
    delete m_configSetManager;
    delete m_serverTest.data();
    delete m_roleManager;
    delete m_confirmation.data();
}

QWidget* OLCRSettingsWidgetController::Widget() {
    if (!m_page) {
        m_page = new OLCRSettingsWidget(this, m_camerasOnly);
        SetPage(m_page);
        // The sheet is added to the page's existing one; setting it alone would drop the rules
        // already there.
        m_page->setStyleSheet(m_page->styleSheet() + KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
                                                         QStringLiteral("olcr_setting_widget.qss")));
        connect(m_page, &W::addTeacherCamera, this, &OLCRSettingsWidgetController::OnAddTeacherCamera);
        connect(m_page, &W::addStudentCamera, this, &OLCRSettingsWidgetController::OnAddStudentCamera);
        // The selected flag is dropped, so each click on a camera leads to the preview.
        connect(m_page, &W::cameraClicked, this, [this](CameraItem camera, bool) { OnCameraClicked(camera); });
        connect(m_page, &W::delBtnClicked, this, &OLCRSettingsWidgetController::OnDelBtnClicked);
        connect(m_page, &W::showServerTest, this, &OLCRSettingsWidgetController::OnShowServerTestPop);
    }
    return m_page;
}

QVariant OLCRSettingsWidgetController::GetData(int key) {
    switch (key) {
        case W::kTeacherCameraKey: return QVariant::fromValue(m_teacherCamera);
        case W::kStudentCameraKey: return QVariant::fromValue(m_studentCamera);
        case W::kFirstAudioKey:
        case W::kFirstAudioKey + 1:
        // Key 133, for instance, reads m_audioEnabled[1]. The case labels keep the index between 0
        // and 2.
        case W::kLastAudioKey: return m_audioEnabled[key - W::kFirstAudioKey];
        default: return QVariant();
    }
}

// True means that the request was sent, not that the box accepted it; the result comes later as a
// succeed or failed notification. Keys outside the audio range are refused before anything is
// sent.
bool OLCRSettingsWidgetController::ChangeData(int key, QVariant value) {
    if (key < W::kFirstAudioKey || key > W::kLastAudioKey) return false;
    SettingOLCRAudioModel config;
    config.SetOlcrAudioConfigType(key - W::kAudioKeyBase);
    config.OnOlcrAudioConfigTypeChanged();
    config.SetOlcrAudioConfigEnable(value.toBool());
    config.OnOlcrAudioConfigEnableChanged();
    OLCRConfigSetManager* m = settings_page::Made(m_configSetManager, this);
    m->SetConfiguration(config);
    m->OnConfigurationChanged();
    m->SetSetOlcrAudioConfigFlag(1);
    m->OnSetOlcrAudioConfigFlagChanged();
    // Kept for the failure paths, which need to know the switch to put back and don't take it from
    // the answer. It is set before LoadData so that it is ready whenever the answer comes.
    m_changingType = key - W::kAudioKeyBase;
    m->LoadData();
    return true;
}

// Starts a fresh round each time the page is shown. The arrival bits are cleared and requests
// still running are cancelled, so that an old answer doesn't count towards the new round; the
// cancels themselves are ignored in OnCallApiDidFailed.
void OLCRSettingsWidgetController::OnPageShown() {
    m_arrived = 0;
    settings_page::Made(m_camerasManager, this)->Cancel();
    m_camerasManager->LoadData();
    // As a subscription this manager can answer many times, once for each camera push, and not
    // just once like the two loads.
    settings_page::Made(m_camerasNotifyManager, this)->SetRequestType(ApiManager::kRequestTypeSubscribe);
    m_camerasNotifyManager->Cancel();
    m_camerasNotifyManager->LoadData();
    OLCRConfigGetManager* config = settings_page::Made(m_configGetManager, this);
    config->Cancel();
    config->SetGetOlcrAudioConfigFlag(1);
    config->OnGetOlcrAudioConfigFlagChanged();
    config->LoadData();
}

// Both roles are emptied first, so a camera that has lost its role leaves its tile. The property
// is a bit mask, and a camera with both role bits fills both tiles. A response of another type
// leaves the roles empty and the stored list unchanged.
void OLCRSettingsWidgetController::TakeCameras(ApiResponse* response) {
    m_teacherCamera = CameraItem();
    m_studentCamera = CameraItem();
    auto* list = dynamic_cast<CameraStoredDevicesResponse*>(response);
    if (!list) return;
    m_storedCameras.clear();
    for (const CameraItem& camera : list->GetDeviceList()) {
        // A later camera with a role takes it from an earlier one.
        if (camera.GetCameraProperty() & kTeacherRole) m_teacherCamera = camera;
        if (camera.GetCameraProperty() & kStudentRole) m_studentCamera = camera;
        // Just the stored list, which the chooser shows, gets the renamed form. The tiles keep the
        // camera as the box sent it, and OnCameraClicked renames it for the preview.
        const bool renamed = camera.GetUuid() == QLatin1String(settings_page::kRenamedCameraUuid);
        m_storedCameras.append(renamed ? settings_page::AsRenamedCamera(camera) : camera);
    }
}

// The two loads may finish in either order. The first sets its bit and returns here, the second
// completes the mask and the page is built once. Clearing the mask makes the next round wait for
// both again.
void OLCRSettingsWidgetController::BuildWhenArrived() {
    if ((m_arrived & ArrivedAll) != ArrivedAll) return;
    m_arrived = 0;
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void OLCRSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (!manager) return;
    if (manager == m_camerasManager || manager == m_camerasNotifyManager) {
        TakeCameras(response);
        // A push rebuilds the page at once and leaves the arrival bits alone, so it neither waits
        // for the audio options nor counts as the camera load.
        if (manager == m_camerasNotifyManager) {
            NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
            return;
        }
        m_arrived |= ArrivedCameras;
    } else if (manager == m_roleManager) {
        // The camera push brings the new roles; only a refusal is shown.
        if (response->GetResult() != kSuccess && m_page) m_page->ShowFailure(response->GetReason());
        return;
    } else if (manager == m_configGetManager) {
        auto* a = static_cast<OLCRConfigGetResponse*>(response);
        // An answer without the flag keeps the earlier audio values but still counts as arrived,
        // so the page gets built.
        if (a->GetOlcrAudioConfigFlag()) {
            m_audioConfigs = a->GetOlcrAudioConfigList();
            for (const SettingOLCRAudioModel& config : m_audioConfigs) {
                const int type = config.GetOlcrAudioConfigType();
                // A type outside 1 to 3 has no switch and would index past the array, so it is
                // skipped.
                if (type >= kFirstAudioType && type <= kLastAudioType)
                    m_audioEnabled[type - kFirstAudioType] = config.GetOlcrAudioConfigEnable();
            }
        }
        m_arrived |= ArrivedAudio;
    } else if (manager == m_configSetManager) {
        auto* a = static_cast<OLCRConfigSetResponse*>(response);
        const int type = a->GetConfiguration().GetOlcrAudioConfigType();
        // All four conditions must hold before the value is stored, the type range among them
        // because it becomes an array index. Otherwise the failure goes out under the remembered
        // type, since the one in the answer may be unusable.
        if (a->GetResult() == kSuccess && a->GetOlcrAudioConfigFlag() && type >= kFirstAudioType &&
            type <= kLastAudioType) {
            const bool enable = a->GetConfiguration().GetOlcrAudioConfigEnable();
            m_audioEnabled[type - kFirstAudioType] = enable;
            NotifyChangeDataSucceed(W::kAudioKeyBase + type, QVariant(enable));
        } else {
            NotifyChangeDataFailed(W::kAudioKeyBase + m_changingType, response->GetReason());
        }
        return;
    }
    BuildWhenArrived();
}

void OLCRSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancel is the page's own doing; a subscription that is lost comes back with the connection.
    if (!manager || response->isCanceled() || manager == m_camerasNotifyManager) return;
    // An audio failure needs its key so that the page can move the switch back. For the rest the
    // reason is enough. A failed load leaves its arrival bit unset, so this round doesn't build
    // the page.
    if (manager == m_configSetManager) {
        NotifyChangeDataFailed(W::kAudioKeyBase + m_changingType, response->GetReason());
        return;
    }
    if (m_page) m_page->ShowFailure(response->GetReason());
}

void OLCRSettingsWidgetController::OnAddTeacherCamera() { OpenChooser(kTeacherRole); }

void OLCRSettingsWidgetController::OnAddStudentCamera() { OpenChooser(kStudentRole); }

// A chooser that is still there is replaced, because its title, cameras and role were fixed when
// it was made.
void OLCRSettingsWidgetController::OpenChooser(int role) {
    delete m_chooser.data();
    auto* chooser = new OCLRCameraSelectWidget(Widget());
    // Named by the role it fills: the two tiles open the same list.
    chooser->setTitle(Text(role == kTeacherRole ? kTextTeacherCamera : kTextStudentCamera));
    chooser->SetCameras(m_storedCameras);
    connect(chooser, &KRMessageBox::accepted, this, [this, chooser, role] {
        const QList<CameraItem> chosen = chooser->SelectedCameras();
        // Accepting without a selection sends nothing.
        if (chosen.isEmpty()) return;
        const CameraItem& camera = chosen.first();
        // The new role is added to those the camera has. If its property were 1 and the role bit
        // 2, the request would carry 3, so the camera keeps its other role.
        SendRole(camera, camera.GetCameraProperty() | role);
    });
    connect(chooser, &KRMessageBox::closed, chooser, &QObject::deleteLater);
    m_chooser = chooser;
    chooser->open();
}

// The property sent is the complete mask and not a difference, so callers must start from the
// camera's current one. Clear comes first because the manager is reused and still has the fields
// of the previous call.
void OLCRSettingsWidgetController::SendRole(const CameraItem& camera, int property) {
    CameraDeviceSetManager* m = settings_page::Made(m_roleManager, this);
    m->Clear();
    m->SetUuid(camera.GetUuid());
    m->OnUuidChanged();
    m->SetType(kSetRole);
    m->OnTypeChanged();
    m->SetCameraPropertyFlag(1);
    m->OnCameraPropertyFlagChanged();
    m->SetCameraProperty(property);
    m->OnCameraPropertyChanged();
    m->SetCameraSourceType(camera.GetCameraSourceType());
    m->OnCameraSourceTypeChanged();
    m->LoadData();
}

void OLCRSettingsWidgetController::OnDelBtnClicked(CameraItem camera, int row) {
    // While one confirmation is open, further requests are ignored, so the question on screen
    // stays tied to the camera it was asked for.
    if (m_confirmation) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, Widget());
    box->setTitle(Text(row == 0 ? kTextTeacherCamera : kTextStudentCamera));
    box->setMessage(Text(row == 0 ? kTextRemoveTeacher : kTextRemoveStudent));
    connect(
        box, &KRMessageBox::accepted, this,
        [this, camera, row] {
            // Clears just the bit of the tile's role: a property of 3 without a role bit of 1
            // becomes 2, and the camera stays in the other tile. The camera was captured by value,
            // so a push that arrives while the box is open doesn't change what is sent.
            int property = camera.GetCameraProperty();
            if (row == 0) property &= ~kTeacherRole;
            else if (row == 1) property &= ~kStudentRole;
            SendRole(camera, property);
        },
        Qt::QueuedConnection);
    connect(box, &KRMessageBox::closed, box, &QObject::deleteLater);
    m_confirmation = box;
    box->open();
}

// Works on a copy, so the new name and source type apply to the preview and not to the stored
// camera.
void OLCRSettingsWidgetController::OnCameraClicked(CameraItem camera) {
    CameraItem shown = camera;
    if (shown.GetUuid() == QLatin1String(settings_page::kRenamedCameraUuid)) {
        shown = settings_page::AsRenamedCamera(shown);
        shown.SetCameraSourceType(kCaptureSourceType);
        shown.OnCameraSourceTypeChanged();
    }
    // A preview that is already there is kept and switched to the new camera by the last line.
    // Closing takes two steps: widgetClosed calls TryClose, and the object is deleted after it has
    // emitted canClosed. Deleting it on widgetClosed would skip that wait.
    if (!m_preview) {
        m_preview = new CameraPreviewWidgetController(kPreviewMode, Widget());
        CameraPreviewWidgetController* preview = m_preview;
        connect(preview, &KRWidgetController::widgetClosed, preview, &CameraPreviewWidgetController::TryClose,
                Qt::QueuedConnection);
        connect(preview, &CameraPreviewWidgetController::canClosed, preview, &QObject::deleteLater,
                Qt::QueuedConnection);
    }
    m_preview->UpdateCameraItem(shown);
}

void OLCRSettingsWidgetController::OnShowServerTestPop() {
    // Each press starts over: a test left from before is deleted along with its window, and the
    // new one runs from the beginning.
    delete m_serverTest.data();
    auto* test = new ServerTestWidgetController(kServerTestMode, Widget());
    connect(test, &KRWidgetController::widgetClosed, test, &QObject::deleteLater, Qt::QueuedConnection);
    m_serverTest = test;
    test->ShowAndTest();
}

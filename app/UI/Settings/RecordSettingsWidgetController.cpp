/*
 * Keeps the box's recording quality, record mode, layout and camera list in members, and answers
 * the page's reads from them. Showing the page starts three queries, and the page is rebuilt once
 * all three have answered. Pushes that the constructor subscribes to, and answers to a format
 * change, refresh it at once. Edits travel the other way: ChangeData and OnChangeRecordFormat send
 * a request, and the members change when the box answers. All answers meet in OnCallApiDidSuccess
 * and OnCallApiDidFailed, which tell the requests apart by manager pointer.
 */
#include "RecordSettingsWidgetController.h"

#include <QDebug>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "OVManager.h"
#include "RecordSettingsWidget.h"
#include "SettingsPageTools.h"

using kr::Text;
using W = RecordSettingsWidget;

namespace {
const char kRecordStatusChanged[] = "record status changed";
constexpr int kTextSource = 1305;
constexpr int kTextComposed = 1689;
constexpr int kTextScreen = 1690;
constexpr int kTextServer = 1691;
// The box's success code of a quality change.
constexpr int kQualityTaken = 1;
// The record modes the combo's entries stand for (it offers the first two).
const QList<int> kRecordModes{0, 1, 2};
}  // namespace

const char RecordSettingsWidgetController::kSourceUuid[] = "10000";

RecordSettingsWidgetController::RecordSettingsWidgetController() {
    // A queued signal copies its arguments into an event, so Qt must know this type before
    // changeRecordFormat is connected as queued in Widget().
    qRegisterMetaType<RecordAndLiveFormatData>("RecordAndLiveFormatData");
    // The request type has to be set before LoadData sends the request.
    settings_page::Made(m_camerasNotifyManager, this)->SetRequestType(ApiManager::kRequestTypeSubscribe);
    m_camerasNotifyManager->LoadData();
    settings_page::Made(m_formatNotifyManager, this)->LoadData();
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kRecordStatusChanged);
}

// Managers are made on first use, so some of these may still be null, which delete accepts. They
// call back into this object and must not outlive it.
RecordSettingsWidgetController::~RecordSettingsWidgetController() {
    delete m_qualityManager;
    delete m_changeQualityManager;
    delete m_camerasManager;
    delete m_formatManager;
    delete m_formatNotifyManager;
    delete m_camerasNotifyManager;
    delete m_formatSetManager;
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
}

// Builds the page on first use, and again if it was destroyed meanwhile, since m_page is a
// QPointer that then reads null. The feature flags are read at that moment, so a later change in
// them does not reach an existing page.
QWidget* RecordSettingsWidgetController::Widget() {
    if (!m_page) {
        m_page = new RecordSettingsWidget(this);
        SetPage(m_page);
        const FeatureSupport feature = OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport();
        m_page->SetShowLayoutForm(feature.IsFeature6Enable(4));
        m_page->SetAllow1080P(feature.GetRecord1080P());
        // Queued, so the slot runs from the event loop after the page code that emitted the signal
        // has returned.
        connect(m_page, &RecordSettingsWidget::changeRecordFormat, this,
                &RecordSettingsWidgetController::OnChangeRecordFormat, Qt::QueuedConnection);
    }
    return m_page;
}

QString RecordSettingsWidgetController::RecordModeName(int mode) {
    switch (mode) {
        case 0: return Text(kTextComposed);
        case 1: return Text(kTextScreen);
        case 2: return Text(kTextServer);
        default: return QString();
    }
}

QVariant RecordSettingsWidgetController::GetData(int key) {
    switch (key) {
        case W::kQualityKey: return m_currentQuality.VideoQualityName();
        case W::kQualityNamesKey: {
            QStringList names;
            for (const Resolution& q : m_qualities) names.append(q.VideoQualityName());
            return names;
        }
        case W::kFormatKey: return QVariant::fromValue(m_format);
        // In mode 2 this name is not among the two that kRecordModeNamesKey offers, so a lookup of
        // it in that list finds nothing.
        case W::kRecordModeKey: return RecordModeName(m_format.GetRecordMode());
        case W::kRecordModeNamesKey: return QStringList{Text(kTextComposed), Text(kTextScreen)};
        default: return QVariant();
    }
}

// Returns true when a request was sent whose outcome is reported later under the same key. False
// covers an unchanged or unknown value as well as the record mode, which reports through a full
// refresh.
bool RecordSettingsWidgetController::ChangeData(int key, QVariant value) {
    if (key == W::kQualityKey) {
        const QString name = value.toString();
        if (name == m_currentQuality.VideoQualityName()) return false;
        // The page hands back a display name, so the quality is found by comparing names. If two
        // qualities shared a name, the first would be sent.
        for (const Resolution& quality : m_qualities) {
            if (quality.VideoQualityName() != name) continue;
            ChangeRecordQualityManager* m = settings_page::Made(m_changeQualityManager, this);
            m->SetQuality(quality);
            m->OnQualityChanged();
            m->LoadData();
            return true;
        }
        return false;
    }
    if (key == W::kRecordModeKey) {
        const int index = value.toInt();
        if (index < 0 || index >= kRecordModes.size()) return false;
        const int mode = kRecordModes.at(index);
        if (mode == m_format.GetRecordMode()) return false;
        // The change is made on a copy. m_format stays at the box's last word, so a refusal can
        // put the page back simply by refreshing it.
        RecordAndLiveFormatData data = m_format;
        data.SetRecordMode(mode);
        data.OnRecordModeChanged();
        SendFormat(data);
        // The page is rebuilt from the box's answer; no indicator meanwhile.
        return false;
    }
    return false;
}

void RecordSettingsWidgetController::SendFormat(const RecordAndLiveFormatData& data) {
    RecordAndLiveFormatSetManager* m = settings_page::Made(m_formatSetManager, this);
    m->SetData(data);
    m->OnDataChanged();
    m->LoadData();
}

void RecordSettingsWidgetController::OnChangeRecordFormat(RecordAndLiveFormatData formatData) {
    qDebug("changeRecordFormat mode :%d submode :%d\n", formatData.GetMode(), formatData.GetSubMode());
    for (const QString& uuid : formatData.GetUuidList()) qDebug("changeRecordFormat uuids: %s", qUtf8Printable(uuid));
    qDebug("\n");
    SendFormat(formatData);
}

// The arrival bits are cleared before the queries start, so that answers of an earlier showing do
// not count towards this one.
void RecordSettingsWidgetController::OnPageShown() {
    m_arrived = 0;
    settings_page::Made(m_qualityManager, this)->LoadData();
    // A camera query still running is dropped before the new one starts; OnCallApiDidFailed
    // ignores canceled requests, so no error shows for it.
    settings_page::Made(m_camerasManager, this)->Cancel();
    m_camerasManager->LoadData();
    settings_page::Made(m_formatManager, this)->LoadData();
}

// Puts the reserved source in front of the box's cameras, so the page's list has at least one
// entry even when the box reports none.
void RecordSettingsWidgetController::TakeCameras(CameraStoredDevicesResponse* response) {
    QList<CameraItem> cameras;
    CameraItem source;
    source.SetUuid(QString::fromLatin1(kSourceUuid));
    source.OnUuidChanged();
    source.SetStatus(0);
    source.OnStatusChanged();
    source.SetDeviceName(Text(kTextSource));
    source.OnDeviceNameChanged();
    cameras.append(source);
    for (const CameraItem& camera : response->GetDeviceList()) {
        const bool renamed = camera.GetUuid() == QLatin1String(settings_page::kRenamedCameraUuid);
        cameras.append(renamed ? settings_page::AsRenamedCamera(camera) : camera);
    }
    // A camera push can arrive before the page was ever asked for; this call makes sure m_page
    // exists before it is used below.
    Widget();
    m_page->SetStoredCameras(cameras);
    // SetStoredCameras stores the list without signalling, so the change has to be announced here.
    emit m_page->OnStoredCamerasChanged();
}

void RecordSettingsWidgetController::BuildWhenArrived() {
    // With qualities and format in, m_arrived is 1 | 4 = 5 and nothing happens; the cameras add 2,
    // which gives 7, and the page is built. The order of the answers does not matter.
    if ((m_arrived & ArrivedAll) != ArrivedAll) return;
    m_arrived = 0;
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void RecordSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (!manager) return;
    if (manager == m_qualityManager) {
        auto* a = static_cast<GetRecordQualityResponse*>(response);
        m_qualities = a->GetQualities();
        m_currentQuality = a->GetQuality();
        m_arrived |= ArrivedQualities;
    } else if (manager == m_formatManager || manager == m_formatNotifyManager || manager == m_formatSetManager) {
        // This check must come before the cast below, which reads a format out of the response.
        if (manager == m_formatSetManager && response->GetResult() != 0) {
            // A refusal carries no format: the page keeps the box's last one and says why.
            NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
            if (m_page) m_page->ShowFailure(response->GetReason());
            return;
        }
        m_format = static_cast<RecordAndLiveFormatGetResponse*>(response)->GetData();
        // Pushes and set answers stand alone and refresh at once. The answer to the page's own
        // query waits for the other two.
        if (manager != m_formatManager) {
            NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
            return;
        }
        m_arrived |= ArrivedFormat;
    } else if (manager == m_camerasManager || manager == m_camerasNotifyManager) {
        // A response of another type casts to null and leaves the camera list as it was.
        if (auto* cameras = dynamic_cast<CameraStoredDevicesResponse*>(response)) TakeCameras(cameras);
        if (manager == m_camerasNotifyManager) {
            NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
            return;
        }
        m_arrived |= ArrivedCameras;
    } else if (manager == m_changeQualityManager) {
        if (response->GetResult() == kQualityTaken) {
            // The accepted quality is read back from the request's manager, not from the response.
            m_currentQuality = m_changeQualityManager->GetQuality();
            NotifyChangeDataSucceed(W::kQualityKey, m_currentQuality.VideoQualityName());
        } else {
            NotifyChangeDataFailed(W::kQualityKey, response->GetReason());
        }
        return;
    }
    BuildWhenArrived();
}

void RecordSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancel is the page's own doing; a subscription that is lost comes back with the connection.
    if (!manager || response->isCanceled()) return;
    if (manager == m_camerasNotifyManager || manager == m_formatNotifyManager) return;
    // A failed quality change is reported under its key, so the page can treat that row. Other
    // failures show just their reason, and a failed query leaves its arrival bit unset, so
    // BuildWhenArrived does not fire on the remaining answers.
    if (manager == m_changeQualityManager) {
        NotifyChangeDataFailed(W::kQualityKey, response->GetReason());
        return;
    }
    if (m_page) m_page->ShowFailure(response->GetReason());
}

void RecordSettingsWidgetController::OnReceiveNotification(const KRNotification& notification) {
    // Redraws from the members already held; no request is sent.
    if (notification.GetName() == kRecordStatusChanged) NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

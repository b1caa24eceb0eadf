#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "KRNotification.h"

class RecordSettingsWidget;

// Reads and changes the box's recording quality, record mode and recording layout. The camera
// list and the format follow the box's pushes from construction on, also while the page is hidden.
class RecordSettingsWidgetController : public BaseSettingsWidgetController,
                                       public ApiManagerCallback,
                                       public KRNotificationCallback {
    Q_OBJECT
public:
    // Bits of the first answers since the page was shown.
    enum Arrived { ArrivedQualities = 1, ArrivedCameras = 2, ArrivedFormat = 4, ArrivedAll = 7 };
    // The reserved uuid of a picture source that is not a camera of the list.
    static const char kSourceUuid[];

    RecordSettingsWidgetController();
    ~RecordSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    static QString RecordModeName(int mode);

public slots:
    void OnChangeRecordFormat(RecordAndLiveFormatData formatData);

private:
    void TakeCameras(CameraStoredDevicesResponse* response);
    void BuildWhenArrived();
    void SendFormat(const RecordAndLiveFormatData& data);

    QList<Resolution> m_qualities;
    Resolution m_currentQuality;
    RecordAndLiveFormatData m_format;
    int m_arrived = 0;
    QPointer<RecordSettingsWidget> m_page;

    GetRecordQualityManager* m_qualityManager = nullptr;
    ChangeRecordQualityManager* m_changeQualityManager = nullptr;
    CameraStoredDevicesManager* m_camerasManager = nullptr;
    CameraStoredNotifyDevicesManager* m_camerasNotifyManager = nullptr;
    RecordAndLiveFormatGetManager* m_formatManager = nullptr;
    RecordAndLiveFormatNotifyManager* m_formatNotifyManager = nullptr;
    RecordAndLiveFormatSetManager* m_formatSetManager = nullptr;
};

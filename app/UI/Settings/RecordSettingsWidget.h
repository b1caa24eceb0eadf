#pragma once

#include <QList>
#include <QPointer>

#include "BaseSettingsWidget.h"
#include "CameraItem.h"
#include "RecordAndLiveFormatData.h"
#include "SettingRecordLiveWidget.h"

// The recording page: the recording quality, the record mode and, in the mode that composes the
// recording from cameras, the layout chooser.
class RecordSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
    Q_PROPERTY(QList<CameraItem> StoredCameras READ GetStoredCameras WRITE SetStoredCameras NOTIFY OnStoredCamerasChanged)
public:
    static constexpr int kQualityKey = 39;
    static constexpr int kQualityNamesKey = 40;
    static constexpr int kFormatKey = 41;
    static constexpr int kRecordModeKey = 43;
    static constexpr int kRecordModeNamesKey = 44;
    // The record mode that a recording-class server sets; the page cannot change it.
    static constexpr int kServerRecordMode = 2;

    explicit RecordSettingsWidget(SettingsWidgetCallback* callback);

    Q_INVOKABLE void SetStoredCameras(const QList<CameraItem>& cameras) { m_storedCameras = cameras; }
    Q_INVOKABLE QList<CameraItem> GetStoredCameras() const { return m_storedCameras; }
    Q_INVOKABLE void AppendStoredCameras(const CameraItem& camera) { m_storedCameras.append(camera); }
    Q_INVOKABLE void BeforeAppendStoredCameras(const CameraItem& camera) { m_storedCameras.prepend(camera); }

    void SetShowLayoutForm(bool show) { m_showLayoutForm = show; }
    void SetAllow1080P(bool allow) { m_allow1080P = allow; }

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;
    void KRFormCommboxClicked(KRForm* form, KRFormItem* item) override;

    // A request that got no answer: the indicator goes and the reason shows.
    void ShowFailure(const QString& reason);

    KRForm* QualityForm() const { return m_qualityForm; }
    KRForm* LayoutForm() const { return m_layoutForm; }
    SettingRecordLiveWidget* RecordLiveWidget() const { return m_recordLive; }

signals:
    void OnStoredCamerasChanged();
    void changeRecordFormat(RecordAndLiveFormatData formatData);

private:
    void BuildQualityForm();
    void BuildLayoutForm();
    RecordAndLiveFormatData Format();
    SettingRecordLiveWidget* RecordLive();

    QList<CameraItem> m_storedCameras;
    bool m_showLayoutForm = false;
    bool m_allow1080P = false;
    QPointer<KRForm> m_qualityForm;
    QPointer<KRForm> m_layoutForm;
    QPointer<SettingRecordLiveWidget> m_recordLive;
};

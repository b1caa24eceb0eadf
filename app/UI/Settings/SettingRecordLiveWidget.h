#pragma once

#include <QList>
#include <QStringList>

#include "CameraItem.h"
#include "KRWidget.h"
#include "RecordAndLiveFormatData.h"

class QHBoxLayout;
class QVBoxLayout;
class RecordFormatOperateWidget;
class RecordLiveLayoutPreviewWidget;
class SettingCameraListWidget;

// Composes the recorded picture: a preview of the layout, the five layout buttons and the box's
// cameras. Every choice is announced at once as changeRecordFormat; the box's answer comes back
// through SetFormat. It sends no request itself.
class SettingRecordLiveWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 160;
    static constexpr int kPreviewHeight = 90;

    explicit SettingRecordLiveWidget(QWidget* parent = nullptr);

    void SetFormat(RecordAndLiveFormatData data);
    void SetStoredCameras(const QList<CameraItem>& cameras) { m_storedCameras = cameras; }

    SettingCameraListWidget* CameraList();
    RecordLiveLayoutPreviewWidget* Preview();
    RecordFormatOperateWidget* LayoutButtons();
    QStringList UuidList() const { return m_uuidList; }

signals:
    void changeRecordFormat(RecordAndLiveFormatData formatData);

private:
    void OnModeClicked(int mode, int subMode);
    void OnCameraClicked(CameraItem camera, bool selected);
    void OnCameraFullClicked(CameraItem camera, bool selected);
    void Release(const QString& uuid);
    void EmitFormat();

    QStringList m_uuidList;
    QList<CameraItem> m_storedCameras;
    int m_mode = 0;
    int m_subMode = 0;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_topLayout = nullptr;
    RecordLiveLayoutPreviewWidget* m_preview = nullptr;
    RecordFormatOperateWidget* m_buttons = nullptr;
    SettingCameraListWidget* m_cameraList = nullptr;
};

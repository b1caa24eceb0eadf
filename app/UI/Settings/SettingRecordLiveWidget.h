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
    // The chooser is as high as it needs at its width for this many camera cells: the layout
    // buttons go under the preview and the cells into more rows when it is narrow.
    void FitHeightFor(int cameras);
    // The height of the whole chooser for that many cameras at that width.
    int HeightFor(int cameras, int width);

    SettingCameraListWidget* CameraList();
    RecordLiveLayoutPreviewWidget* Preview();
    RecordFormatOperateWidget* LayoutButtons();
    QStringList UuidList() const { return m_uuidList; }

signals:
    void changeRecordFormat(RecordAndLiveFormatData formatData);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether the preview and the layout buttons stand side by side at that width.
    bool SideBySide(int width);
    void Arrange();

    void OnModeClicked(int mode, int subMode);
    void OnCameraClicked(CameraItem camera, bool selected);
    void OnCameraFullClicked(CameraItem camera, bool selected);
    void Release(const QString& uuid);
    void EmitFormat();

    QStringList m_uuidList;
    QList<CameraItem> m_storedCameras;
    int m_mode = 0;
    int m_subMode = 0;
    int m_fitCount = -1;  // the cameras the height is fitted to; -1 before FitHeightFor
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_topLayout = nullptr;
    RecordLiveLayoutPreviewWidget* m_preview = nullptr;
    RecordFormatOperateWidget* m_buttons = nullptr;
    SettingCameraListWidget* m_cameraList = nullptr;
};

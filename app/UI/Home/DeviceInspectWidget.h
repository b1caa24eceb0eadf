#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "DeviceAudioInspectWidget.h"
#include "KRMessageBox.h"

class AudioInspectCellWidget;
class CPUInspectCellWidget;
class DeviceInspectBaseCellWidget;
class MemoryInspectCellWidget;
class NetInspectCellWidget;
class RemoteInspectGetItemInfoManager;
class RemoteInspectNotifyManager;
class RemoteInspectOperateManager;

// The box inspection dialog: six cells (memory, disk, processor, network, video streams, audio
// levels) fed by the box's inspection pushes while it is open; the video and audio cells open the
// stream popup and the chart windows.
class DeviceInspectWidget : public KRMessageBox, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit DeviceInspectWidget(QWidget* parent = nullptr);
    ~DeviceInspectWidget() override;

    QWidget* MainWidget();
    // Subscribes to the inspection pushes and asks the box to start them.
    void StartInspect();

    QList<DeviceInspectBaseCellWidget*> Cells() const { return m_cells; }
    MemoryInspectCellWidget* MemoryCell() const { return m_memory; }
    MemoryInspectCellWidget* DiskCell() const { return m_disk; }
    CPUInspectCellWidget* CPUCell() const { return m_cpu; }
    NetInspectCellWidget* NetCell() const { return m_net; }
    NetInspectCellWidget* VideoCell() const { return m_video; }
    AudioInspectCellWidget* AudioCell() const { return m_audio; }
    DeviceAudioInspectWidget* ChartWindow() const { return m_chart; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    RemoteInspectOperateManager* OperateManager();
    RemoteInspectNotifyManager* NotifyManager();
    RemoteInspectGetItemInfoManager* ItemInfoManager();
    void OnVideoInfo();
    void OnShowMore(bool video);
    void OnChartClosed(const QPointer<DeviceAudioInspectWidget>& chart);

    QWidget* m_body = nullptr;
    RemoteInspectOperateManager* m_operate = nullptr;
    RemoteInspectNotifyManager* m_notify = nullptr;
    RemoteInspectGetItemInfoManager* m_itemInfo = nullptr;
    MemoryInspectCellWidget* m_memory = nullptr;
    MemoryInspectCellWidget* m_disk = nullptr;
    CPUInspectCellWidget* m_cpu = nullptr;
    NetInspectCellWidget* m_net = nullptr;
    NetInspectCellWidget* m_video = nullptr;
    AudioInspectCellWidget* m_audio = nullptr;
    QList<DeviceInspectBaseCellWidget*> m_cells;
    QPointer<DeviceAudioInspectWidget> m_chart;
};

#pragma once

#include <QByteArray>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "HDMIUSBWidgetCallback.h"
#include "KRWidgetController.h"

class HDMIUSBWidget;
class LiveStreamPipeline;
class ModalBaseWidget;
class RemoteRequestFullFrameManager;
class ShowManager;

// Previews a capture input (HDMI or USB) of the box from its raw stream: chunks of stream types
// 3 to 6 go through the live stream path (two recycled queues and a decoder thread) and the
// pictures come back to the view. No sound. The box is asked for a full frame at every start and
// whenever the stream path lost a picture.
class HDMIUSBWidgetController : public KRWidgetController, public HDMIUSBWidgetCallback, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit HDMIUSBWidgetController(bool window = false);
    ~HDMIUSBWidgetController() override;

    QWidget* Widget() override;
    HDMIUSBWidget* View() const { return m_view; }
    void ShowPreview();
    void SetStatus(int status);
    LiveStreamPipeline* StreamPipeline() const { return m_pipeline; }
    ShowManager* GetShowManager() const { return m_showManager; }

    void OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) override;
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    bool StartDecode();
    void StopDecode();

signals:
    void recvYUVData(QByteArray data, int w, int h);
    // Declared for sound; the preview plays none, so it is never emitted.
    void recvPCMData(QByteArray data);

private:
    ShowManager* Subscription();
    void RequestFullFrame();

    const bool m_windowOption;
    LiveStreamPipeline* m_pipeline = nullptr;
    HDMIUSBWidget* m_view = nullptr;
    ModalBaseWidget* m_window = nullptr;
    ShowManager* m_showManager = nullptr;
    RemoteRequestFullFrameManager* m_fullFrameManager = nullptr;
};

/*
 * Connects a raw capture stream to a view: ShowManager delivers chunks, the pipeline decodes them,
 * and recvYUVData carries the pictures to the widget. Starting runs the pipeline first, then
 * subscribes, then asks for a full frame. Stopping ends only the pipeline; the subscription is
 * kept for the next start. The view is either embedded by a caller or placed in a window of its
 * own, depending on the constructor's flag.
 */
#include "HDMIUSBWidgetController.h"

#include <QEvent>
#include <QHBoxLayout>

#include "ConnectManager.h"
#include "HDMIUSBWidget.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "LiveStreamPipeline.h"
#include "ModalBaseWidget.h"
#include "RemoteRequestFullFrameManager.h"
#include "ShowManager.h"

namespace {
constexpr int kTitleText = 1294;  // "HDMI input"
const QSize kMinimumSize(700, 451);
// The stream types of the box's capture inputs.
const QList<qint32> kCaptureStreamTypes{3, 4, 5, 6};
}  // namespace

HDMIUSBWidgetController::HDMIUSBWidgetController(bool window) : KRWidgetController(nullptr), m_windowOption(window) {
    m_pipeline = new LiveStreamPipeline(kCaptureStreamTypes, this);
    connect(m_pipeline, &LiveStreamPipeline::pictureReady, this, &HDMIUSBWidgetController::recvYUVData);
    connect(m_pipeline, &LiveStreamPipeline::decoderFinished, this, &HDMIUSBWidgetController::StopDecode);
    // Full frames are asked for as the live picture asks: on every start, after a lost picture
    // (at most once a second, kept by the pipeline) and when the stream was opened again.
    connect(m_pipeline, &LiveStreamPipeline::fullFrameWanted, this, &HDMIUSBWidgetController::RequestFullFrame);
    // A reopened stream matters only while decoding; a stopped preview asks for its full frame
    // when it starts again. Passing this as context ends the connection with the controller.
    connect(ConnectManager::ShareInstance(), &ConnectManager::streamReopened, this, [this]() {
        if (m_pipeline->IsRunning()) m_pipeline->RequestFullFrame(true);
    });
}

// Decoding stops before the managers go. The event filter is removed so that a hide event during
// the view's deletion does not reach a controller being destroyed. The view is deleted before the
// window, which is its Qt parent and would otherwise delete it first, leaving m_view dangling.
HDMIUSBWidgetController::~HDMIUSBWidgetController() {
    StopDecode();
    delete m_showManager;
    delete m_fullFrameManager;
    if (m_view) m_view->removeEventFilter(this);
    delete m_view;
    delete m_window;
}

// Returns the bare view when embedded, otherwise the window around it. Either way m_view exists
// afterwards, which ShowPreview and SetStatus rely on.
QWidget* HDMIUSBWidgetController::Widget() {
    if (!m_view) {
        m_view = new HDMIUSBWidget;
        m_view->SetCallback(this);
        m_view->setMinimumSize(kMinimumSize);
        m_view->installEventFilter(this);
        // Emitted on the GUI thread already (the stream path hands pictures over): no second hop.
        connect(this, &HDMIUSBWidgetController::recvYUVData, m_view, &HDMIUSBWidget::OnReceiveFrame);
    }
    if (!m_windowOption) return m_view;
    if (!m_window) {
        m_window = new ModalBaseWidget(nullptr, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                                    Qt::WindowCloseButtonHint);
        m_window->setWindowTitle(kr::Text(kTitleText));
        auto* layout = new QHBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_view);
        m_window->setLayout(layout);
        SetWidget(m_window);
    }
    return m_window;
}

bool HDMIUSBWidgetController::eventFilter(QObject* watched, QEvent* event) {
    // The decoder thread reads whether the picture is on screen.
    if (m_view && watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_pipeline->SetVisible(event->type() == QEvent::Show);
    // The event is only observed here; the base class decides whether it goes on to the view.
    return KRWidgetController::eventFilter(watched, event);
}

void HDMIUSBWidgetController::ShowPreview() {
    Show();
    Widget();
    // Shows m_view itself, since Widget may have returned the surrounding window.
    m_view->show();
    StartDecode();
}

void HDMIUSBWidgetController::SetStatus(int status) {
    Widget();
    m_view->SetStatus(status);
}

// Creates the subscription on first use. The callback is set before LoadData so that chunks have a
// receiver, and m_showManager is assigned before it too, so a chunk arriving during the call would
// not create a second subscription.
ShowManager* HDMIUSBWidgetController::Subscription() {
    if (!m_showManager) {
        m_showManager = new ShowManager;
        m_showManager->SetCallback(this);
        m_showManager->LoadData();
    }
    return m_showManager;
}

// If the pipeline does not start, nothing is subscribed or requested and the result is false. The
// subscription precedes the full frame request so that the frame has a way in.
bool HDMIUSBWidgetController::StartDecode() {
    if (!m_pipeline->Start()) return false;
    Subscription();
    m_pipeline->RequestFullFrame(true);  // a full picture first, on every start
    return true;
}

void HDMIUSBWidgetController::RequestFullFrame() {
    if (!m_fullFrameManager) {
        m_fullFrameManager = new RemoteRequestFullFrameManager;
        m_fullFrameManager->SetCallback(this);
    }
    m_fullFrameManager->LoadData();
}

// Reached from the destructor as well as from the decoder's end, so a pipeline that is not running
// is left alone.
void HDMIUSBWidgetController::StopDecode() {
    if (!m_pipeline->IsRunning()) return;
    qInfo("HDMIUSBWidgetController::StopDecode");
    m_pipeline->Stop();
}

void HDMIUSBWidgetController::OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) {
    // Only the subscription's bytes are stream data; chunks from another manager must not enter
    // the decoder.
    if (manager != Subscription()) return;
    m_pipeline->PushChunk(data, length);
}

// The response is not read: a requested full frame arrives as stream data through the overload
// above.
void HDMIUSBWidgetController::OnCallApiDidSuccess(ApiManager*, ApiResponse*) {
    if (m_view) KRProgressHUD::hideHUDForWidget(m_view);
}

void HDMIUSBWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {
    if (m_view) KRProgressHUD::hideHUDForWidget(m_view);
}

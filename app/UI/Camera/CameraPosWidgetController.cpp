/*
 * Connects a camera view to the box: it loads the camera's data, runs the stream decoder and turns
 * steering and position edits into requests. The mode must be chosen before Widget() is called,
 * which builds the matching view once. The device-info answer drives the rest, filling the list
 * and starting the decoder or planning another try. The current position and a changed mark are
 * shared by these paths, so closing or moving on can first ask whether to save. The canClosed
 * signal tells the owner that closing may go ahead.
 */
#include "CameraPosWidgetController.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QUrl>

#include "Base64Pictures.h"
#include "CameraDeviceInfoGetManager.h"
#include "CameraDeviceInfoGetResponse.h"
#include "CameraDeviceMoveManager.h"
#include "CameraDeviceMoveResponse.h"
#include "CameraDevicePositionSetManager.h"
#include "CameraDevicePositionSetResponse.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "ModalBaseWidget.h"
#include "PosListItemModel.h"
#include "PosListRightWidget.h"
#include "YUVRenderWidget.h"

namespace {
constexpr int kTextPreviewTitle = 675;
constexpr int kTextNoPosition = 674;
constexpr int kTextListTitle = 679;
constexpr int kTextDefaultPrefix = 680;
constexpr int kTextStored = 697;
constexpr int kTextSaveChanges = 698;
constexpr int kHudGraceMs = 500;
constexpr int kToastSeconds = 3;
const QSize kSmallPicture(320, 180);
const QSize kPicture(757, 395);
const QSize kPictureWithList(708, 478);
constexpr int kRightListWidth = 184;

// Only a camera stream is opened from the box's address: never a file, a list of files or any
// other protocol FFmpeg knows.
bool IsCameraAddress(const QString& address) {
    // All the tests have to hold: a local file address fails for its scheme and its missing host,
    // a web address with a host for its scheme alone.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("rtsp") || scheme == QLatin1String("rtsps"));
}

// Position-set request types.
constexpr int kSetAdd = 1;
constexpr int kSetChange = 2;
constexpr int kSetRemove = 3;
constexpr int kSetClear = 4;

// List-only sizing by row count.
struct ListSize {
    int maxRows;
    Qt::ScrollBarPolicy policy;
    int width;
    int height;
};
// Ordered by rising row limit, because SizeList takes the first entry that fits. Four rows pass
// over the limits 2 and 3 and take 530 by 240; seven rows reach the last entry, whose limit fits
// any count.
constexpr ListSize kListSizes[] = {
    {2, Qt::ScrollBarAlwaysOff, 350, 120},
    {3, Qt::ScrollBarAlwaysOff, 530, 120},
    {6, Qt::ScrollBarAlwaysOff, 530, 240},
    {INT_MAX, Qt::ScrollBarAsNeeded, 530, 310},
};

// Ours: the largest a position's snapshot is drawn.
constexpr QSize kSnapshotBound(480, 270);
// Ours: a snapshot's text is at most what one frame of the box carries.
constexpr int kMaxSnapshotText = 8 * 1024 * 1024;
}  // namespace

CameraPosWidgetController::CameraPosWidgetController(bool window)
    : KRWidgetController(nullptr), m_windowOption(window), m_defaultPrefix(kr::Text(kTextDefaultPrefix)) {
    // An index of -1 stands for no position; the save questions on closing and selecting test for
    // it.
    m_current.SetIndex(-1);
    // Fires once per start: the answer to a retry decides whether another is planned.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &CameraPosWidgetController::SendDeviceInfo);
}

CameraPosWidgetController::~CameraPosWidgetController() {
    qDebug() << "[CameraPosWidgetController::~CameraPosWidgetController]";
    m_retryTimer.stop();
    // The decoder thread reads m_view and calls back into this object, so it has to end before
    // anything below is deleted.
    StopDecode();
    delete m_infoManager;
    delete m_moveManager;
    delete m_positionSetManager;
    delete m_model;
    delete m_saveBox.data();
    // Taken off first, so that events sent while the widgets are destroyed do not reach this
    // controller's filter.
    if (m_view) m_view->removeEventFilter(this);
    if (m_window) m_window->removeEventFilter(this);
    // In window mode the view is a child of the window. Deleting it first removes it from there,
    // so the window does not delete it a second time.
    delete m_view;
    delete m_window;
}

// Returns the window if there is one, else the bare view. Once built, neither is rebuilt when the
// mode changes later, and WIDGET_NONE yields null, which is why callers test m_view afterwards.
QWidget* CameraPosWidgetController::Widget() {
    if (m_window) return m_window;
    if (m_view) return m_view;
    if (!m_model) m_model = new PosListItemModel();
    switch (m_type) {
    case CameraPosWidget::WIDGET_NONE:
        qDebug() << "ContentType is WIDGET_NONE";
        return nullptr;
    case CameraPosWidget::WIDGET_PREVIEW:
        m_view = new CameraPosWidget(m_type);
        m_view->PreviewWidget()->setMinimumSize(m_smallPreview ? kSmallPicture : kPicture);
        // The signal is emitted on the decoder thread and the view lives on the GUI thread, so Qt
        // queues the call and the drawing stays on the GUI thread.
        connect(this, &CameraPosWidgetController::recvYUVData, m_view, &CameraPosWidget::OnRecvYUVFrame);
        break;
    case CameraPosWidget::WIDGET_POS_LIST:
        m_view = new CameraPosWidget(m_type);
        m_view->ListWidget()->ListView()->setModel(m_model);
        // The model is still empty here, so the list starts with the smallest size, 350 by 120.
        SizeList();
        break;
    case CameraPosWidget::WIDGET_PREVIEW_POS_LIST:
        m_view = new CameraPosWidget(m_type);
        m_view->ListWidget()->ListView()->setModel(m_model);
        m_view->PreviewWidget()->setMinimumSize(m_smallPreview ? kSmallPicture : kPictureWithList);
        m_view->ListWidget()->setFixedWidth(kRightListWidth);
        connect(this, &CameraPosWidgetController::recvYUVData, m_view, &CameraPosWidget::OnRecvYUVFrame);
        break;
    }
    m_view->SetCallback(this);
    // Has to agree with CameraPosWidget::TakeCloseRequest, which declines the first request for
    // the types with a picture.
    const bool declinesFirstClose = m_type != CameraPosWidget::WIDGET_POS_LIST;
    if (!m_windowOption) {
        SetWidget(m_view);
        SetReportDeclinedClose(declinesFirstClose);
        return m_view;
    }
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (m_type != CameraPosWidget::WIDGET_POS_LIST) flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    m_window = new ModalBaseWidget(nullptr, flags);
    m_window->setLayout(layout);
    m_window->setResizeEnable(m_type != CameraPosWidget::WIDGET_POS_LIST);
    m_window->setWindowTitle(kr::Text(m_type == CameraPosWidget::WIDGET_POS_LIST ? kTextListTitle : kTextPreviewTitle));
    SetWidget(m_window);
    SetReportDeclinedClose(declinesFirstClose);
    return m_window;
}

bool CameraPosWidgetController::eventFilter(QObject* watched, QEvent* event) {
    // The window around the view follows the view's closing rule: the first request stays open
    // (for the save question) and is reported as widgetClosed.
    if (m_window && watched == m_window && event->type() == QEvent::Close && m_view && !m_view->TakeCloseRequest()) {
        // The base filter still sees the event so that it can report it. Ignoring the event comes
        // after that, and returning true keeps it from the window.
        KRWidgetController::eventFilter(watched, event);
        event->ignore();
        return true;
    }
    return KRWidgetController::eventFilter(watched, event);
}

void CameraPosWidgetController::ConnectClose() {
    // Both mode setters come through here; a second connection would run OnWidgetClosed twice for
    // one close.
    if (m_closeConnected) return;
    m_closeConnected = true;
    // Queued, so the handler runs after the close event has finished and may open a box or close
    // again.
    connect(this, &KRWidgetController::widgetClosed, this, &CameraPosWidgetController::OnWidgetClosed,
            Qt::QueuedConnection);
}

void CameraPosWidgetController::SetMode(int type) {
    // A value outside the known types falls back to WIDGET_NONE, for which no view is built.
    if (type < CameraPosWidget::WIDGET_NONE || type > CameraPosWidget::WIDGET_PREVIEW_POS_LIST) type = CameraPosWidget::WIDGET_NONE;
    m_type = static_cast<CameraPosWidget::CONTENT_TYPE>(type);
    ConnectClose();
}

void CameraPosWidgetController::SetPreviewMode(bool pictureOnly) {
    m_type = pictureOnly ? CameraPosWidget::WIDGET_PREVIEW : CameraPosWidget::WIDGET_PREVIEW_POS_LIST;
    ConnectClose();
    // Builds the view at once, as the next line needs it to pass on the setting.
    Widget();
    if (m_view) m_view->SetHideNameAndSave(pictureOnly);
}

CameraDeviceInfoGetManager* CameraPosWidgetController::InfoManager() {
    if (!m_infoManager) {
        m_infoManager = new CameraDeviceInfoGetManager();
        m_infoManager->SetCallback(this);
    }
    return m_infoManager;
}

CameraDeviceMoveManager* CameraPosWidgetController::MoveManager() {
    if (!m_moveManager) {
        m_moveManager = new CameraDeviceMoveManager();
        m_moveManager->SetCallback(this);
    }
    return m_moveManager;
}

CameraDevicePositionSetManager* CameraPosWidgetController::PositionSetManager() {
    if (!m_positionSetManager) {
        m_positionSetManager = new CameraDevicePositionSetManager();
        m_positionSetManager->SetCallback(this);
    }
    return m_positionSetManager;
}

// Looks the camera up by surface. The uuid is emptied because the request object is reused and
// could still hold one from LoadDeviceInfoByUuid, which in turn sets the surface back to 0.
void CameraPosWidgetController::LoadDeviceInfo(int surfaceId) {
    InfoManager()->SetSurfaceId(surfaceId);
    InfoManager()->OnSurfaceIdChanged();
    InfoManager()->SetUuid(QString());
    InfoManager()->OnUuidChanged();
    SendDeviceInfo();
}

void CameraPosWidgetController::LoadDeviceInfoByUuid(const QString& uuid) {
    InfoManager()->SetSurfaceId(0);
    InfoManager()->OnSurfaceIdChanged();
    InfoManager()->SetUuid(uuid);
    InfoManager()->OnUuidChanged();
    SendDeviceInfo();
}

// Sends the request with whatever lookup was set last, which lets the retry timer repeat it
// without knowing the camera.
void CameraPosWidgetController::SendDeviceInfo() { InfoManager()->LoadData(); }

bool CameraPosWidgetController::OpenWindow() const {
    // A window on its way out counts as closed even while it is still visible behind the save
    // question.
    if (m_closing) return false;
    QWidget* widget = m_window ? static_cast<QWidget*>(m_window) : m_view;
    return widget && widget->isVisible();
}

void CameraPosWidgetController::ScheduleDeviceInfoRetry() {
    // The box has no address for a camera that it calls online: ask again later, more slowly each
    // time, and only while someone looks at the window.
    if (!OpenWindow() || m_retryTimer.isActive()) return;
    m_retryTimer.start(m_retryDelay);
    // Doubles up to the limit: a first wait of d is followed by 2d and 4d. An answer that needs no
    // retry sets the delay back to its first value.
    m_retryDelay = qMin(m_retryDelay * 2, kMaxRetryDelayMs);
}

void CameraPosWidgetController::ShowWindow() {
    Show();
    if (m_view) m_view->show();
}

void CameraPosWidgetController::UpdateStatus(int status) {
    if (m_type != CameraPosWidget::WIDGET_PREVIEW && m_type != CameraPosWidget::WIDGET_PREVIEW_POS_LIST) return;
    // The camera is reported as working but its stream address is not known yet, so the data is
    // asked for now and not left to the retry timer.
    if (status == 0 && m_rtspAddress.isEmpty()) SendDeviceInfo();
    Widget();
    if (m_view) m_view->SetStatus(status);
}

void CameraPosWidgetController::RequestClose() {
    if (m_type == CameraPosWidget::WIDGET_PREVIEW || m_type == CameraPosWidget::WIDGET_PREVIEW_POS_LIST) {
        // Remembered for the answers still to come: once a save is answered, OnPositionSetAnswer
        // or OnCallApiDidFailed emits canClosed because of it.
        m_closing = true;
        m_retryTimer.stop();
        if (m_changed && m_current.GetIndex() != -1 && !m_saveBox) {
            OpenSaveChangesBox();
            return;
        }
    }
    emit canClosed();
}

// Reached after the widget reports a close request. Unsaved movement leads to the save question;
// otherwise canClosed goes out if the decoder has already delivered a frame or failed; otherwise
// the opening stream is stopped and the widget closed.
void CameraPosWidgetController::OnWidgetClosed() {
    if (m_type == CameraPosWidget::WIDGET_POS_LIST || m_type == CameraPosWidget::WIDGET_NONE) {
        emit canClosed();
        return;
    }
    m_closing = true;
    m_retryTimer.stop();
    if (m_changed && m_current.GetIndex() != -1 && !m_saveBox) {
        OpenSaveChangesBox();
        return;
    }
    if (m_decoderAnswered.load()) {
        emit canClosed();
        return;
    }
    // The stream is still being opened: nobody will see its picture, so stop it now; the
    // controller itself waits for its opener.
    StopDecode();
    Close();
}

// Accepting sends the save request, and canClosed follows only with its answer. Rejecting emits
// canClosed straight away and leaves the stored position as it was.
KRMessageBox* CameraPosWidgetController::OpenSaveChangesBox() {
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, Widget());
    box->setTitle(kr::Text(kTextPreviewTitle));
    box->setMessage(kr::Text(kTextSaveChanges));
    m_saveBox = box;
    connect(box, &KRMessageBox::accepted, this, [this, box]() {
        SaveCurrentPosition();
        // Deleted later and not at once, because the box is the sender of the signal being
        // handled.
        box->deleteLater();
    }, Qt::QueuedConnection);
    connect(box, &KRMessageBox::rejected, this, [this, box]() {
        box->deleteLater();
        emit canClosed();
    }, Qt::QueuedConnection);
    box->open();
    return box;
}

// ---- picture ----

bool CameraPosWidgetController::StartDecode() {
    // Allows one decoder at a time; a caller that wants a new stream has to stop the old one
    // first.
    if (m_decoder || m_rtspAddress.isEmpty()) return false;
    // The view exists before the decoder thread reads its visibility.
    Widget();
    // Reset before the thread starts, so a close during opening is recognised as such and a quick
    // first answer is not overwritten.
    m_decoderAnswered = false;
    m_decoder = new KRRtspStreamDecode(this);
    // When the thread ends by itself, this clears m_decoder, so the next device-info answer can
    // start a new one.
    connect(m_decoder, &QThread::finished, this, &CameraPosWidgetController::StopDecode);
    m_decoder->SetCallback(this);
    m_decoder->SetUrl(m_rtspAddress, m_account, m_password);
    m_decoder->start(QThread::InheritPriority);
    return true;
}

// Can be called repeatedly: without a decoder it does nothing. It blocks the calling thread until
// the decoder's run has returned.
void CameraPosWidgetController::StopDecode() {
    if (!m_decoder) return;
    KRRtspStreamDecode* decoder = m_decoder;
    // Cleared before the wait, so a nested call returns at once and does not stop the same decoder
    // again.
    m_decoder = nullptr;
    decoder->requestInterruption();
    decoder->quit();
    decoder->wait();
    // Not deleted directly, because this function also runs as the handler of the decoder's own
    // finished signal.
    decoder->deleteLater();
}

void CameraPosWidgetController::OnReceiveYUVData(unsigned char* data, int size, int width, int height) {
    // Set before the visibility test, so a frame that is dropped still shows that the stream has
    // opened.
    m_decoderAnswered = true;
    if (!m_view || !m_view->IsShownForDecoder()) return;
    // Makes a deep copy of the frame: the signal is delivered later on another thread, when the
    // decoder may have reused its buffer.
    emit recvYUVData(QByteArray(reinterpret_cast<const char*>(data), size), width, height);
}

void CameraPosWidgetController::OnInitFailed() {
    qDebug() << "[CameraPosWidgetController::OnInitFailed]";
    // A failure counts as an answer too, so OnWidgetClosed no longer treats the stream as being
    // opened.
    m_decoderAnswered = true;
}

void CameraPosWidgetController::OnReadFailed() {
    qDebug() << "[CameraPosWidgetController::OnReadFailed]";
    m_decoderAnswered = true;
}

// ---- positions ----

void CameraPosWidgetController::SetCurrentPosition(int index, const QString& name) {
    // Index and name are stored first, so there is a usable position even if no row matches. A
    // matching row then replaces them with its complete record.
    m_current.SetIndex(index);
    m_current.OnIndexChanged();
    m_current.SetName(name);
    m_current.OnNameChanged();
    const bool listed = m_type == CameraPosWidget::WIDGET_POS_LIST || m_type == CameraPosWidget::WIDGET_PREVIEW_POS_LIST;
    if (listed && index >= 0 && m_model && m_view) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex item = m_model->index(row, 0);
            if (item.data(Qt::DisplayRole).toString() != QString::number(index)) continue;
            const CameraPosition position = item.data(PosListItemModel::PositionRole).value<CameraPosition>();
            if (position.GetIndex() != index) continue;
            m_current = position;
            m_view->ListWidget()->ListView()->setCurrentIndex(item);
            break;
        }
    }
    if (m_view && (m_type == CameraPosWidget::WIDGET_PREVIEW || m_type == CameraPosWidget::WIDGET_PREVIEW_POS_LIST)) {
        // A negative index means no position: the pad gets the text for that case, and the name
        // passed in is not used.
        if (index < 0)
            m_view->SetPositionName(kr::Text(kTextNoPosition), false);
        else
            m_view->SetPositionName(name, true);
    }
}

void CameraPosWidgetController::TrackDefaultNumber(const QString& name) {
    if (!name.startsWith(m_defaultPrefix)) return;
    bool ok = false;
    // For a prefix P, the name "P 3" records 3, while "P door" does not parse and is left out. A
    // number already recorded is not added twice.
    const int number = name.mid(m_defaultPrefix.size()).trimmed().toInt(&ok, 10);
    if (ok && !m_usedDefaultNumbers.contains(number)) m_usedDefaultNumbers.append(number);
}

void CameraPosWidgetController::RefillList(const QList<CameraPosition>& positions, int indexToSelect) {
    if (!m_model) return;
    m_model->clear();
    // Collected anew from the names below, so the number of a removed position does not stay
    // marked as used.
    m_usedDefaultNumbers.clear();
    for (const CameraPosition& position : positions) {
        // The index as text is the row's key: selection, renaming and late snapshots find their
        // row by it.
        auto* item = new QStandardItem(QString::number(position.GetIndex()));
        item->setData(QVariant::fromValue(position), PosListItemModel::PositionRole);
        item->setData(Snapshots()->Picture(item->text(), position.GetJpegPositonSnapshot()), Qt::DecorationRole);
        // The row has to be in the model before it can be selected, because an item outside a
        // model has no valid index.
        m_model->appendRow(item);
        if (position.GetIndex() == indexToSelect && m_view)
            m_view->ListWidget()->ListView()->setCurrentIndex(item->index());
        TrackDefaultNumber(position.GetName());
    }
    if (m_view) m_view->ListWidget()->ShowEmpty(positions.isEmpty());
    SizeList();
}

Base64Pictures* CameraPosWidgetController::Snapshots() {
    // Decoded off the GUI thread, once per new snapshot: a list of large pictures would hold it.
    if (!m_snapshots) {
        m_snapshots = new Base64Pictures(kSnapshotBound, kMaxSnapshotText, this);
        connect(m_snapshots, &Base64Pictures::ready, this, [this](const QString& index, const QPixmap& picture) {
            if (!m_model) return;
            for (int row = 0; row < m_model->rowCount(); ++row) {
                QStandardItem* item = m_model->item(row);
                // The row is looked up by its text and not by a kept pointer, since the list may
                // have been refilled while the snapshot was being decoded.
                if (item && item->text() == index) item->setData(picture, Qt::DecorationRole);
            }
        });
    }
    return m_snapshots;
}

void CameraPosWidgetController::SizeList() {
    // Only the list shown alone is sized by its rows; beside a picture it has a fixed width from
    // Widget().
    if (m_type != CameraPosWidget::WIDGET_POS_LIST || !m_view || !m_model) return;
    const int rows = m_model->rowCount();
    for (const ListSize& size : kListSizes) {
        if (rows > size.maxRows) continue;
        QListView* list = m_view->ListWidget()->ListView();
        list->setVerticalScrollBarPolicy(size.policy);
        list->setFixedSize(size.width, size.height);
        return;
    }
}

void CameraPosWidgetController::ShowHUD() {
    // Taken down again at the start of both answer callbacks, whichever request is answered.
    if (m_view) KRProgressHUD::showHUDInWidget(m_view, kHudGraceMs);
}

void CameraPosWidgetController::ShowWarning(const QString& text) {
    showOVToastInWidget(Widget(), text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

// With hold set, the request carries the three directions; without it, only the cancel flag goes
// out and the directions passed in are ignored.
void CameraPosWidgetController::MoveCamera(bool hold, int directionX, int directionY, int directionZ) {
    ShowHUD();
    CameraDeviceMoveManager* move = MoveManager();
    // Steering and moving to a position share this request object, so flags left from the last
    // request have to go before new ones are set.
    move->ClearData();
    move->SetUuid(m_uuid);
    move->OnUuidChanged();
    if (hold) {
        move->SetMoveByRockerHoldFlag(1);
        move->OnMoveByRockerHoldFlagChanged();
        move->SetDirectionX(directionX);
        move->OnDirectionXChanged();
        move->SetDirectionY(directionY);
        move->OnDirectionYChanged();
        move->SetDirectionZ(directionZ);
        move->OnDirectionZChanged();
    } else {
        move->SetMoveByRockerHoldCancelFlag(1);
        move->OnMoveByRockerHoldCancelFlagChanged();
    }
    move->LoadData();
}

void CameraPosWidgetController::GoToPosition(const CameraPosition& position) {
    ShowHUD();
    CameraDeviceMoveManager* move = MoveManager();
    move->ClearData();
    move->SetUuid(m_uuid);
    move->OnUuidChanged();
    move->SetPositionName(position.GetName());
    move->OnPositionNameChanged();
    // The list beside a picture moves the camera to the position, while the list alone uses the
    // home-position fields, whose answer also closes the list.
    if (m_type == CameraPosWidget::WIDGET_PREVIEW_POS_LIST) {
        move->SetMoveToPositionFlag(1);
        move->OnMoveToPositionFlagChanged();
        move->SetPositionIndex(position.GetIndex());
        move->OnPositionIndexChanged();
    } else if (m_type == CameraPosWidget::WIDGET_POS_LIST) {
        move->SetMoveToHomePositionFlag(1);
        move->OnMoveToHomePositionFlagChanged();
        move->SetPositionHomeIndex(position.GetIndex());
        move->OnPositionHomeIndexChanged();
    }
    move->LoadData();
}

void CameraPosWidgetController::SelectPosition(CameraPosition position) {
    if (m_changed && m_current.GetIndex() != -1 && !m_saveBox) {
        auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, Widget());
        box->setTitle(kr::Text(kTextPreviewTitle));
        box->setMessage(kr::Text(kTextSaveChanges));
        m_saveBox = box;
        // Called directly while the box is being accepted, whereas the move below is queued. The
        // old position is therefore sent for saving before the camera is told to leave it.
        connect(box, &KRMessageBox::accepted, this, &CameraPosWidgetController::SaveCurrentPosition);
        // Runs whether the question was accepted or rejected, so the requested move follows either
        // way. The position is captured by value because the parameter is gone by then.
        connect(box, &KRMessageBox::closed, this, [this, box, position]() {
            box->deleteLater();
            GoToPosition(position);
        }, Qt::QueuedConnection);
        box->open();
        return;
    }
    GoToPosition(position);
}

// Fills in only the fields that belong to the request type. Renaming position 5 sends type 2,
// index 5, name flag 1 and the name; saving its coordinates sends type 2, index 5, name flag 0 and
// coordinate flag 1.
void CameraPosWidgetController::SendPositionSet(int type, int index, int nameFlag, const QString& name,
                                                int coordinateFlag) {
    ShowHUD();
    CameraDevicePositionSetManager* set = PositionSetManager();
    set->ClearData();
    set->SetUuid(m_uuid);
    set->OnUuidChanged();
    set->SetType(type);
    set->OnTypeChanged();
    // Adding and clearing do not refer to an existing position, so the index passed in for them is
    // ignored.
    if (type == kSetChange || type == kSetRemove) {
        set->SetIndex(index);
        set->OnIndexChanged();
    }
    if (type == kSetAdd || type == kSetChange) {
        set->SetPositionNameFlag(nameFlag);
        set->OnPositionNameFlagChanged();
    }
    if (nameFlag) {
        set->SetPositionName(name);
        set->OnPositionNameChanged();
    }
    if (coordinateFlag) {
        set->SetPositionCoordinateFlag(coordinateFlag);
        set->OnPositionCoordinateFlagChanged();
    }
    set->LoadData();
}

void CameraPosWidgetController::AddPosition(QString name) { SendPositionSet(kSetAdd, 0, 1, name, 0); }

void CameraPosWidgetController::RenamePosition(int index, QString name) { SendPositionSet(kSetChange, index, 1, name, 0); }

void CameraPosWidgetController::SaveCurrentPosition() {
    // Kept for the confirmation toast, since m_current may already be another position when the
    // answer arrives.
    m_storingName = m_current.GetName();
    SendPositionSet(kSetChange, m_current.GetIndex(), 0, QString(), 1);
}

void CameraPosWidgetController::RemovePosition(int index) { SendPositionSet(kSetRemove, index, 0, QString(), 0); }

void CameraPosWidgetController::ClearPositions() { SendPositionSet(kSetClear, 0, 0, QString(), 0); }

// ---- answers ----

void CameraPosWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (m_view) KRProgressHUD::hideHUDForWidget(m_view);
    // The second test matters because the managers are created on first use: a null manager would
    // equal one that does not exist yet.
    if (manager == m_infoManager && manager)
        OnDeviceInfo(response);
    else if (manager == m_moveManager && manager)
        OnMoveAnswer(response);
    else if (manager == m_positionSetManager && manager)
        OnPositionSetAnswer(response);
}

void CameraPosWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (m_view) KRProgressHUD::hideHUDForWidget(m_view);
    if (!manager || (manager != m_infoManager && manager != m_moveManager && manager != m_positionSetManager)) return;
    ShowWarning(response ? response->GetMessage() : QString());
    // A store that cannot finish still lets a closing window go.
    if (manager == m_positionSetManager && m_closing) emit canClosed();
}

void CameraPosWidgetController::SetCurrentFromList(const QList<CameraPosition>& list, int index) {
    // Reset before the search, so an index missing from the list leaves no position selected and
    // not the previous one.
    m_current = CameraPosition();
    m_current.SetIndex(-1);
    if (index < 0) return;
    for (const CameraPosition& position : list) {
        if (position.GetIndex() == index) {
            m_current = position;
            return;
        }
    }
}

// Works through the answer in a fixed order: current position, pad permission and list first,
// then, for types with a picture, the stream and the status. A refusal changes none of these and
// only shows its message.
void CameraPosWidgetController::OnDeviceInfo(ApiResponse* response) {
    auto* answer = qobject_cast<CameraDeviceInfoGetResponse*>(response);
    if (!answer) return;
    if (answer->GetResult() != 0) {
        ShowWarning(answer->GetMessage());
        return;
    }
    m_uuid = answer->GetUuid();
    const QList<CameraPosition> positions = answer->GetPositionList();
    SetCurrentFromList(positions, answer->GetCurrentPositionIndex());
    // All the conditions are needed: the box permits steering, the preview is not the small one,
    // and the camera is not in the tracking category.
    const bool padAllowed = answer->GetRockerControlFlag() != 0 && !m_smallPreview &&
                            m_camera.GetCameraCategory() != CameraItem::CATEGORY_TRACKING;
    Widget();
    // Comes before SetStatus at the end, which reads this permission when it shows or hides the
    // pad.
    if (m_view) m_view->SetPadAllowed(padAllowed);
    if (m_type == CameraPosWidget::WIDGET_POS_LIST || m_type == CameraPosWidget::WIDGET_PREVIEW_POS_LIST)
        RefillList(positions, m_current.GetIndex());
    if (m_type == CameraPosWidget::WIDGET_POS_LIST) {
        // The list alone appears only when it has something to offer; otherwise the owner is told
        // and nothing is shown.
        if (positions.isEmpty()) {
            emit posListNone();
        } else {
            Show();
            if (m_view) m_view->show();
        }
    }
    if (m_type != CameraPosWidget::WIDGET_PREVIEW && m_type != CameraPosWidget::WIDGET_PREVIEW_POS_LIST) return;
    SetCurrentPosition(m_current.GetIndex(), m_current.GetName());
    m_rtspAddress = answer->GetRtspAddress();
    if (!m_rtspAddress.isEmpty() && !IsCameraAddress(m_rtspAddress)) {
        qDebug() << "[CameraPosWidgetController] not a camera stream address, refused";
        // From here on a refused address is treated like a missing one: no decoder is started, and
        // with status 0 another request is planned.
        m_rtspAddress.clear();
    }
    m_account = answer->GetAccountName();
    m_password = answer->GetPassword();
    // A running decoder is left alone; a changed address takes effect the next time one is
    // started.
    if (!m_decoder && !m_rtspAddress.isEmpty()) StartDecode();
    const int status = answer->GetCameraStatus();
    if (status == 0 && m_rtspAddress.isEmpty())
        ScheduleDeviceInfoRetry();
    else
        m_retryDelay = kFirstRetryDelayMs;
    if (m_view) m_view->SetStatus(status);
}

void CameraPosWidgetController::OnMoveAnswer(ApiResponse* response) {
    auto* answer = qobject_cast<CameraDeviceMoveResponse*>(response);
    if (!answer) return;
    if (answer->GetResult() != 0) {
        ShowWarning(answer->GetMessage());
    } else {
        // Steering moves the camera away from the stored position, which is what the save question
        // asks about. Letting go of the pad does not clear the mark.
        if (answer->GetMoveByRockerHoldFlag() == 1) m_changed = true;
        if (answer->GetMoveToPositionFlag() == 1 || answer->GetMoveToHomePositionFlag() == 1) {
            SetCurrentPosition(answer->GetPositionIndex(), answer->GetPositionName());
            // The camera now stands at a stored position, so there is nothing left to save.
            m_changed = false;
        }
    }
    // The list alone serves for one choice, so it closes after the answer even if the box refused.
    if (m_type == CameraPosWidget::WIDGET_POS_LIST) Close();
}

// A change is applied to the existing rows according to its flags, while the other types bring a
// complete list that replaces the old one.
void CameraPosWidgetController::OnPositionSetAnswer(ApiResponse* response) {
    auto* answer = qobject_cast<CameraDevicePositionSetResponse*>(response);
    if (!answer) return;
    if (answer->GetResult() != 0) {
        ShowWarning(answer->GetMessage());
        // A store that cannot finish still lets a closing window go.
        if (m_closing) emit canClosed();
        return;
    }
    if (answer->GetType() == kSetChange) {
        if (answer->GetPositionNameFlag() == 1 && m_model) {
            for (int row = 0; row < m_model->rowCount(); ++row) {
                QStandardItem* item = m_model->item(row);
                if (item->text() != QString::number(answer->GetIndex())) continue;
                CameraPosition position = item->data(PosListItemModel::PositionRole).value<CameraPosition>();
                if (position.GetIndex() != answer->GetIndex()) continue;
                position.SetName(answer->GetPositionName());
                position.OnNameChanged();
                // The item holds a copy of the position inside a variant, so the renamed copy has
                // to be written back to show.
                item->setData(QVariant::fromValue(position), PosListItemModel::PositionRole);
                TrackDefaultNumber(position.GetName());
                break;
            }
        }
        if (answer->GetPositionCoordinateFlag() == 1) {
            showOVToastInWidget(Widget(), kr::Text(kTextStored).arg(m_storingName),
                                QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
            m_changed = false;
            // Finishes the close that was held back by the save question.
            if (m_closing) emit canClosed();
        }
        return;
    }
    const QList<CameraPosition> positions = answer->GetPositionList();
    // The index in the answer becomes the current position. If the list does not hold it, as after
    // clearing, the current index is -1 and the pad shows the text for no position.
    SetCurrentFromList(positions, answer->GetIndex());
    m_changed = false;
    RefillList(positions, m_current.GetIndex());
    SetCurrentPosition(m_current.GetIndex(), m_current.GetName());
}
// Null when no box has been opened or the last one has been deleted.
KRMessageBox* CameraPosWidgetController::SaveChangesBox() const { return m_saveBox.data(); }

/*
 * Shows cameras as a wrapping grid of cells and keeps their pictures fresh. SetCameras and
 * SetCameraPair fill both the model, which the view draws, and m_cameras, which the timer walks to
 * request pictures. Answers and pushes both arrive in OnCallApiDidSuccess, are matched to a row by
 * uuid, and end in OnThumbnailDecoded, which stores the picture in the row. Clicks pass through
 * OnClicked, where the mode decides which signal leaves. SelectCameras marks existing rows, so it
 * has to follow the filling of the list.
 */
#include "SettingCameraListWidget.h"

#include <QListView>
#include <QPixmap>
#include <QResizeEvent>
#include <QScroller>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVBoxLayout>

#include "CameraItem.h"
#include "CameraThumbnailGetManager.h"
#include "CameraThumbnailGetResponse.h"
#include "CameraThumbnailNotifyManager.h"
#include "DataCenter.h"
#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "OVManager.h"
#include "Base64Pictures.h"
#include "SettingCameraListItemDelegate.h"
#include "SettingCameraListModel.h"

namespace {
constexpr int kTextChoiceFull = 1310;
constexpr int kSpacing = 10;
constexpr int kEmptyHeight = 37;
constexpr int kExtraHeight = 27;
// HeightForRows counts with these heights instead of asking the delegate, so the delegate's
// sizeHint has to agree with them.
constexpr int kSmallCellHeight = 90;
constexpr int kLargeCellHeight = 140;
}  // namespace

SettingCameraListWidget::SettingCameraListWidget(int mode, QWidget* parent) : KRWidget(parent), m_mode(mode) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("no-border-listview"));
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setWrapping(true);
    // Without tracking, mouse moves reach the view only while a button is held, and hovering could
    // not be followed.
    m_listView->setMouseTracking(true);
    // Mode 1 keeps its choice in ChosenRole, limited by m_maxChoices, so the view's own selection
    // is off. Modes 0 and 3 keep the view's default.
    if (m_mode == 1) m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    else if (m_mode == 2) m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setSpacing(kSpacing);
    m_listView->setModel(Model());
    m_listView->setDragEnabled(false);
    // Icon mode lets items be moved freely by default; static movement holds the cells in their
    // grid.
    m_listView->setMovement(QListView::Static);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new SettingCameraListItemDelegate(m_mode);
    // setItemDelegate takes no ownership, so the parent is what frees the delegate.
    m_delegate->setParent(this);
    m_listView->setItemDelegate(m_delegate);
    // The item's display text is the uuid, so the name has to come from the camera record.
    ShowFullTextAsToolTip(m_listView, [](const QModelIndex& index) {
        return index.data(SettingCameraListModel::CameraRole).value<CameraItem>().GetDeviceName();
    });
    connect(m_delegate, &SettingCameraListItemDelegate::btnClicked, this, &SettingCameraListWidget::OnButtonClicked);
    QScroller::grabGesture(m_listView->viewport(), QScroller::TouchGesture);
    connect(m_listView, &QListView::clicked, this, &SettingCameraListWidget::OnClicked);
    layout->addWidget(m_listView);
}

SettingCameraListWidget::~SettingCameraListWidget() {
    // The managers and the timer have no parent and are released here; the model, the delegate and
    // the picture decoder are children of this widget and go with it.
    delete m_getManager;
    delete m_notifyManager;
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_cameras.clear();
}

SettingCameraListModel* SettingCameraListWidget::Model() {
    if (!m_model) m_model = new SettingCameraListModel(this);
    return m_model;
}

CameraThumbnailGetManager* SettingCameraListWidget::ThumbnailGetManager() {
    if (!m_getManager) {
        m_getManager = new CameraThumbnailGetManager;
        m_getManager->SetCallback(this);
    }
    return m_getManager;
}

CameraThumbnailNotifyManager* SettingCameraListWidget::ThumbnailNotifyManager() {
    if (!m_notifyManager) {
        m_notifyManager = new CameraThumbnailNotifyManager;
        m_notifyManager->SetCallback(this);
    }
    return m_notifyManager;
}

// Adds to the model and m_cameras together, so that row i and m_cameras[i] are the same camera.
void SettingCameraListWidget::AppendRow(const CameraItem& camera) {
    auto* item = new QStandardItem(camera.GetUuid());
    item->setData(camera.GetUuid(), SettingCameraListModel::UuidRole);
    item->setData(QVariant::fromValue(camera), SettingCameraListModel::CameraRole);
    item->setData(SettingCameraListModel::BUTTON_NORMAL, SettingCameraListModel::ButtonStateRole);
    Model()->appendRow(item);
    m_cameras.append(camera);
}

void SettingCameraListWidget::StartRefresh() {
    if (!m_timer) {
        m_timer = new QTimer;
        m_timer->setInterval(kThumbnailInterval);
        connect(m_timer, &QTimer::timeout, this, &SettingCameraListWidget::OnThumbnailTimeout);
    }
    // A hidden list leaves the timer stopped; showEvent starts it later. The first timed request
    // comes one full interval after the start.
    if (isVisible()) m_timer->start();
    ThumbnailNotifyManager()->Cancel();
    ThumbnailNotifyManager()->LoadData();
}

void SettingCameraListWidget::SetCameras(QList<CameraItem> cameras) {
    Model()->clear();
    m_cameras.clear();
    for (const CameraItem& camera : cameras) AppendRow(camera);
    StartRefresh();
    // Mode 2 starts with its first camera selected, so SelectedCameras has an answer before any
    // click.
    if (m_mode == 2 && Model()->rowCount() > 0) m_listView->setCurrentIndex(Model()->index(0, 0));
}

void SettingCameraListWidget::SetCameraPair(CameraItem first, CameraItem second) {
    Model()->clear();
    m_cameras.clear();
    AppendRow(first);
    AppendRow(second);
    StartRefresh();
}

// The length of ids is the number of places, and empty or "0" entries are free places. With {"a",
// "0", "b"} the limit is 3, two are chosen, and camera b gets the number "3" from its position.
void SettingCameraListWidget::SelectCameras(QStringList ids) {
    m_maxChoices = ids.size();
    m_chosenCount = 0;
    for (const QString& id : ids)
        if (!id.isEmpty() && id != QLatin1String("0")) ++m_chosenCount;
    for (int row = 0; row < Model()->rowCount(); ++row) {
        for (int column = 0; column < Model()->columnCount(); ++column) {
            QStandardItem* item = Model()->item(row, column);
            if (!item) continue;
            const int at = ids.indexOf(item->data(SettingCameraListModel::UuidRole).toString());
            item->setData(at >= 0 ? QStringLiteral("%1").arg(at + 1) : QString(), SettingCameraListModel::ChoiceNumberRole);
            item->setData(at >= 0, SettingCameraListModel::ChosenRole);
        }
    }
}

// Reads the view's selection, which clicks do not change in mode 1; there the choice is in
// ChosenRole.
QList<CameraItem> SettingCameraListWidget::SelectedCameras() {
    QList<CameraItem> out;
    for (const QModelIndex& index : m_listView->selectionModel()->selectedIndexes())
        out.append(index.data(SettingCameraListModel::CameraRole).value<CameraItem>());
    return out;
}

// Rounds up to whole rows at the usual column count: 7 cameras in mode 0 give (7 + 2) / 3 = 3
// rows, so 3 * (90 + 10) + 27 = 327.
int SettingCameraListWidget::HeightForCount(int n) const {
    const int columns = m_mode == 3 ? 2 : 3;
    return HeightForRows((n + columns - 1) / columns);
}

int SettingCameraListWidget::HeightForCount(int n, int width) const {
    // The grid puts the spacing before every cell and once more at the end of a row.
    const int cell = m_delegate->sizeHint(QStyleOptionViewItem(), QModelIndex()).width() + kSpacing;
    // With cells 160 wide plus 10 spacing, a width of 500 holds 490 / 170 = 2 columns. The minimum
    // of one keeps the division below from hitting zero in a very narrow list.
    const int columns = qMax(1, (width - kSpacing) / cell);
    return HeightForRows((n + columns - 1) / columns);
}

int SettingCameraListWidget::HeightForRows(int rows) const {
    if (rows <= 0) return kEmptyHeight;
    const int cell = (m_mode == 2 || m_mode == 3) ? kLargeCellHeight : kSmallCellHeight;
    return rows * (cell + kSpacing) + kExtraHeight;
}

void SettingCameraListWidget::FitHeightToWidth(int n) {
    // Stored before the height changes, because resizeEvent reads it. The count is independent of
    // m_cameras, so a list of another length needs a new call.
    m_fitCount = n;
    setFixedHeight(HeightForCount(n, width()));
}

void SettingCameraListWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    // Changing the height can cause another resize event, but the height depends on the width
    // alone, so it settles once the width does.
    if (m_fitCount >= 0) setFixedHeight(HeightForCount(m_fitCount, width()));
}

void SettingCameraListWidget::OnClicked(const QModelIndex& index) {
    // This click belongs to the cell's button, already reported by OnButtonClicked; it must not
    // also choose or open the camera.
    if (m_buttonPending) {
        m_buttonPending = false;
        return;
    }
    if (!index.isValid()) return;
    // Copied out first, so the signals carry a camera that no longer depends on the row.
    const CameraItem camera = index.data(SettingCameraListModel::CameraRole).value<CameraItem>();
    switch (m_mode) {
    case 1: {
        const bool chosen = index.data(SettingCameraListModel::ChosenRole).toBool();
        // Giving up a choice is possible even when all places are taken. A new one at the limit
        // leaves marks and count unchanged: with one place the owner is told through
        // cameraFullClicked, with more a toast appears. Both counts are 0 until SelectCameras
        // runs, so until then a click counts as full.
        if (chosen) {
            --m_chosenCount;
        } else if (m_chosenCount == m_maxChoices) {
            if (m_maxChoices == 1) emit cameraFullClicked(camera, true);
            else showOVToastInWidget(parentWidget(), kr::Text(kTextChoiceFull), QPixmap(QStringLiteral(":/icon_warning.png")), 3);
            return;
        } else {
            ++m_chosenCount;
        }
        Model()->setData(index, !chosen, SettingCameraListModel::ChosenRole);
        emit cameraClicked(camera, !chosen);
        break;
    }
    case 3:
        // An empty uuid marks a free slot, and the row tells which: row 0 is the teacher's, the
        // other the student's.
        if (!camera.GetUuid().isEmpty()) emit cameraClicked(camera, true);
        else if (index.row() == 0) emit addTeacherCamera();
        else emit addStudentCamera();
        break;
    default:
        emit cameraClicked(camera, true);
        break;
    }
}

void SettingCameraListWidget::OnButtonClicked(const QModelIndex& index) {
    m_buttonPending = true;
    emit menuClicked(index.data(SettingCameraListModel::CameraRole).value<CameraItem>(), index.row());
}

void SettingCameraListWidget::showEvent(QShowEvent* event) {
    KRWidget::showEvent(event);
    if (m_timer && !m_timer->isActive()) m_timer->start();
}

void SettingCameraListWidget::hideEvent(QHideEvent* event) {
    KRWidget::hideEvent(event);
    if (m_timer) m_timer->stop();
    // Only the picture requests are dropped; the push subscription stays, so a hidden list can
    // still take in pushes.
    if (m_getManager) m_getManager->Cancel();
}

void SettingCameraListWidget::OnThumbnailTimeout() {
    for (const CameraItem& camera : m_cameras) {
        // An empty slot holds no camera to ask about.
        if (camera.GetUuid().isEmpty()) continue;
        ThumbnailGetManager()->SetUuid(camera.GetUuid());
        ThumbnailGetManager()->OnUuidChanged();
        ThumbnailGetManager()->LoadData();
    }
}

void SettingCameraListWidget::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The null test comes first because a manager not yet made is null too, and a null sender
    // would otherwise match it.
    if (!manager || (manager != m_getManager && manager != m_notifyManager)) return;
    // Other response types, and a null response, end here.
    auto* picture = dynamic_cast<CameraThumbnailGetResponse*>(response);
    if (!picture) return;
    const QString uuid = picture->GetUuid();
    // The subscription's own answer names no camera; neither does an empty slot's row.
    if (uuid.isEmpty()) return;
    QStandardItem* row = nullptr;
    for (int i = 0; i < Model()->rowCount() && !row; ++i) {
        QStandardItem* item = Model()->item(i);
        if (item && item->data(SettingCameraListModel::UuidRole).toString() == uuid) row = item;
    }
    if (!row) return;
    // Decoded off the GUI thread: a box may push large pictures as fast as it likes.
    const QPixmap known = Thumbnails()->Picture(uuid, picture->GetJpegData());
    // With no decoding pending the known picture is applied now; otherwise the ready signal calls
    // the same method later.
    if (!Thumbnails()->IsPending(uuid)) OnThumbnailDecoded(uuid, known);
}

Base64Pictures* SettingCameraListWidget::Thumbnails() {
    if (!m_thumbnails) {
        m_thumbnails = new Base64Pictures(kThumbnailBound, kMaxThumbnailText, this);
        connect(m_thumbnails, &Base64Pictures::ready, this, &SettingCameraListWidget::OnThumbnailDecoded);
    }
    return m_thumbnails;
}

void SettingCameraListWidget::OnThumbnailDecoded(const QString& uuid, const QPixmap& pixmap) {
    // The row is looked up again by uuid, since the list may have been refilled between the answer
    // and the end of decoding.
    QStandardItem* row = nullptr;
    for (int i = 0; i < Model()->rowCount() && !row; ++i) {
        QStandardItem* item = Model()->item(i);
        if (item && item->data(SettingCameraListModel::UuidRole).toString() == uuid) row = item;
    }
    // The camera left the list while its picture decoded.
    if (!row) return;
    // A null picture leaves the previous one in place, yet thumbNailUpdate is still emitted. A
    // good one reaches the row and the data center before listeners hear of it.
    if (!pixmap.isNull()) {
        row->setData(pixmap, Qt::DecorationRole);
        OVManager::ShareInstance()->GetDataCenter()->UpdateCameraThumbnail(uuid, pixmap);
    }
    emit thumbNailUpdate(uuid);
}

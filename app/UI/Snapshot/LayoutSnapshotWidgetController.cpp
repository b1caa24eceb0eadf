/*
 * Connects the snapshot page with the box: page signals become operation requests, and pushed
 * lists become model rows. An operation's reply does not touch the model; the rows change when the
 * subscription held by m_notify delivers a list, which Rebuild turns into new rows. Missing
 * thumbnails are then downloaded, decoded and put into the row with the same key. The id, written
 * as a string, is that key throughout: in m_keys, m_thumbnails, the download pair and the row. The
 * model belongs to the controller, so it can be filled before the page exists and stays when the
 * page goes.
 */
#include "LayoutSnapshotWidgetController.h"

#include <QDebug>
#include <QListView>
#include <QStandardItemModel>

#include "AppManager.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "KRToast.h"
#include "LayoutSnapshotDelegate.h"
#include "LayoutSnapshotItem.h"
#include "LayoutSnapshotNotifyResponse.h"
#include "PictureDecoder.h"
#include "LayoutSnapshotOperateManager.h"
#include "LayoutSnapshotOperateNotifyManager.h"
#include "LayoutSnapshotOperateResponse.h"
#include "LayoutSnapshotWidget.h"
#include "ScreenshotWidgetController.h"

namespace {
// OnReceiveNotification compares the names by their text, so both strings must match the posted
// names exactly.
const char kScreenModeChanged[] = "surface screen mode changed";
const char kReconnected[] = "reconnect and logged in";
constexpr unsigned kToastSeconds = 3;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

LayoutSnapshotWidgetController::LayoutSnapshotWidgetController(QObject* parent) : KRWidgetController(parent) {
    // Registers the type by name, which Qt needs to carry it as an argument through queued
    // connections.
    qRegisterMetaType<LayoutSnapshotItem>("LayoutSnapshotItem");
    Subscribe();
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kScreenModeChanged);
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kReconnected);
}

LayoutSnapshotWidgetController::~LayoutSnapshotWidgetController() {
    // Observing ends first, so no notification arrives while the managers are being deleted. The
    // model and the decoder are children of this object and are freed by QObject.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    delete m_operate;
    delete m_notify;
    delete m_downloader;
    // KRWidgetController deletes the page unless a parent (the home window) holds it.
}

// Also serves the reconnect: the old subscription is cancelled and deleted before a new manager
// starts, so two subscriptions do not feed the model side by side.
void LayoutSnapshotWidgetController::Subscribe() {
    if (m_notify) {
        m_notify->Cancel();
        delete m_notify;
    }
    m_notify = new LayoutSnapshotOperateNotifyManager;
    m_notify->SetCallback(this);
    m_notify->LoadData();
}

QStandardItemModel* LayoutSnapshotWidgetController::Model() {
    if (!m_model) m_model = new QStandardItemModel(this);
    return m_model;
}

QWidget* LayoutSnapshotWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new LayoutSnapshotWidget;
        // The view does not own the model. A page built after the first was destroyed gets the
        // same model and shows the rows already there; UpdateEmpty then picks the list or the
        // label.
        m_widget->ListView()->setModel(Model());
        m_widget->UpdateEmpty();
        // The last two arguments say which fields are sent: add and clear send the type alone,
        // delete and apply add the id, and rename adds both id and name.
        connect(m_widget, &LayoutSnapshotWidget::addSnapshot, this,
                [this]() { Operate(OperationAdd, 0, QString(), false, false); });
        connect(m_widget, &LayoutSnapshotWidget::clearSnapshot, this,
                [this]() { Operate(OperationClear, 0, QString(), false, false); });
        connect(m_widget, &LayoutSnapshotWidget::deleteSnapshot, this,
                [this](int id) { Operate(OperationDelete, id, QString(), true, false); });
        connect(m_widget, &LayoutSnapshotWidget::renameSnapshot, this,
                [this](int id, const QString& name) { Operate(OperationRename, id, name, true, true); });
        connect(m_widget, &LayoutSnapshotWidget::applySnapshot, this,
                [this](int id) { Operate(OperationApply, id, QString(), true, false); });
        connect(m_widget, &LayoutSnapshotWidget::closeSnapshot, this, &LayoutSnapshotWidgetController::closeSnapshot);
        SetWidget(m_widget);
    }
    return m_widget;
}

void LayoutSnapshotWidgetController::OpenSnapshots() { Operate(OperationOpen, 0, QString(), true, false); }

// The two flags separate a field that is left out from one with an empty value. OpenSnapshots
// sends id 0 with withId true, while add passes the same 0 with withId false and the field stays
// unset.
void LayoutSnapshotWidgetController::Operate(int type, int snapshotId, const QString& newName, bool withId,
                                             bool withName) {
    if (!m_operate) {
        m_operate = new LayoutSnapshotOperateManager;
        m_operate->SetCallback(this);
    }
    // One manager for every operation: the fields of the last one go first.
    m_operate->Clear();
    m_operate->SetOperaType(type);
    m_operate->OnOperaTypeChanged();
    if (withName) {
        m_operate->SetNewName(newName);
        m_operate->OnNewNameChanged();
    }
    if (withId) {
        m_operate->SetSnapshotId(snapshotId);
        m_operate->OnSnapshotIdChanged();
    }
    m_operate->LoadData();
}

// The box's file service, as the screenshots use it: the path is escaped into the query.
QString LayoutSnapshotWidgetController::ThumbnailUrl(const QString& address, const QString& filePath) {
    return ScreenshotWidgetController::FileUrl(address, filePath);
}

HttpDownloadCacheManager* LayoutSnapshotWidgetController::Downloader() {
    if (!m_downloader) {
        m_downloader = new HttpDownloadCacheManager;
        connect(m_downloader, &HttpDownloadCacheManager::finishedOne, this, &LayoutSnapshotWidgetController::OnDownloaded);
    }
    return m_downloader;
}

void LayoutSnapshotWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // A successful operation needs no work here, as the list is rebuilt from the push. A refused
    // one shows the box's message as a toast for 3 seconds.
    if (manager == m_operate) {
        if (response->GetResult() != 0)
            showOVToastInWidget(nullptr, response->GetMessage(), QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
        return;
    }
    if (manager == m_notify) {
        // A refused subscription is no list.
        if (response->GetResult() == 0) Rebuild(response);
    }
}

void LayoutSnapshotWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

// Replaces the rows with the pushed list but keeps the pictures already loaded. Cached pictures of
// dropped ids go first, then each item gets a row with its picture or a queued download, and the
// downloads start together at the end.
void LayoutSnapshotWidgetController::Rebuild(ApiResponse* response) {
    const LayoutSnapshotNotifyData data = static_cast<LayoutSnapshotNotifyResponse*>(response)->GetData();
    const QList<LayoutSnapshotItem> items = data.GetSnapshotList();
    QStandardItemModel* model = Model();
    model->clear();
    QStringList pushedKeys;
    for (const LayoutSnapshotItem& item : items) pushedKeys << QStringLiteral("%1").arg(item.GetSnapshotId());
    // m_keys still holds the previous push here. If it was 1, 2, 3 and the new list has 1 and 3,
    // the picture of 2 is removed. The list must be cleared after this loop, not before.
    for (const QString& key : qAsConst(m_keys)) {
        if (!pushedKeys.contains(key)) m_thumbnails.remove(key);
    }
    m_keys.clear();
    // A picture that failed before is fetched again with this push.
    Downloader()->ClearFailed();
    const QString address = Data()->GetDevice().GetIpv4();
    bool downloads = false;
    for (const LayoutSnapshotItem& item : items) {
        const QString key = QStringLiteral("%1").arg(item.GetSnapshotId());
        auto* row = new QStandardItem;
        row->setData(item.GetSnapshotName(), Qt::DisplayRole);
        row->setData(QVariant::fromValue(item), LayoutSnapshotDelegate::kItemRole);
        row->setData(item.GetSnapshotId() == data.GetCurrentId(), LayoutSnapshotDelegate::kCurrentRole);
        row->setData(key, LayoutSnapshotDelegate::kKeyRole);
        row->setEditable(false);
        m_keys << key;
        const QPixmap cached = m_thumbnails.value(key);
        // The empty pixmap marks the id as listed, which OnDecoded checks before it accepts a
        // picture. A new id 7 gets this placeholder and a download; if another push comes before
        // the picture, the entry is still null and the download is queued again.
        if (!m_thumbnails.contains(key)) m_thumbnails.insert(key, QPixmap());
        if (cached.isNull()) {
            HttpDownloadPair pair;
            pair.SetDownloadId(key);
            pair.SetDownloadUrl(ThumbnailUrl(address, item.GetFilePath()));
            Downloader()->AddDownloadPair(pair);
            downloads = true;
        } else {
            row->setData(cached, Qt::DecorationRole);
        }
        model->appendRow(row);
    }
    // Started once after the loop, so the downloader has the whole batch, and skipped when the
    // cache covered every row.
    if (downloads) Downloader()->LoadData();
    // The page may be gone while pushes still arrive; the model is kept up to date regardless.
    if (m_widget) m_widget->UpdateEmpty();
}

// The decoder is created with the first picture, sized for a delegate cell, and kept. The download
// id goes along as the key, so the result can be matched to its row later.
void LayoutSnapshotWidgetController::OnDownloaded(const HttpDownloadPair& pair) {
    if (!m_decoder) {
        const QSize cell(LayoutSnapshotDelegate::kCellWidth, LayoutSnapshotDelegate::kCellHeight);
        m_decoder = new PictureDecoder(cell, PictureReader::Shown::Small, this);
        connect(m_decoder, &PictureDecoder::decoded, this, &LayoutSnapshotWidgetController::OnDecoded);
    }
    m_decoder->Decode(pair.GetDownloadId(), m_downloader->GetData());
}

void LayoutSnapshotWidgetController::OnDecoded(const QString& key, const QImage& image) {
    // The decoder delivers a QImage because QPixmap is meant for the GUI thread; the conversion
    // takes place here, back in this object's slot.
    const QPixmap picture = QPixmap::fromImage(image);
    // A layout the box no longer lists keeps no picture.
    if (picture.isNull() || !m_thumbnails.contains(key)) return;
    m_thumbnails.insert(key, picture);
    QStandardItemModel* model = Model();
    // The row is looked up by key because a push may have rebuilt the model since the download
    // began; a remembered row number or item pointer could be stale.
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row);
        if (item->data(LayoutSnapshotDelegate::kKeyRole).toString() == key) item->setData(picture, Qt::DecorationRole);
    }
}

void LayoutSnapshotWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    if (name == kScreenModeChanged) {
        // The delegate reads the layout mode while painting, so a repaint is enough and the rows
        // stay as they are. The viewport is updated because a scroll area draws its content there.
        if (m_widget) m_widget->ListView()->viewport()->update();
    } else if (name == kReconnected) {
        // The new login gets a fresh subscription, and its first accepted list rebuilds the rows.
        Subscribe();
    }
}

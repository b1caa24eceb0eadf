/*
 * Shows a list of cards in a message box and tells which one is chosen. SetData makes a row per
 * entry and queues a picture download for each id that is not negative. A finished download goes
 * to the decoder, and the decoded image lands on the row with the same id, which travels as text
 * through the whole path. The list, model, downloader and decoder are each made when first needed
 * and kept from then on.
 */
#include "LayoutShotSelectWidget.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QScroller>

#include "AppManager.h"
#include "BoxAddress.h"
#include "CentredListView.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "LayoutShotSelectDelegate.h"
#include "LayoutShotSelectModel.h"
#include "PictureDecoder.h"

namespace {
constexpr int kListWidth = 600;
constexpr int kListHeight = 300;
constexpr int kSpacing = 10;
}  // namespace

LayoutShotSelectWidget::LayoutShotSelectWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    qRegisterMetaType<LayoutSnapshotItem>("LayoutSnapshotItem");
    setWidget(ListView());
    setTitle(KRLocalization::ShareInstance()->krString(1512));
    // No selection signal has fired yet, so the state of Ok is set here by hand.
    UpdateAcceptButton();
}

LayoutShotSelectWidget::~LayoutShotSelectWidget() = default;

QListView* LayoutShotSelectWidget::ListView() {
    if (!m_list) {
        // The cards stand in the middle of the fixed width, as far from either side of the dialog.
        m_list = new CentredListView(this);
        m_list->setObjectName(QStringLiteral("no-border-listview"));
        m_list->setViewMode(QListView::IconMode);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setWrapping(true);
        m_list->setMouseTracking(true);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setSpacing(kSpacing);
        m_list->setModel(Model());
        // Icon mode makes the items movable and turns dragging on, so this has to come after
        // setViewMode for the cards to stay put.
        m_list->setDragEnabled(false);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_delegate = new LayoutShotSelectDelegate(m_list);
        m_list->setItemDelegate(m_delegate);
        ShowFullTextAsToolTip(m_list, [](const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); });
        // Both scroll bars are off, so a touch screen needs this gesture to move the list.
        QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
        m_list->setFixedSize(kListWidth, kListHeight);
        // setModel gives the view a new selection model, so this connection has to follow it.
        connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &LayoutShotSelectWidget::UpdateAcceptButton);
    }
    return m_list;
}

LayoutShotSelectModel* LayoutShotSelectWidget::Model() {
    if (!m_model) m_model = new LayoutShotSelectModel(this);
    return m_model;
}

HttpDownloadCacheManager* LayoutShotSelectWidget::Downloader() {
    if (!m_downloader) {
        m_downloader = new HttpDownloadCacheManager(this);
        connect(m_downloader, &HttpDownloadCacheManager::finishedOne, this, &LayoutShotSelectWidget::OnDownloaded);
    }
    return m_downloader;
}

void LayoutShotSelectWidget::SetData(const QList<LayoutSnapshotItem>& items, int currentId) {
    Model()->clear();
    const QString address = AppManager::DefaultManager()->GetDataCenter()->GetDevice().GetIpv4();
    bool downloads = false;
    int current = -1;
    for (const LayoutSnapshotItem& item : items) {
        // appendRow hands the row to the model, which deletes it on the next clear().
        auto* row = new QStandardItem(item.GetSnapshotName());
        row->setData(QVariant::fromValue(item), LayoutShotSelectModel::kItemRole);
        row->setEditable(false);
        Model()->appendRow(row);
        // row() is known only once the row is in the model. The first match wins if an id occurs
        // twice. With ids -1, 5, 7 and a currentId of 7, current becomes 2 and pictures are queued
        // for 5 and 7.
        if (current < 0 && item.GetSnapshotId() == currentId) current = row->row();
        if (item.GetSnapshotId() < 0) continue;
        // Pictures are matched back to their row by the snapshot's id, never by its name.
        HttpDownloadPair pair;
        pair.SetDownloadId(QString::number(item.GetSnapshotId()));
        pair.SetDownloadUrl(BoxFileUrl(address, item.GetFilePath()).toString(QUrl::FullyEncoded));
        Downloader()->AddDownloadPair(pair);
        downloads = true;
    }
    // Started once, after all pairs are queued; with nothing to fetch, the downloader is not even
    // made here.
    if (downloads) Downloader()->LoadData();
    if (current >= 0) ListView()->setCurrentIndex(Model()->index(current, 0));
    else ListView()->clearSelection();
    // Clearing the model resets the selection without a selectionChanged signal, so with no
    // current entry nothing else would disable Ok again.
    UpdateAcceptButton();
}

// Reads m_list directly, so asking never builds the list. HasSelection tells an empty result from
// a chosen entry.
LayoutSnapshotItem LayoutShotSelectWidget::SelectedItem() const {
    if (!m_list) return LayoutSnapshotItem();
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return LayoutSnapshotItem();
    return selected.first().data(LayoutShotSelectModel::kItemRole).value<LayoutSnapshotItem>();
}

bool LayoutShotSelectWidget::HasSelection() const { return m_list && m_list->selectionModel()->hasSelection(); }

void LayoutShotSelectWidget::OnDownloaded(const HttpDownloadPair& pair) {
    if (!m_decoder) {
        // Decoded off the GUI thread, no larger than the card shows it.
        m_decoder = new PictureDecoder(QSize(LayoutShotSelectDelegate::kCellWidth, LayoutShotSelectDelegate::kCellHeight),
                                       PictureReader::Shown::Small, this);
        connect(m_decoder, &PictureDecoder::decoded, this, &LayoutShotSelectWidget::OnDecoded);
    }
    // GetData() takes no id, so the bytes are fetched here, together with the pair just reported.
    // m_downloader exists by now, as this slot runs on its signal.
    m_decoder->Decode(pair.GetDownloadId(), m_downloader->GetData());
}

void LayoutShotSelectWidget::OnDecoded(const QString& key, const QImage& image) {
    // A picture that could not be decoded leaves its card without one.
    if (image.isNull()) return;
    const QPixmap picture = QPixmap::fromImage(image);
    bool ok = false;
    const int id = key.toInt(&ok);
    // toInt gives 0 for text that is no number, and 0 can be a real id, so the flag decides.
    if (!ok) return;
    // The rows may have been replaced since the download began; an id that is no longer listed
    // matches nothing and its picture is dropped.
    for (int row = 0; row < Model()->rowCount(); ++row) {
        QStandardItem* item = Model()->item(row);
        if (item->data(LayoutShotSelectModel::kItemRole).value<LayoutSnapshotItem>().GetSnapshotId() != id) continue;
        item->setData(picture, Qt::DecorationRole);
        return;
    }
}

void LayoutShotSelectWidget::UpdateAcceptButton() {
    setButtonEnable(QMessageBox::Ok, HasSelection());
}

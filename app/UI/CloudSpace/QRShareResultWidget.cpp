#include "QRShareResultWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QListView>
#include <QScrollBar>
#include <QScroller>
#include <QStyle>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <memory>

#include "CentredListView.h"
#include "ImageLoaderManager.h"
#include "KRContainer.h"
#include "QRSharePhotoDelegate.h"

namespace {
const QRect kTaskRect(1, 1, 1, 1);
// Ours: the smallest cell of the grid, a thumbnail of 3:2 with its margin; cells grow from it
// until a row of them fills the width.
constexpr int kCellWidth = 204;
constexpr int kCellHeight = 138;
constexpr int kListSpacing = 2;
// Ours: the photos keep the side margin of the dialog's header row (its right margin) on both
// sides, so the row ends under the right edge of the header's button.
constexpr int kRowInset = 10;

// A lone photo is shown large: it is loaded at that size, not as a list's thumbnail.
std::unique_ptr<ImageLoaderTask> TaskOf(const PhotoModel& photo, int row, bool single) {
    const ImageLoaderTaskIndex index{0, row};
    const int type = single ? ImageLoaderTask::kThumbnailLarge : ImageLoaderTask::kThumbnailSmall;
    switch (photo.GetLoadType()) {
    case 1:
        return std::make_unique<LocalImageLoaderTask>(false, photo.GetFilePath(), photo.GetModifyTime(), type, index,
                                                      kTaskRect, 0);
    case 2:
        return std::make_unique<WebImageLoaderTask>(photo.GetDiskID(), photo.GetFilePath(), photo.GetModifyTime(), type,
                                                    index, kTaskRect, 0);
    case 3:
        return std::make_unique<HttpImageLoaderTask>(photo.GetFilePath(), photo.GetModifyTime(), type, index, kTaskRect,
                                                     0);
    default: return nullptr;
    }
}
}  // namespace

QRShareResultWidget::QRShareResultWidget(QWidget* parent) : KRWidget(parent) {
    m_container = new KRContainer(this);
    m_singlePage = new QWidget(m_container);
    auto* singleLayout = new QHBoxLayout(m_singlePage);
    singleLayout->setContentsMargins(0, 0, 0, 0);
    singleLayout->setSpacing(0);
    m_single = new QLabel(m_singlePage);
    m_single->setFixedSize(kSingleWidth, kSingleHeight);
    m_single->setAlignment(Qt::AlignCenter);
    singleLayout->addStretch();
    singleLayout->addWidget(m_single);
    singleLayout->addStretch();
    m_listPage = new QWidget(m_container);
    auto* listLayout = new QHBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The columns sit centred under the dialog's centred title.
    m_list = new CentredListView(m_listPage);
    m_list->setStyleSheet(QStringLiteral("border:none;"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setMouseTracking(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSpacing(kListSpacing);
    // Cells keep one size whether their thumbnail has arrived or not.
    m_list->setIconSize(QSize(kCellWidth, kCellHeight));
    m_list->setDragEnabled(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setItemDelegate(new QRSharePhotoDelegate(m_list));
    QScroller::grabGesture(m_list, QScroller::TouchGesture);
    m_list->installEventFilter(this);
    listLayout->addWidget(m_list);
    m_container->AddWidget(m_singlePage);
    m_container->AddWidget(m_listPage);
    m_model = new QStandardItemModel(this);
    m_list->setModel(m_model);
    m_loader = new ImageLoaderManager();
    connect(m_loader, &ImageLoaderManager::imageLoaderTaskFinished, this, &QRShareResultWidget::OnImageLoaderTaskFinished);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_container);
}

QRShareResultWidget::~QRShareResultWidget() { delete m_loader; }

QSize QRShareResultWidget::CellSize(int listWidth, int barWidth, int thumbnailInset) {
    // n cells of width w, spacing apart, draw their thumbnails over n * w + (n - 1) * spacing less
    // the two outer insets; that span is the width less the row's margins. The view centres the
    // row, also into the room a scroll bar would take while none shows.
    const int span = listWidth - 2 * kRowInset + 2 * thumbnailInset;
    const int columns = qMax(1, (span + kListSpacing) / (kCellWidth + kListSpacing));
    int width = qMax(kCellWidth, (span - (columns - 1) * kListSpacing) / columns);
    // The view wraps its items leaving room for a scroll bar and a pixel over: the row must fit.
    const int room = listWidth - barWidth - 1 - kListSpacing;
    while (width > kCellWidth && columns * (width + kListSpacing) > room) --width;
    return QSize(width, width * kCellHeight / kCellWidth);
}

bool QRShareResultWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::Resize) {
        const int bar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list->verticalScrollBar());
        const auto* delegate = static_cast<QRSharePhotoDelegate*>(m_list->itemDelegate());
        const int inset = delegate->ItemRect(QRect(0, 0, kCellWidth, kCellHeight)).left();
        const QSize cell = CellSize(m_list->width(), bar, inset);
        if (m_list->iconSize() != cell) m_list->setIconSize(cell);
    }
    return KRWidget::eventFilter(watched, event);
}

bool QRShareResultWidget::IsSinglePageShown() const { return m_container->CurrentWidget() == m_singlePage; }

void QRShareResultWidget::SetPhotoList(const QList<PhotoModel>& photos) {
    m_model->clear();
    m_loader->ClearFailedTasks();
    m_isSingle = photos.size() == 1;
    for (int i = 0; i < photos.size(); ++i) {
        const QPixmap picture = LoadPixmap(photos.at(i), i);
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue(photos.at(i)), PhotoRole);
        item->setData(picture, Qt::DecorationRole);
        m_model->appendRow(item);
        m_container->ShowWidget(m_listPage);
    }
    UpdateView();
}

QPixmap QRShareResultWidget::LoadPixmap(const PhotoModel& photo, int row, QString* key) {
    std::unique_ptr<ImageLoaderTask> task = TaskOf(photo, row, m_isSingle);
    if (!task) return QPixmap();
    if (key) *key = task->Key();
    return m_loader->AddTask(task.get(), kTaskRect, true, nullptr, QPixmap());
}

void QRShareResultWidget::OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant variant) {
    if (manager != m_loader) return;
    // A task of an earlier, longer list may finish after the list was replaced: its row may be
    // gone, or hold another photo now.
    const int row = ImageLoaderManager::RowOfVariant(variant);
    QStandardItem* item = row >= 0 && row < m_model->rowCount() ? m_model->item(row) : nullptr;
    if (!item) return;
    const PhotoModel photo = item->data(PhotoRole).value<PhotoModel>();
    QString key;
    std::unique_ptr<ImageLoaderTask> task = TaskOf(photo, row, m_isSingle);
    if (!task || task->Key() != ImageLoaderManager::KeyOfVariant(variant)) return;
    item->setData(LoadPixmap(photo, row), Qt::DecorationRole);
    UpdateView();
}

void QRShareResultWidget::UpdateView() {
    if (m_isSingle && m_model->rowCount() > 0) {
        const QPixmap picture = m_model->item(0)->data(Qt::DecorationRole).value<QPixmap>();
        if (!picture.isNull()) {
            // Kept in its own shape: a stretched photo turns the circles in it into ovals.
            m_single->setPixmap(picture.scaled(kSingleWidth, kSingleHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_container->ShowWidget(m_singlePage);
            return;
        }
    }
    m_container->ShowWidget(m_listPage);
}

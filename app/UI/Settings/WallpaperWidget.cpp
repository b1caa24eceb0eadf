/*
 * Shows the wallpapers to choose from, as a grid of cells under a header with two tabs and a path
 * bar. The widget keeps no list of pictures: it is the grid's data source and delegate, and asks
 * its callback for the count, the items and the current wallpaper while painting, and passes
 * clicks back to it. Thumbnails come from a loader that is asked anew on each paint; when one
 * finishes, its cell is updated and the next paint picks it up. The path bar's button ids, layout
 * positions and stored widths run in step, so buttons are added and removed only at the end.
 */
#include "WallpaperWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "FileInfo.h"
#include "ImageLoaderManager.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRSegmentControl.h"
#include "KRTheme.h"
#include "WallpaperWidgetCallback.h"

namespace {
constexpr int kHeaderHeight = 40;
constexpr int kHeaderSpacing = 16;
constexpr int kSideWidth = 100;
constexpr int kPathPixelSize = 12;
constexpr int kNamePixelSize = 12;
constexpr int kMarkSize = 20;
constexpr int kMarkInset = 24;
constexpr int kNameInset = 4;

using kr::Text;

// The path bar measures its texts and draws them with this same font; a different one for either
// would cut the captions, whose widths are fixed from the measurement.
QFont PathFont(const QWidget* w) {
    QFont font = w->font();
    font.setPixelSize(kPathPixelSize);
    return font;
}
// The header's empty left side is as wide as its right side, which grows with the open-local
// button's caption, so that the tabs between them stay in the middle of the window.
void BalanceHeader(QHBoxLayout* header) {
    // The positions follow the order in which the constructor fills the header: spacing, left
    // side, stretch, tabs, stretch, right side, spacing. That makes 7 items, with the left side at
    // 1 and the right side at 7 - 2 = 5. Adding an item at either end of the header would break
    // this.
    if (!header || header->count() < 4) return;
    QWidget* left = header->itemAt(1)->widget();
    QWidget* right = header->itemAt(header->count() - 2)->widget();
    if (!left || !right) return;
    // Applies the style sheet first, since its font and padding change the size hint read next.
    right->ensurePolished();
    // With a hint of 130 both sides become 130 wide; with 70 both stay at 100.
    const int side = qMax(kSideWidth, right->sizeHint().width());
    right->setMinimumWidth(side);
    left->setFixedWidth(side);
}
}  // namespace

WallpaperWidget::WallpaperWidget()
    : BaseWidget(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("wallpaper-widget"));
    setWindowTitle(Text(436));
    setResizeEnable(true);

    m_rootLayout = new QVBoxLayout;
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);

    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("header-widget"));
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setFixedHeight(kHeaderHeight);
    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->addSpacing(kHeaderSpacing);
    auto* left = new QWidget;
    left->setFixedSize(kSideWidth, kHeaderHeight);
    m_headerLayout->addWidget(left, 0, Qt::AlignLeft);
    m_headerLayout->addStretch(1);
    m_segmentControl = new KRSegmentControl;
    // The order of the captions sets the tab indexes: they go to OnTabChanged as they are, and
    // SizeOfItem and PaintForItem compare them with kPresetTab and kDiskTab.
    m_segmentControl->addItems({Text(438), Text(437)});
    m_headerLayout->addWidget(m_segmentControl, 0, Qt::AlignCenter);
    m_headerLayout->addStretch(1);
    auto* right = new QWidget;
    right->setMinimumSize(kSideWidth, kHeaderHeight);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_openLocalButton = new QPushButton(Text(439));
    m_openLocalButton->setObjectName(QStringLiteral("open-local-button"));
    m_openLocalButton->setProperty("role", QStringLiteral("flat"));
    rightLayout->addWidget(m_openLocalButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_headerLayout->addWidget(right, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_headerLayout->addSpacing(kHeaderSpacing);
    connect(m_segmentControl, &KRSegmentControl::currentIndexChanged, this, [this](int index) {
        if (m_callback) m_callback->OnTabChanged(index);
    });
    connect(m_openLocalButton, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->OnOpenLocalClicked();
    });

    m_pathScrollArea = new QScrollArea;
    m_pathScrollArea->setObjectName(QStringLiteral("paths-scroll-area"));
    m_pathScrollArea->setFixedHeight(kPathHeight);
    m_pathScrollArea->setFrameShape(QFrame::NoFrame);
    // The bars are only hidden: ScrollPathsToEnd still moves the path bar through the horizontal
    // one.
    m_pathScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pathScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pathsWidget = new QWidget;
    m_pathsWidget->setObjectName(QStringLiteral("paths-widget"));
    m_pathsWidget->setContentsMargins(0, 0, 0, 0);
    m_pathsWidget->setFixedHeight(kPathHeight);
    m_pathsLayout = new QHBoxLayout(m_pathsWidget);
    m_pathsLayout->setContentsMargins(0, 0, 0, 0);
    m_pathsLayout->setSpacing(0);
    // QScrollArea wants the widget's layout in place before setWidget. The area does not resize
    // its widget by default, so AddPathButton and RemovePathButton set the widget's width
    // themselves.
    m_pathScrollArea->setWidget(m_pathsWidget);
    m_pathButtons = new QButtonGroup(this);
    m_pathButtons->setExclusive(true);
    connect(m_pathButtons, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &WallpaperWidget::OnPathButtonClicked);
    // The root button takes id 0 and stays: SetPathButtons never removes it. It needs the layout,
    // the group and the scroll area made above.
    AddPathButton(Text(437));

    m_noDeviceView = new KRContainer;
    m_noDeviceButton = new QPushButton(Text(440));
    m_noDeviceButton->setObjectName(QStringLiteral("no-device"));
    m_noDeviceView->AddWidget(m_noDeviceButton);

    m_collection = new KRCollection;
    KRCollectionView* view = m_collection->CollectionWidget();
    view->SetListMargins(QMargins(12, 12, 0, 0));
    view->SetListSpacing(4);
    m_collection->SetDataSource(this);
    m_collection->SetDelegate(this);

    m_imageLoader = new ImageLoaderManager;
    connect(m_imageLoader, &ImageLoaderManager::imageLoaderTaskFinished, this,
            &WallpaperWidget::OnImageLoaderTaskFinished);

    m_rootLayout->addWidget(m_header, 0, Qt::AlignTop);
    m_rootLayout->addWidget(m_pathScrollArea);
    // This view and the grid have the same stretch, so whichever of the two is visible alone fills
    // the space below the path bar.
    m_rootLayout->addWidget(m_noDeviceView, 1);
    m_rootLayout->addWidget(view, 1);
    setLayout(m_rootLayout);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("wallpaper_widget.qss")));
    setWindowFlags(requestedWindowFlags() | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
}

WallpaperWidget::~WallpaperWidget() {
    // From here on a late request from the grid finds no callback and gets no items, paints
    // nothing and reports no click.
    m_callback = nullptr;
    // The loader joins its running loads before the cells it reports to go.
    delete m_imageLoader;
    m_imageLoader = nullptr;
    // The grid is detached from this object before it is deleted, so that its teardown does not
    // call back into a half-destroyed widget.
    m_collection->SetDataSource(nullptr);
    m_collection->SetDelegate(nullptr);
    delete m_collection;
}

int WallpaperWidget::NumberOfItemsInSection(int section) { return m_callback ? m_callback->NumberOfItems(section) : 0; }

QSize WallpaperWidget::SizeOfItem(const KRIndexPath&) {
    // Disk cells are taller than preset cells by the strip that holds the file name. PaintForItem
    // relies on this split, drawing the picture at the top and the name in the last kNameHeight
    // pixels.
    const int tab = m_segmentControl->getCurrentIndex();
    if (tab == kPresetTab) return QSize(kPictureWidth, kPictureHeight);
    if (tab == kDiskTab) return QSize(kPictureWidth, kPictureHeight + kNameHeight);
    return QSize(0, 0);
}

void WallpaperWidget::DrawThumbnail(QPainter* painter, const QRect& area, const QPixmap& thumbnail,
                                    const KRIndexPath& indexPath) {
    if (!thumbnail.isNull()) {
        painter->drawPixmap(area, thumbnail);
    } else {
        // Not loaded yet: a dark cell until the loader reports it.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(KRTheme::Color("black")));
        // One pixel is left free on each side, so neighbouring dark cells stay apart.
        const QRect inner = area.adjusted(1, 1, -1, -1);
        painter->drawRects(&inner, 1);
    }
    // Pressed wins over hovered, as a pressed cell is normally under the pointer too. The overlay
    // is drawn last, over the thumbnail or the dark cell.
    if (m_collection->IsPressOn(indexPath)) painter->drawPixmap(area, QPixmap(QStringLiteral(":/image_pressed.png")));
    else if (m_collection->IsHover(indexPath)) painter->drawPixmap(area, QPixmap(QStringLiteral(":/image_hover.png")));
}

void WallpaperWidget::PaintForItem(QPainter* painter, const QRect& rect, const KRIndexPath& indexPath) {
    if (!m_callback) return;
    // Paired with the restore at the end, so that the font, pen and brush set for one cell do not
    // leak into the next. The only early return stands before it.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int tab = m_segmentControl->getCurrentIndex();
    if (tab == kPresetTab) {
        const QString id = m_callback->ItemAt(indexPath).toString();
        // The cell's section and item travel with the task and come back in its result, which is
        // how OnImageLoaderTaskFinished finds the cell to update.
        WallpaperImageLoaderTask task(id, ImageLoaderTask::kThumbnailSmall, {indexPath.section, indexPath.item},
                                      m_collection->CellActualRegion(rect), 0);
        // Asked on every paint: a null pixmap means not loaded yet, and the paint that follows the
        // loader's report gets the picture from the same call.
        const QPixmap thumbnail = m_imageLoader->AddTask(&task, m_collection->VisibleRegion(), true, nullptr, QPixmap());
        DrawThumbnail(painter, rect, thumbnail, indexPath);
        if (id.compare(m_callback->CurrentWallpaper(), Qt::CaseInsensitive) == 0) {
            // QRect::right() is the last pixel inside. In a cell covering x 0 to 99 the mark
            // starts at 99 - 24 = 75 and ends at 94, which leaves 5 pixels to the edge; the same
            // holds at the bottom.
            painter->drawPixmap(QRect(rect.right() - kMarkInset, rect.bottom() - kMarkInset, kMarkSize, kMarkSize),
                                QPixmap(QStringLiteral(":/photos_selected.png")));
        }
    } else if (tab == kDiskTab) {
        const FileInfo file = m_callback->ItemAt(indexPath).value<FileInfo>();
        const QRect picture(rect.topLeft(), QSize(kPictureWidth, kPictureHeight));
        // Folders get a fixed picture and never reach the loader, but they show the same pressed
        // and hover overlays as files.
        if (file.GetIsDir()) {
            painter->drawPixmap(picture, QPixmap(QStringLiteral(":/wallpaper_folder.png")));
            if (m_collection->IsPressOn(indexPath))
                painter->drawPixmap(picture, QPixmap(QStringLiteral(":/image_pressed.png")));
            else if (m_collection->IsHover(indexPath))
                painter->drawPixmap(picture, QPixmap(QStringLiteral(":/image_hover.png")));
        } else {
            const int disk = AppManager::DefaultManager()->GetDataCenter()->GetUDisk().GetId();
            // The modification time is part of the task, as it is of the cache path, so a file
            // changed under the same name is not shown with its old thumbnail.
            WebImageLoaderTask task(disk, file.GetPath(), file.GetModifyTime(), ImageLoaderTask::kThumbnailSmall,
                                    {indexPath.section, indexPath.item}, m_collection->CellActualRegion(rect), 0);
            const QPixmap thumbnail = m_imageLoader->AddTask(&task, m_collection->VisibleRegion(), true, nullptr, QPixmap());
            DrawThumbnail(painter, picture, thumbnail, indexPath);
        }
        QFont font = painter->font();
        font.setPixelSize(kNamePixelSize);
        painter->setFont(font);
        painter->setPen(QColor(KRTheme::Color("text")));
        QString name = file.Name();
        // A name exactly as wide as the cell is drawn whole; one pixel more and it is shortened to
        // 4 pixels less than the cell, which keeps the ellipsis off the edges.
        if (painter->fontMetrics().horizontalAdvance(name) > rect.width())
            name = painter->fontMetrics().elidedText(name, Qt::ElideRight, rect.width() - kNameInset);
        painter->drawText(QRect(rect.left(), rect.top() + rect.height() - kNameHeight, rect.width(), kNameHeight),
                          Qt::AlignCenter, name);
    }
    painter->restore();
}

void WallpaperWidget::OnSelectItem(const KRIndexPath& indexPath, const QRect&, Qt::MouseButton) {
    if (m_callback) m_callback->OnItemClicked(indexPath);
}

void WallpaperWidget::OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant result) {
    if (manager != m_imageLoader) return;
    const QVariant index = result.toMap().value(QString::number(ImageLoaderManager::kIndexKey));
    // A result without a usable index belongs to no cell and is dropped.
    if (!index.canConvert<ImageLoaderTaskIndex>()) return;
    const ImageLoaderTaskIndex at = index.value<ImageLoaderTaskIndex>();
    // Only the position is used, not the picture. If the tab or folder has changed meanwhile, the
    // cell is merely painted again with whatever the callback now gives for it.
    m_collection->UpdateCell(KRIndexPath(at.first, at.second));
}

void WallpaperWidget::AddPathButton(const QString& name) {
    // The count before adding is the new id, and the new row also lands at that position in
    // m_pathsLayout. RemovePathButton uses the id for both.
    const int id = m_pathButtons->buttons().size();
    const QFont font = PathFont(this);
    const QFontMetrics metrics(font);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    int width = 0;
    // The root has nothing before it, so it gets no separator. In other rows the separator counts
    // into the width: 15 for it and 40 for the name are stored as 55.
    if (id != 0) {
        auto* separator = new QLabel(QStringLiteral(" > "));
        separator->setObjectName(QStringLiteral("path-label"));
        separator->setAlignment(Qt::AlignCenter);
        separator->setFont(font);
        separator->setFixedSize(metrics.horizontalAdvance(separator->text()), kPathHeight);
        row->addWidget(separator);
        width += separator->width();
    }
    auto* button = new QPushButton(name);
    button->setObjectName(QStringLiteral("path-button"));
    button->setFont(font);
    button->setToolTip(name);
    button->setFixedSize(metrics.horizontalAdvance(name), kPathHeight);
    m_pathButtons->addButton(button, id);
    row->addWidget(button);
    width += button->width();
    m_pathsLayout->addLayout(row);
    // The width is kept per id so that removal subtracts exactly what was added here, and the sum
    // stays the true width of the bar.
    m_pathWidths.insert(id, width);
    m_pathsWidth += width;
    m_pathsWidget->setFixedSize(m_pathsWidth, kPathHeight);
    ScrollPathsToEnd();
}

void WallpaperWidget::RemovePathButton(int id) {
    QAbstractButton* button = m_pathButtons->button(id);
    if (!button) return;
    // Leaves the group first, so the button count, from which the next id is taken, drops at once.
    m_pathButtons->removeButton(button);
    // The id serves as the layout position, which holds only while the last button is the one
    // removed; taking one from the middle would shift the later rows away from their ids.
    if (QLayoutItem* item = m_pathsLayout->takeAt(id)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* child = row->takeAt(0)) {
                // The label and the button are children of the paths widget, not of the row's
                // layout, so deleting the layout alone would leave them on screen. An item taken
                // from a layout belongs to the caller and is deleted as well.
                delete child->widget();
                delete child;
            }
        }
        delete item;
    }
    m_pathsWidth -= m_pathWidths.take(id);
    m_pathsWidget->setFixedSize(m_pathsWidth, kPathHeight);
    ScrollPathsToEnd();
}

void WallpaperWidget::SetPathButtons(const QStringList& paths) {
    if (m_pathScrollArea->isHidden()) return;
    // The root is not among the paths, hence the minus one. Existing buttons are kept by position
    // and not compared by name, so a new list is expected to extend or shorten the one shown. From
    // /a to /a, /a/b adds one button; going back to /a removes button 2.
    const int shown = m_pathButtons->buttons().size() - 1;
    for (int i = shown; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        // For /a/b the last slash is at 2, so the name is b. Without a slash the index is -1 and
        // the whole text is taken; a path that ends in a slash gives an empty name and is shown in
        // full.
        QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (name.isEmpty()) name = path;
        AddPathButton(name);
    }
    while (m_pathButtons->buttons().size() - 1 > paths.size()) RemovePathButton(m_pathButtons->buttons().size() - 1);
}

void WallpaperWidget::OnPathButtonClicked(int id) {
    // The last button is the folder shown.
    if (id == m_pathButtons->buttons().size() - 1 || !m_callback) return;
    // Turns button ids into path indexes: button 1 is path 0, and the root button gives -1.
    m_callback->OnPathClicked(id - 1);
}

void WallpaperWidget::ScrollPathsToEnd() {
    // When the window is at least as wide as all path buttons together, there is nothing to
    // scroll.
    if (width() >= m_pathsWidth) return;
    QScrollBar* bar = m_pathScrollArea->horizontalScrollBar();
    bar->setValue(bar->maximum());
    // The bar's range follows the widget's new width once the scroll area has seen it.
    QTimer::singleShot(0, bar, [bar] { bar->setValue(bar->maximum()); });
}

void WallpaperWidget::resizeEvent(QResizeEvent* event) {
    BaseWidget::resizeEvent(event);
    // Runs on each resize, including the one before the first show, so the sides are matched to
    // the styled caption without a separate call.
    BalanceHeader(m_headerLayout);
    ScrollPathsToEnd();
}

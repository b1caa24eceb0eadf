/*
 * Shows a menu of source tiles and swaps it in one container with the page of the chosen source.
 * ShowMenu creates the tiles from kItems, decides which are visible from the box's disks and
 * features, and lays those out again. A tile click travels by item id through m_buttons to
 * OnShowFileList, which asks m_callback for the page. Pages are not owned here: they are taken out
 * of the container and unparented, not deleted.
 */
#include "SourceFileWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "SourceDiskButton.h"
#include "SourceFileWidgetCallback.h"

namespace {
// One tile of the menu. The id doubles as the button's id in m_buttons, and group 0 goes to the
// upper grid, group 1 to the lower one.
struct MenuItem {
    int id;
    int group;
    const char* name;
    int textId;
    bool canUnmount;
};
// In the order of creation and layout.
const MenuItem kItems[] = {{SourceFileWidget::ItemPhotos, 0, "photo-btn", 565, false},
                           {SourceFileWidget::ItemUDisk, 0, "u-disk-btn", 566, true},
                           {SourceFileWidget::ItemCloudDisk, 0, "cloud-disk-btn", 567, false},
                           {SourceFileWidget::ItemHardDisk, 0, "hard-disk-btn", 568, false},
                           {SourceFileWidget::ItemCastFiles, 0, "cast-file-btn", 569, false},
                           {SourceFileWidget::ItemLocal, 0, "local-btn", 570, false},
                           {SourceFileWidget::ItemMakerCloud, 1, "tlmrcloud-btn", 591, false}};
constexpr int kColumns = 2;

QGridLayout* NewGrid() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->setAlignment(Qt::AlignTop);
    return grid;
}
}  // namespace

// Builds the frame and the two empty grids; the tiles themselves come with the first ShowMenu.
SourceFileWidget::SourceFileWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_container = new KRContainer(this);
    m_container->setObjectName("container");
    layout->addWidget(m_container);

    m_menuPage = new KRWidget;
    m_menuPage->setObjectName("menu-page");
    auto* menu = new QVBoxLayout(m_menuPage);
    menu->setContentsMargins(10, 10, 10, 10);
    menu->setSpacing(10);
    auto* diskTitle = new QLabel(kr::Text(570), m_menuPage);
    diskTitle->setObjectName("disk-title");
    auto* downloadTitle = new QLabel(kr::Text(590), m_menuPage);
    downloadTitle->setObjectName("download-title");
    m_gridA = NewGrid();
    m_gridB = NewGrid();
    menu->addWidget(diskTitle);
    menu->addLayout(m_gridA);
    menu->addWidget(downloadTitle);
    menu->addLayout(m_gridB);
    menu->addStretch();
    m_container->AddWidget(m_menuPage);

    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    // The int overload is chosen so that the slot receives the item id given to addButton, not a
    // button pointer.
    connect(m_buttons, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &SourceFileWidget::OnShowFileList);
}

SourceFileWidget::~SourceFileWidget() {
    // A page still in the container would be destroyed with it as a child, so it is released to
    // its owner first.
    if (m_page) {
        m_container->RemoveWidget(m_page);
        m_page->setParent(nullptr);
    }
}

QWidget* SourceFileWidget::CreateItem(int itemId, int group, const char* name, int textId, bool canUnmount) {
    auto* item = new QWidget(m_menuPage);
    item->setObjectName("file-type-item");
    item->setFixedSize(kItemWidth, kItemHeight);
    // These properties hold the tile's state: ItemWidget finds a tile by itemId, and ShowMenu
    // reads groupId and needShow.
    item->setProperty("itemId", itemId);
    item->setProperty("groupId", group);
    // True from the start, so tiles whose state ShowMenu never sets, such as the photos, stay
    // visible.
    item->setProperty("needShow", true);
    auto* column = new QVBoxLayout(item);
    column->setAlignment(Qt::AlignHCenter);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTitleGap);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* button = new SourceDiskButton(canUnmount, item);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setCheckable(true);
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    auto* title = new QLabel(kr::Text(textId), item);
    title->setObjectName("menu-item-title");
    title->setAlignment(Qt::AlignCenter);
    column->addLayout(row);
    column->addWidget(title, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The item is taller than tile and label: the spare height goes below the label, so that the
    // label stays with its own tile rather than drifting towards the tile of the next row.
    column->addStretch(1);
    m_buttons->addButton(button, itemId);
    // Only the U disk has an answer to unmounting, and in kItems it is also the only entry with
    // canUnmount set.
    connect(button, &SourceDiskButton::unmount, this, [this, itemId] {
        if (itemId == ItemUDisk) emit uDiskRemove();
    });
    m_items.append(item);
    return item;
}

// Null until ShowMenu has created the tile, which is how ShowMenu knows what is still to be made.
QWidget* SourceFileWidget::ItemWidget(int itemId) const {
    for (QWidget* item : m_items)
        if (item->property("itemId").toInt() == itemId) return item;
    return nullptr;
}

SourceDiskButton* SourceFileWidget::ItemButton(int itemId) const {
    return qobject_cast<SourceDiskButton*>(m_buttons->button(itemId));
}

bool SourceFileWidget::IsMenuShown() const { return m_container->CurrentWidget() == m_menuPage; }

// Lays out the menu from scratch and brings it to the front. With applyDisks false the three disk
// tiles keep the visibility they had, while the local and cast tiles follow the feature flag on
// each call. Without a DataCenter that flag counts as off.
void SourceFileWidget::ShowMenu(bool applyDisks) {
    // All tiles must exist before the lines below, which use ItemWidget's result without a null
    // check.
    for (const MenuItem& entry : kItems)
        if (!ItemWidget(entry.id)) CreateItem(entry.id, entry.group, entry.name, entry.textId, entry.canUnmount);
    AppManager* app = AppManager::DefaultManager();
    DataCenter* data = app ? app->GetDataCenter() : nullptr;
    if (applyDisks) {
        ItemWidget(ItemUDisk)->setProperty("needShow", data && data->GetUDisk().IsValid());
        ItemWidget(ItemHardDisk)->setProperty("needShow", data && data->GetHardDisk().IsValid());
        ItemWidget(ItemCloudDisk)->setProperty("needShow", data && data->GetCurrentCloudDisk().IsValid());
    }
    const bool fileSource = data && data->GetFeatureSupport().GetFileSource();
    ItemWidget(ItemLocal)->setProperty("needShow", fileSource);
    ItemWidget(ItemCastFiles)->setProperty("needShow", fileSource);

    QList<QWidget*> groups[2];
    for (QWidget* item : qAsConst(m_items)) {
        // A tile is taken out of both grids, whichever holds it; removing it from the other has no
        // effect. Hidden tiles thus leave no gap in the new layout.
        m_gridA->removeWidget(item);
        m_gridB->removeWidget(item);
        if (item->property("needShow").toBool()) {
            item->show();
            groups[item->property("groupId").toInt() == 0 ? 0 : 1].append(item);
        } else {
            item->hide();
        }
    }
    // Visible tiles fill two columns row by row: the fourth (n = 3) lands in row 1, column 1. With
    // the U disk hidden, the cloud disk moves from n = 2 (row 1, column 0) to n = 1 (row 0, column
    // 1).
    for (int g = 0; g < 2; ++g)
        for (int n = 0; n < groups[g].size(); ++n) Grid(g)->addWidget(groups[g].at(n), n / kColumns, n % kColumns);
    m_container->ShowWidget(m_menuPage);
}

// Returns to the menu without looking at the disks again.
void SourceFileWidget::OnShowDiskMenu() { ShowMenu(false); }

// Without a callback, or when it has no page for the item, the container stays as it is.
void SourceFileWidget::OnShowFileList(int index) {
    if (!m_callback) return;
    QWidget* page = m_callback->WidgetForMenuItem(index);
    if (!page) return;
    // The page already held is just shown again. A different one replaces it, so the container
    // holds at most one source page beside the menu.
    if (page != m_page) {
        if (m_page) {
            m_container->RemoveWidget(m_page);
            m_page->setParent(nullptr);
        }
        m_container->AddWidget(page);
        m_page = page;
    }
    m_container->ShowWidget(page);
}

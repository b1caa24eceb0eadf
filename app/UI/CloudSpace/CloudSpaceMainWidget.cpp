/*
 * Builds the cloud space window and turns menu choices into its clicked signal, without deciding
 * itself what the right side shows. A mouse click and a SelectMenu call end in the same signal
 * with the type and title of the menu row, so a listener needs one handler for both. Pages are put
 * into the right container from outside, and the badge, the usage figures and the mask over the
 * left column are set from there too.
 */
#include "CloudSpaceMainWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScroller>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "CloudSpaceMenuDelegate.h"
#include "CloudSpaceMenuModel.h"
#include "CloudSpaceUsageWidget.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

namespace {
constexpr int kIconStretch = 132;
constexpr int kTitleText = 1517;  // "Cloud space"
}  // namespace

CloudSpaceMainWidget::CloudSpaceMainWidget(QWidget* parent)
    : ModalBaseWidget(parent, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                  Qt::WindowCloseButtonHint) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("cloud_space_main_widget.qss")));
    setWindowTitle(kr::Text(kTitleText));
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_left = new QWidget(this);
    m_left->setFixedWidth(kLeftWidth);
    auto* stack = new QStackedLayout(m_left);
    stack->setContentsMargins(0, 0, 0, 0);
    // StackAll gives both widgets the full area of the column and lets them show together. With
    // the default mode the mask would replace the content instead of lying over it.
    stack->setStackingMode(QStackedLayout::StackAll);

    m_content = new QWidget(m_left);
    m_content->setObjectName(QStringLiteral("left-content-widget"));
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    auto* icon = new QWidget(m_content);
    icon->setObjectName(QStringLiteral("icon-widget"));
    icon->setAttribute(Qt::WA_StyledBackground, true);
    icon->setFixedHeight(kIconHeight);
    auto* iconLayout = new QVBoxLayout(icon);
    iconLayout->addStretch();
    auto* picture = new QLabel(icon);
    picture->setPixmap(QPixmap(QStringLiteral(":/cloud_space_tlmr_icon.png")));
    picture->setAlignment(Qt::AlignCenter);
    // The picture has the one stretch factor above zero, so it takes the free height of the 60
    // pixel strip and is centred in it.
    iconLayout->addWidget(picture, kIconStretch);
    iconLayout->addStretch();
    content->addWidget(icon);

    m_model = new CloudSpaceMenuModel(this);
    m_delegate = new CloudSpaceMenuDelegate(this);
    m_menu = new QListView(m_content);
    m_menu->setObjectName(QStringLiteral("menu-listview"));
    m_menu->setViewMode(QListView::ListMode);
    m_menu->setResizeMode(QListView::Adjust);
    m_menu->setMouseTracking(true);
    m_menu->setFlow(QListView::TopToBottom);
    m_menu->setSelectionMode(QAbstractItemView::SingleSelection);
    m_menu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_menu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_menu->setSpacing(0);
    m_menu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_menu->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_menu, QScroller::TouchGesture);
    m_menu->setItemDelegate(m_delegate);
    m_menu->setModel(m_model);
    connect(m_menu, &QListView::clicked, this, &CloudSpaceMainWidget::OnItemClicked);
    content->addWidget(m_menu);
    // m_content must exist by now, since UsageWidget() makes it the parent of the widget it
    // creates.
    content->addWidget(UsageWidget());

    // The mask lies over the content while shown, so that nothing of the left column takes input.
    m_mask = new QWidget(m_left);
    m_mask->setObjectName(QStringLiteral("left-model-widget"));
    m_mask->setAttribute(Qt::WA_StyledBackground, true);
    stack->addWidget(m_content);
    stack->addWidget(m_mask);
    // Making the mask current puts it on top of the content; it is then hidden, so the window
    // starts with a usable menu.
    stack->setCurrentWidget(m_mask);
    m_mask->hide();
    m_content->show();

    m_right = new KRContainer(this);
    m_right->setObjectName(QStringLiteral("right-container"));
    m_right->setAttribute(Qt::WA_StyledBackground, true);
    // Two pages side by side, each with its own margin.
    m_left->setProperty("page", true);
    m_right->setProperty("page", true);

    layout->addWidget(m_left);
    layout->addWidget(m_right);
    KRFrameLessWidget::setLayout(layout);
}

// Created on the first call, which the constructor makes; later calls return the same widget, so
// it is placed in the column once.
CloudSpaceUsageWidget* CloudSpaceMainWidget::UsageWidget() {
    if (!m_usage) {
        m_usage = new CloudSpaceUsageWidget(m_content);
        m_usage->setFixedHeight(kUsageHeight);
    }
    return m_usage;
}

void CloudSpaceMainWidget::OnItemClicked(const QModelIndex& index) {
    emit clicked(index.data(CloudSpaceMenuModel::kTypeRole).toInt(), index.data(Qt::DisplayRole).toString());
}

void CloudSpaceMainWidget::SelectMenu(CloudMenuItemType type) {
    const int row = m_model->RowOf(type);
    // A type that has no row in the menu changes nothing and sends no signal.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_menu->setCurrentIndex(index);
    // Setting the current index moves the highlight but does not make the list emit its own
    // clicked signal, so the choice is announced here.
    emit clicked(type, index.data(Qt::DisplayRole).toString());
}

// The count goes into the model under kBadgeRole, and the model's change notice makes the list
// repaint the row. A type without a row is ignored.
void CloudSpaceMainWidget::SetMenuBadge(CloudMenuItemType type, int count) {
    const int row = m_model->RowOf(type);
    if (row >= 0)
        m_model->item(row)->setData(count, CloudSpaceMenuModel::kBadgeRole);
}

void CloudSpaceMainWidget::SetMenuMaskVisible(bool visible) {
    m_mask->setVisible(visible);
    if (visible)
        m_mask->raise();
}

// Asks whether the mask was hidden explicitly. isVisible() would also be false while the window
// itself is not on screen, though the mask is switched on.
bool CloudSpaceMainWidget::IsMenuMaskVisible() const { return !m_mask->isHidden(); }

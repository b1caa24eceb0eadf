/*
 * Shows a title above a wrapping list of cards and turns clicks in that list into two signals,
 * each carrying the Device stored in the row. The delegate reports a card's menu button, the list
 * view reports a click on a row, and one mouse click can cause both. A flag shared by the two
 * handlers keeps such a click from also selecting the box. The model comes from outside through
 * SetModel.
 */
#include "DeviceListWidget.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

#include "DeviceItemDelegate.h"
#include "KRLocalization.h"
#include "LoginRoles.h"
#include "KRTheme.h"

DeviceListWidget::DeviceListWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("DeviceListWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 15, 12, 7);
    layout->setSpacing(5);

    m_title = new QLabel(KRLocalization::ShareInstance()->krString(350), this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setWeight(75);
    font.setPixelSize(14);
    m_title->setFont(font);
    m_title->setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel{color: @white;}")));
    layout->addWidget(m_title);

    m_listView = new QListView(this);
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setWrapping(true);
    m_listView->setFlow(QListView::LeftToRight);
    // Without tracking, move events arrive only while a mouse button is held, and a menu button
    // could not show its hovered state.
    m_listView->setMouseTracking(true);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->verticalScrollBar()->setSingleStep(20);
    m_listView->setSpacing(1);
    m_listView->setDragEnabled(false);
    m_listView->setMovement(QListView::Static);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setStyleSheet(QStringLiteral("QListView{background-color: transparent; border:none;}"));
    QScroller::grabGesture(m_listView->viewport(), QScroller::TouchGesture);
    m_delegate = new DeviceItemDelegate(m_listView);
    m_listView->setItemDelegate(m_delegate);
    layout->addWidget(m_listView);

    connect(m_delegate, &DeviceItemDelegate::menuClicked, this, &DeviceListWidget::OnMenuClicked);
    connect(m_listView, &QListView::clicked, this, &DeviceListWidget::OnClicked);
}

// QListView does not take ownership, so the caller must keep the model alive while it is shown.
void DeviceListWidget::SetModel(QAbstractItemModel* model) { m_listView->setModel(model); }

void DeviceListWidget::OnMenuClicked(const QModelIndex& index) {
    m_menuClicked = true;
    emit menuClicked(index.data(LoginRole::Data).value<Device>());
}

// Header rows (Kind 0) are ignored. The flag is cleared on whatever row is clicked, so one menu
// click swallows one row click at most.
void DeviceListWidget::OnClicked(const QModelIndex& index) {
    if (!m_menuClicked && index.data(LoginRole::Kind).toInt() == 1) {
        emit deviceClicked(index.data(LoginRole::Data).value<Device>());
    }
    m_menuClicked = false;
}

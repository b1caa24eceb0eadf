/*
 * Shows the app model as an icon grid inside a message box. Two paths lead to accept: the
 * confirming button, which only emits clearBackground, and a click on an app, which emits
 * selectApp and then closes the box. The m_choosing flag lets acceptIntercept tell them apart.
 */
#include "AppListWidget.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPointer>

#include "AppItemDelegate.h"
#include "KRLocalization.h"
#include "KRWidget.h"

namespace {
using kr::Text;

constexpr int kListSpacing = 10;
constexpr int kMinListWidth = 322;
constexpr int kMinListHeight = 210;
}  // namespace

AppListWidget::AppListWidget(QAbstractItemModel* model, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setTitle(Text(714));
    // Clearing the background is housekeeping: opening an app from the list is the dialog's main
    // action, so its confirming button takes the plain look rather than the accent.
    setSecondary(addButton(Text(726), QMessageBox::AcceptRole));
    addButton(Text(3), QMessageBox::RejectRole);

    auto* content = new KRWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(0);
    m_list = new QListView(content);
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSpacing(kListSpacing);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not own its delegate; having the list as parent gets it deleted.
    m_list->setItemDelegate(new AppItemDelegate(m_list));
    m_list->setStyleSheet(QStringLiteral("QListView{background-color: transparent; border:none;}"));
    m_list->setMinimumSize(kMinListWidth, kMinListHeight);
    m_list->setModel(model);
    row->addWidget(m_list);
    setWidget(content);

    connect(m_list, &QListView::clicked, this, &AppListWidget::OnListViewClicked);
}

// True lets the accept go through and close the box; false keeps it open after the background is
// cleared.
bool AppListWidget::acceptIntercept() {
    if (m_choosing) return true;
    emit clearBackground();
    return false;
}

void AppListWidget::OnListViewClicked(QModelIndex index) {
    if (!index.isValid()) return;
    // A slot connected to selectApp, or the closing itself, may delete this box, so members are
    // touched afterwards only if it still lives.
    QPointer<AppListWidget> self(this);
    // Stored before the signal, so SelectedApp() already matches inside the slots.
    m_selected = index.data(kAppInfoRole).value<AppInfo>();
    emit selectApp(m_selected);
    if (!self) return;
    // Raised only around accept(), so a later press of the confirming button clears the background
    // again.
    m_choosing = true;
    accept();
    if (self) m_choosing = false;
}

/*
 * Assembles the transfer page from a top bar, a download/upload switch, a body that shows either
 * the list or an empty page, and a bottom bar. Each part is made by its accessor on first use and
 * then reused, so the accessors can call each other in any order. User actions end in m_callback,
 * when one is set. A row click travels from the delegate's signal to a slot that copies the
 * record, then through the event queue to the callback. The checked tab decides which record type
 * the context menu handles.
 */
#include "CloudTransmitMainWidget.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "CloudBottomBarWidget.h"
#include "CloudTopBarWidget.h"
#include "CloudTransmitDelegate.h"
#include "CloudTransmitModel.h"
#include "CloudTransmitWidgetCallBack.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
using kr::Text;

// Runs the call after the current event (a delegate's click) is done: the controller may rebuild
// the model, which must not happen under the view's feet.
template <typename Call>
void Later(QObject* context, Call call) {
    // Qt drops the queued call if the context is destroyed first, so a lambda that captures the
    // page can't run after the page is gone.
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}
}  // namespace

CloudTransmitMainWidget::CloudTransmitMainWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopBar());
    layout->addWidget(SwitchWidget());
    layout->addWidget(Body());
    layout->addWidget(BottomBar());
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("cloud_transmit_widget.qss")));
    // The parts are set directly, since the page's own SetEditMode returns early on an unchanged
    // value and would also emit editModeChanged.
    TopBar()->SetEditMode(false);
    BottomBar()->hide();
    Delegate()->SetEditMode(false);
    TopBar()->SetTitle(Text(1598));
    // setChecked emits no clicked signal, so choosing the first tab doesn't call
    // SwitchTransmitType.
    DownloadButton()->setChecked(true);
    UploadButton()->setChecked(false);
}

CloudTopBarWidget* CloudTransmitMainWidget::TopBar() {
    if (!m_topBar) {
        // For this page type the bar offers no new folder or upload button, just select all in
        // edit mode.
        m_topBar = new CloudTopBarWidget(CloudMenu::kTransferList, this);
        m_topBar->setFixedHeight(kBarHeight);
        m_topBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(m_topBar, &CloudTopBarWidget::selectAllClicked, this, &CloudTransmitMainWidget::OnSelectAll);
    }
    return m_topBar;
}

QWidget* CloudTransmitMainWidget::SwitchWidget() {
    if (!m_switch) {
        m_switch = new QWidget(this);
        m_switch->setFixedHeight(kSwitchHeight);
        auto* outer = new QVBoxLayout(m_switch);
        outer->setContentsMargins(20, 2, 20, 2);
        auto* segment = new QWidget(m_switch);
        segment->setObjectName(QStringLiteral("segment-widget"));
        auto* inner = new QHBoxLayout(segment);
        inner->setSpacing(0);
        inner->setContentsMargins(3, 3, 3, 3);
        // TabButton creates the buttons as children of the page; adding them to this layout moves
        // them under the segment widget.
        inner->addWidget(DownloadButton());
        inner->addWidget(UploadButton());
        outer->addWidget(segment);
    }
    return m_switch;
}

QPushButton* CloudTransmitMainWidget::DownloadButton() {
    if (!m_download)
        m_download = TabButton(1636, QStringLiteral("download-btn"), &CloudTransmitMainWidget::OnDownloadClicked);
    return m_download;
}

QPushButton* CloudTransmitMainWidget::UploadButton() {
    if (!m_upload)
        m_upload = TabButton(1637, QStringLiteral("upload-btn"), &CloudTransmitMainWidget::OnUploadClicked);
    return m_upload;
}

// The two tabs aren't an exclusive group. Qt flips a checkable button on each click, so a click on
// the chosen tab would uncheck it; the slots therefore set both buttons again.
QPushButton* CloudTransmitMainWidget::TabButton(int textId, const QString& name, void (CloudTransmitMainWidget::*slot)()) {
    auto* button = new QPushButton(Text(textId), this);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

KRContainer* CloudTransmitMainWidget::Body() {
    if (!m_body) {
        m_body = new KRContainer(this);
        m_body->AddWidget(ListView());
        m_body->AddWidget(EmptyPage());
        // The empty page shows until ShowEmpty(false) is called.
        m_body->ShowWidget(EmptyPage());
    }
    return m_body;
}

CloudTransmitModel* CloudTransmitMainWidget::Model() {
    if (!m_model)
        m_model = new CloudTransmitModel(this);
    return m_model;
}

CloudTransmitDelegate* CloudTransmitMainWidget::Delegate() {
    if (!m_delegate) {
        m_delegate = new CloudTransmitDelegate(this);
        // Direct: the clicked row's record is taken while the index still names it (see the slots).
        connect(m_delegate, &CloudTransmitDelegate::foldClicked, this, &CloudTransmitMainWidget::OnFoldClicked);
        connect(m_delegate, &CloudTransmitDelegate::headOptClicked, this, &CloudTransmitMainWidget::OnHeadOptClicked);
        connect(m_delegate, &CloudTransmitDelegate::cellOptClicked, this, &CloudTransmitMainWidget::OnCellOptClicked);
    }
    return m_delegate;
}

QListView* CloudTransmitMainWidget::ListView() {
    if (!m_list) {
        m_list = new QListView(this);
        m_list->setObjectName(QStringLiteral("list-widget"));
        m_list->setContentsMargins(0, 0, 0, 0);
        m_list->setViewMode(QListView::ListMode);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setMouseTracking(true);
        // The view's own selection is off because the selected state comes from the model's
        // kSelectedRole, which the delegate paints.
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setSpacing(0);
        m_list->setDragEnabled(false);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setItemDelegate(Delegate());
        m_list->setModel(Model());
        // Makes the view emit customContextMenuRequested instead of handling the right click
        // itself.
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_list, &QListView::customContextMenuRequested, this, &CloudTransmitMainWidget::OnRightMenuRequested);
        // Dragging with a finger scrolls, which matters as both scroll bars are hidden. Mouse
        // presses aren't taken for scrolling, so clicks still reach the delegate.
        QScroller::grabGesture(m_list, QScroller::TouchGesture);
    }
    return m_list;
}

QWidget* CloudTransmitMainWidget::EmptyPage() {
    if (!m_empty) {
        m_empty = new QWidget(this);
        auto* layout = new QVBoxLayout(m_empty);
        layout->setSpacing(10);
        layout->addStretch();
        auto* icon = new QLabel(m_empty);
        icon->setPixmap(QPixmap(QStringLiteral(":/CloudSpace/cloud_icon_none_file.png")));
        icon->setAlignment(Qt::AlignCenter);
        layout->addWidget(icon);
        layout->addWidget(EmptyLabel());
        layout->addStretch();
    }
    return m_empty;
}

// The text given here is a placeholder: ShowEmpty puts in the one for the current tab.
QLabel* CloudTransmitMainWidget::EmptyLabel() {
    if (!m_emptyLabel) {
        m_emptyLabel = new QLabel(Text(1608), this);
        m_emptyLabel->setObjectName(QStringLiteral("empty-label"));
        m_emptyLabel->setFixedHeight(30);
        m_emptyLabel->setAlignment(Qt::AlignCenter);
    }
    return m_emptyLabel;
}

CloudBottomBarWidget* CloudTransmitMainWidget::BottomBar() {
    if (!m_bottomBar) {
        m_bottomBar = new CloudBottomBarWidget(this);
        m_bottomBar->setFixedHeight(kBarHeight);
        auto* shadow = new QGraphicsDropShadowEffect(m_bottomBar);
        shadow->setOffset(0, 0);
        shadow->setColor(KRTheme::Color("line"));
        shadow->setBlurRadius(4);
        m_bottomBar->setGraphicsEffect(shadow);
        // The mask must let through the two entries that OnBottomBarClicked handles, delete and
        // cancel.
        m_bottomBar->SetEnabledMask(kBottomMask);
        connect(m_bottomBar, &CloudBottomBarWidget::bottomMenuClicked, this, &CloudTransmitMainWidget::OnBottomBarClicked);
    }
    return m_bottomBar;
}

// Keeps the page, both bars and the delegate in the same mode. The delegate's setter doesn't
// repaint, so the viewport is updated here. The signal comes last, when the parts already agree,
// and the early return keeps a listener that sets the same mode from looping.
void CloudTransmitMainWidget::SetEditMode(bool edit) {
    if (edit == m_edit)
        return;
    m_edit = edit;
    TopBar()->SetEditMode(edit);
    BottomBar()->setVisible(edit);
    Delegate()->SetEditMode(edit);
    ListView()->viewport()->update();
    emit editModeChanged(edit);
}

// The text depends on the tab checked at the time of the call, so after a tab switch it is right
// only once this has run again.
void CloudTransmitMainWidget::ShowEmpty(bool empty) {
    if (empty) {
        EmptyLabel()->setText(Text(DownloadButton()->isChecked() ? 1629 : 1630));
        Body()->ShowWidget(EmptyPage());
    } else {
        Body()->ShowWidget(ListView());
    }
}

bool CloudTransmitMainWidget::IsShowingEmpty() const { return m_body->CurrentWidget() == m_empty; }

// The buttons are set before the callback because it gets no argument: code it reaches, such as
// ShowEmpty, reads the tab from the buttons. This also runs when the tab was already chosen.
void CloudTransmitMainWidget::OnDownloadClicked() {
    DownloadButton()->setChecked(true);
    UploadButton()->setChecked(false);
    if (m_callback)
        m_callback->SwitchTransmitType();
}

void CloudTransmitMainWidget::OnUploadClicked() {
    UploadButton()->setChecked(true);
    DownloadButton()->setChecked(false);
    if (m_callback)
        m_callback->SwitchTransmitType();
}

void CloudTransmitMainWidget::OnSelectAll(bool bChecked) {
    if (!m_callback)
        return;
    if (bChecked)
        m_callback->SelectAll();
    else
        m_callback->ClearSelection();
}

// Cancel clears the selection; it doesn't call SetEditMode here.
void CloudTransmitMainWidget::OnBottomBarClicked(int id) {
    if (!m_callback)
        return;
    if (id == CloudBottomBarWidget::kDelete)
        m_callback->DeleteSelected();
    else if (id == CloudBottomBarWidget::kCancel)
        m_callback->ClearSelection();
}

// The page owns the action and each new menu borrows it, so deleting a menu leaves it alive.
QAction* CloudTransmitMainWidget::DeleteAction() {
    if (!m_deleteAction) {
        m_deleteAction = new QAction(Text(1606), this);
        connect(m_deleteAction, &QAction::triggered, this, &CloudTransmitMainWidget::OnDeleteTriggered);
    }
    return m_deleteAction;
}

void CloudTransmitMainWidget::OnRightMenuRequested(const QPoint& pos) {
    const QModelIndex index = ListView()->indexAt(pos);
    if (!index.isValid() || index.data(CloudTransmitModel::kKindRole).toInt() == CloudTransmitModel::kHeaderRow)
        return;
    // The record is copied because popup() returns at once and the list may change while the menu
    // is open.
    const QVariant record = index.data(CloudTransmitModel::kRecordRole);
    if (DownloadButton()->isChecked())
        m_menuDownload = record.value<CloudDownloadModel>();
    else
        m_menuUpload = record.value<CloudUploadModel>();
    // Removes a menu that is still open. One that was closed deletes itself through
    // WA_DeleteOnClose, so m_menu must read null by then.
    delete m_menu;
    m_menu = new QMenu;
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->addAction(DeleteAction());
    // The position is relative to the viewport, not to the list's frame, so it is mapped from
    // there.
    m_menu->popup(ListView()->viewport()->mapToGlobal(pos));
}

// Uses the copy taken when the menu opened, so the row may have moved or vanished since.
void CloudTransmitMainWidget::OnDeleteTriggered() {
    if (!m_callback)
        return;
    if (DownloadButton()->isChecked())
        m_callback->DeleteDownload(m_menuDownload);
    else
        m_callback->DeleteUpload(m_menuUpload);
}

// The three click slots take the row's record now, while the index still names the clicked row:
// a push may rebuild the model before a queued call runs, and an index would then name another row.
void CloudTransmitMainWidget::OnFoldClicked(const QModelIndex& index) {
    const CloudTransmitDataModel group = index.data(CloudTransmitModel::kRecordRole).value<CloudTransmitDataModel>();
    // The group is captured by value, and m_callback is tested when the call runs, since it may
    // have changed after the click.
    Later(this, [this, group] {
        if (m_callback)
            m_callback->FoldGroup(group);
    });
}

void CloudTransmitMainWidget::OnHeadOptClicked(const QModelIndex& index) {
    const CloudTransmitDataModel group = index.data(CloudTransmitModel::kRecordRole).value<CloudTransmitDataModel>();
    Later(this, [this, group] {
        if (m_callback)
            m_callback->OperateGroup(group);
    });
}

void CloudTransmitMainWidget::OnCellOptClicked(const QModelIndex& index, bool upload) {
    const QVariant record = index.data(CloudTransmitModel::kRecordRole);
    // The delegate passes its upload mode along, which tells the type inside the variant. An
    // upload click just selects, in edit mode or not.
    if (upload) {
        const CloudUploadModel item = record.value<CloudUploadModel>();
        Later(this, [this, item] {
            if (m_callback)
                m_callback->SelectUpload(item);
        });
        return;
    }
    const CloudDownloadModel item = record.value<CloudDownloadModel>();
    // Whether the click selects or pauses is decided by what was shown when it was clicked.
    const bool select = m_edit || item.IsFinished();
    Later(this, [this, item, select] {
        if (!m_callback)
            return;
        if (select)
            m_callback->SelectDownload(item);
        else
            m_callback->PauseOrResumeDownload(item);
    });
}

/*
 * Runs the user's side of the cast list: it explains rows in tooltips, builds the context menu for
 * a row and asks before sweeping actions. A menu request goes through CreateRightMenu, where
 * PickRow must accept the point before m_currentItem is read. The chosen entry then emits a signal
 * carrying that item, and nothing is changed here directly. The delegate, the button and the
 * actions are made on first use and reused afterwards.
 */
#include "SourceCastWidget.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>

#include "AppManager.h"
#include "DataCenter.h"
#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "SourceCastDelegate.h"
#include "SourceBaseListView.h"
#include "SourceRoles.h"
#include "KRTheme.h"

namespace {
constexpr int kShareStateGuest = 2;
constexpr int kRemoteEditSurfaceId = 1000;
constexpr int kLessonTypeRemoteEdit = 1;
constexpr int kPinnedSubType = 1;  // a source the teacher pinned to the top
constexpr int kPinnedTip = 90782;  // ours

// Null when there is no AppManager, so callers test the result before using it.
DataCenter* Data() {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter() : nullptr;
}

// Rows of any other type get a menu without the close entry.
bool CanClose(int type) { return type == 1 || type == 2 || type == 3 || type == 16; }
}  // namespace

SourceCastWidget::SourceCastWidget(QWidget* parent) : SourceBaseWidget(parent) {
    // The pin on a pinned source's picture is explained with its name when the pointer rests on it.
    ShowFullTextAsToolTip(ListView(), [](const QModelIndex& index) {
        const SurfaceItem item = index.data(SourceRole::Surface).value<SurfaceItem>();
        if (item.GetSubType() != kPinnedSubType) return item.GetName();
        return item.GetName() + QLatin1Char('\n') + kr::Text(kPinnedTip);
    });
}

SourceBaseDelegate* SourceCastWidget::ItemDelegate() {
    if (!m_castDelegate) m_castDelegate = new SourceCastDelegate(this);
    return m_castDelegate;
}

QPushButton* SourceCastWidget::ClearButton() {
    if (!m_clearButton) {
        m_clearButton = new QPushButton(kr::Text(558), this);
        m_clearButton->setObjectName("clear-btn");
        KRTheme::SizeButton(m_clearButton, KRTheme::ButtonSize::Dialog);
        connect(m_clearButton, &QPushButton::clicked, this, [this] { OnClearClicked(); });
    }
    return m_clearButton;
}

// The member pointer comes in by reference, so the first call fills it and later menus reuse the
// same action. Connecting inside the test keeps it to one connection: otherwise the slot would run
// once more for every menu opened. The text is looked up only on that first call.
QAction* SourceCastWidget::Action(QAction*& action, int textId, void (SourceCastWidget::*slot)()) {
    if (!action) {
        action = new QAction(kr::Text(textId), this);
        connect(action, &QAction::triggered, this, slot);
    }
    return action;
}

QMenu* SourceCastWidget::CreateRightMenu(const QPoint& viewportPos) {
    DataCenter* data = Data();
    // No menu at all while the sub-screen edit status is set, or when there is no DataCenter to
    // ask.
    if (!data || data->GetSubScreenEditStatus()) return nullptr;
    if (!PickRow(viewportPos).isValid()) return nullptr;
    // Made without a parent, so whoever receives it has to delete it. The actions belong to the
    // widget and outlive the menu.
    auto* menu = new QMenu;
    if (m_currentItem.GetSubType() == 1) menu->addAction(Action(m_unTopAction, 545, &SourceCastWidget::OnUnTop));
    else menu->addAction(Action(m_topAction, 544, &SourceCastWidget::OnTop));
    menu->addAction(Action(m_renameAction, 548, &SourceCastWidget::OnRename));
    if (data->GetShareStatus().GetStatus() != kShareStateGuest && data->GetFeatureSupport().GetGroupSend())
        menu->addAction(Action(m_sendGroupAction, 552, &SourceCastWidget::OnSendGroup));
    if (CanClose(m_currentItem.GetType())) menu->addAction(Action(m_closeAction, 551, &SourceCastWidget::OnClose));
    if (m_currentItem.GetId() == kRemoteEditSurfaceId && data->GetHDKTLessonHeaderData().GetType() == kLessonTypeRemoteEdit)
        menu->addAction(Action(m_editRemoteAction, 1549, &SourceCastWidget::OnEditRemotePicture));
    return menu;
}

void SourceCastWidget::OnRightMenuRequested() {
    QMenu* menu = CreateRightMenu(CursorInViewport());
    if (!menu) return;
    // exec returns only when the menu has closed, so the chosen slot has normally run before the
    // delete.
    menu->exec(QCursor::pos());
    delete menu;
}

void SourceCastWidget::OnTop() { emit operate(RemoteSurfaceOperateManager::TYPE_TOP, m_currentItem); }

void SourceCastWidget::OnUnTop() { emit operate(RemoteSurfaceOperateManager::TYPE_UNTOP, m_currentItem); }

void SourceCastWidget::OnRename() { ShowRenameDialog(); }

void SourceCastWidget::OnSendGroup() {
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_MESSAGE, kr::Text(553), kr::Text(554));
    // Nothing is sent unless the user accepts the box.
    connect(box, &KRMessageBox::accepted, this, [this] {
        emit operate(RemoteSurfaceOperateManager::TYPE_SEND_GROUP, m_currentItem);
        ShowWarning(kr::Text(605));
    });
    box->open();
}

void SourceCastWidget::OnClose() { emit operate(RemoteSurfaceOperateManager::TYPE_CLOSE, m_currentItem); }

void SourceCastWidget::OnEditRemotePicture() { emit editRemotePicture(); }

void SourceCastWidget::OnClearClicked() {
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_MESSAGE, kr::Text(558), kr::Text(559));
    box->setDestructive();
    // Acceptance is passed straight on as the base class's clear signal; the controller decides
    // which sources that closes.
    connect(box, &KRMessageBox::accepted, this, &SourceBaseWidget::clear);
    box->open();
}

/*
 * Turns clicks, tooltips, right-clicks and popup choices on the group list into signals; it sends
 * no request itself. A choice from a row's menu carries that row's uuid, while a choice from the
 * popup comes back through the callback methods, which close the popup and pass an empty uuid.
 * Group commands of both kinds meet in SendCommand, which may ask for confirmation before it
 * emits. The delegate, button, popup and menu actions are made on first use and then kept.
 */
#include "SourceGroupWidget.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

#include "AppManager.h"
#include "DataCenter.h"
#include "GroupCtrlPopupWidget.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "SourceBaseListView.h"
#include "SourceGroupControl.h"
#include "SourceGroupDelegate.h"
#include "SourceRoles.h"
#include "KRTheme.h"

namespace {
constexpr int kRenameText = 548;
constexpr int kGroupOperateText = 556;
constexpr int kGroupOperateToast = 604;
constexpr int kRemoteEditText = 1549;
constexpr int kRemoteEditSurfaceId = 1000;
constexpr int kLessonTypeRemoteEdit = 1;
// The popup's area leaves this much of the window's right side free.
constexpr int kPopupAreaRightMargin = 50;
constexpr int kPopupBelow = 2;

// Null when there is no application manager, so callers test the result before use.
DataCenter* Data() {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter() : nullptr;
}
}  // namespace

SourceGroupWidget::SourceGroupWidget(QWidget* parent) : SourceBaseWidget(parent) {
    // The base's click handling goes through ours, which may swallow a broadcast click.
    disconnect(ListView(), &QAbstractItemView::clicked, this, nullptr);
    // The handler here passes the click on to the base's by a direct call. With the base's own
    // connection left in place, each click would be handled twice.
    connect(ListView(), &QAbstractItemView::clicked, this, &SourceGroupWidget::OnItemClicked);
    // Installed after the base's name tooltip, so asked first: the broadcast button says what it does.
    ListView()->viewport()->installEventFilter(this);
}

// Returning true ends the event here, so the base's name tooltip does not replace the button's. A
// tip of 0 (no row, or no button under the pointer) falls through to the base, as do all other
// events. The position is in viewport coordinates because the filter sits on the viewport, which
// is what indexAt and visualRect work with.
bool SourceGroupWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_delegate && watched == ListView()->viewport()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = ListView()->indexAt(help->pos());
        const int tip =
            index.isValid() ? m_delegate->ButtonTipAt(ListView()->visualRect(index), index, help->pos()) : 0;
        if (tip != 0) {
            QToolTip::showText(help->globalPos(), kr::Text(tip), ListView()->viewport());
            return true;
        }
    }
    return SourceBaseWidget::eventFilter(watched, event);
}

SourceBaseDelegate* SourceGroupWidget::ItemDelegate() {
    if (!m_delegate) {
        m_delegate = new SourceGroupDelegate(this);
        connect(m_delegate, &SourceGroupDelegate::shareClicked, this, [this](bool checked, const QString& uuid) {
            // Raised before the signal goes out and kept until the list's next click, which
            // OnItemClicked drops: a press on the button changes sharing without also counting as
            // a click on the row.
            m_swallowClick = true;
            emit shareClicked(checked, uuid);
        });
    }
    return m_delegate;
}

// Made without a place in the layout; the controller adds it below the list and decides when it is
// visible.
QPushButton* SourceGroupWidget::GroupCtrlButton() {
    if (!m_ctrlButton) {
        m_ctrlButton = new QPushButton(kr::Text(607), this);
        m_ctrlButton->setObjectName("clear-btn");
        KRTheme::SizeButton(m_ctrlButton, KRTheme::ButtonSize::Dialog);
        connect(m_ctrlButton, &QPushButton::clicked, this, &SourceGroupWidget::ShowGroupCtrlPopup);
    }
    return m_ctrlButton;
}

void SourceGroupWidget::OnItemClicked(QModelIndex index) {
    // The flag is good for one click: that one is dropped, the following one reaches the base
    // again.
    if (m_swallowClick) {
        m_swallowClick = false;
        return;
    }
    SourceBaseWidget::OnItemClicked(index);
}

// One action per text id, reused by every menu and owned by this widget. The reference into the
// hash stores a new action at once. Old connections to this widget must go first: otherwise an
// action used for group A and then for group B would send its command to both.
QAction* SourceGroupWidget::Action(int textId) {
    QAction*& action = m_actions[textId];
    if (!action) action = new QAction(kr::Text(textId), this);
    action->disconnect(this);
    return action;
}

// A title of 0 means the command needs no confirmation and is emitted at once. Otherwise it is
// emitted only when the box is accepted; id and uuid are captured by value, so picking another row
// meanwhile does not change the target.
void SourceGroupWidget::SendCommand(int id, const QString& uuid, int title, int message) {
    if (title == 0) {
        emit groupCtrlClicked(id, uuid);
        return;
    }
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_MESSAGE, kr::Text(title), kr::Text(message));
    connect(box, &KRMessageBox::accepted, this, [this, id, uuid] { emit groupCtrlClicked(id, uuid); });
    box->open();
}

QMenu* SourceGroupWidget::CreateRightMenu(const QPoint& viewportPos) {
    DataCenter* data = Data();
    if (!data || data->GetSubScreenEditStatus()) return nullptr;
    // The rest of the method reads m_currentItem, so the row has to be picked first.
    const QModelIndex index = PickRow(viewportPos);
    // Section headers carry no source: they get no menu.
    if (!index.isValid() || index.data(SourceRole::RowKind).toInt() == 0) return nullptr;
    const bool groupSend = data->GetFeatureSupport().GetGroupSend();
    // A group offers only the group commands, and no menu at all when it is offline or group
    // sending is unsupported. Any other source can at least be renamed.
    if (m_currentItem.GetType() == SourceGroupDelegate::kGroupType) {
        if (m_currentItem.isOffLine() || !groupSend) return nullptr;
        auto* menu = new QMenu;
        // Copied because the command may be sent much later, after its confirmation, when
        // m_currentItem can be another row.
        const QString uuid = m_currentItem.GetUUID();
        for (const GroupCommand& c : GroupCommands()) {
            QAction* action = Action(c.textId);
            connect(action, &QAction::triggered, this,
                    [this, c, uuid] { SendCommand(c.id, uuid, c.oneTitle, c.oneMessage); });
            menu->addAction(action);
        }
        return menu;
    }
    auto* menu = new QMenu;
    QAction* rename = Action(kRenameText);
    connect(rename, &QAction::triggered, this, [this] { ShowRenameDialog(); });
    menu->addAction(rename);
    if (groupSend) {
        QAction* operate9 = Action(kGroupOperateText);
        connect(operate9, &QAction::triggered, this, [this] {
            emit operate(RemoteSurfaceOperateManager::TYPE_GROUP_OPERATE, m_currentItem);
            // Shown on the click itself, without waiting for the answer to the operation.
            ShowWarning(kr::Text(kGroupOperateToast));
        });
        menu->addAction(operate9);
    }
    // Both must hold: the source with id 1000, and a current lesson of type 1.
    if (m_currentItem.GetId() == kRemoteEditSurfaceId && data->GetHDKTLessonHeaderData().GetType() == kLessonTypeRemoteEdit) {
        QAction* edit = Action(kRemoteEditText);
        connect(edit, &QAction::triggered, this, &SourceBaseWidget::editRemotePicture);
        menu->addAction(edit);
    }
    return menu;
}

void SourceGroupWidget::OnRightMenuRequested() {
    QMenu* menu = CreateRightMenu(CursorInViewport());
    if (!menu) return;
    menu->exec(QCursor::pos());
    // The menu was handed over by CreateRightMenu. Its actions have this widget as parent, so they
    // outlive it and serve the next menu.
    delete menu;
}

// Builds the popup on first use, whereas PopupWidget() returns null until then.
GroupCtrlPopupWidget* SourceGroupWidget::Popup() {
    if (!m_popup) {
        m_popup = new GroupCtrlPopupWidget(this);
        m_popup->SetCallback(this);
    }
    return m_popup;
}

void SourceGroupWidget::ShowGroupCtrlPopup() {
    QPushButton* button = GroupCtrlButton();
    // Button, area and popup are all measured in global coordinates, so they can be compared
    // directly.
    const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
    QWidget* host = nativeParentWidget() ? nativeParentWidget() : window();
    // A host 1280 wide gives the popup an area 1230 wide, starting at the host's left edge.
    const QRect area(host->mapToGlobal(QPoint(0, 0)), QSize(host->width() - kPopupAreaRightMargin, host->height()));
    GroupCtrlPopupWidget* popup = Popup();
    popup->Popup(anchor, area, kPopupBelow);
    // Raised over the button, the popup also clears the bar the button stands in, whose top lines
    // up with the window's bottom menu beside the panel.
    const int barTop = ListView()->mapToGlobal(QPoint(0, ListView()->height())).y();
    const QRect placed = popup->geometry();
    if (placed.bottom() < anchor.top() && placed.bottom() >= barTop - PopupWidget::kAnchorGap)
        popup->move(placed.left(), qMax(area.top(), barTop - PopupWidget::kAnchorGap - placed.height()));
}

// Uses the command's texts for all groups, where the row menu uses those for one. An unknown id
// only closes the popup.
void SourceGroupWidget::OnGroupCtrlClicked(int id) {
    Popup()->Dismiss();
    const GroupCommand* command = FindGroupCommand(id);
    if (command) SendCommand(id, QString(), command->allTitle, command->allMessage);
}

// Unlike the commands, a layout choice is never confirmed: it goes out at once for all groups.
void SourceGroupWidget::OnWindowLayoutClicked(int mode, int location) {
    Popup()->Dismiss();
    emit groupLayoutClicked(mode, location, QString());
    qDebug("window layout mode: %d location : %d", mode, location);
}

void SourceGroupWidget::OnVolumeClicked(int id) {
    Popup()->Dismiss();
    emit groupVolumeClicked(id, QString());
    qDebug("Volume Clicked: %d", id);
}

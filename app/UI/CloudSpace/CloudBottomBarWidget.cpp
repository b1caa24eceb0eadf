/*
 * Builds a centred row of action buttons for the cloud files and moves those that do not fit into
 * a "More" menu. One table drives creation, enabling, layout and menu, so its order is the order
 * on screen. SetEnabledMask decides what is enabled and why not, LayOutButtons decides on each
 * resize what stays in the row, and FillMoreMenu mirrors the hidden buttons. Menu entries click
 * their hidden button, so both ways end in bottomMenuClicked.
 */
#include "CloudBottomBarWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "OVManager.h"

namespace {
constexpr int kButtonHeight = 50;
constexpr int kButtonMinWidth = 60;
constexpr int kSpacing = 20;
constexpr int kMoreText = 1562;
// Ours: why an action is off, as its tool tip.
constexpr int kTipNoScreen = 92161;     // the box shows no cloud file on its screen
constexpr int kTipNotCastable = 92162;  // a folder or a file the box cannot open is ticked
constexpr int kTipSendBusy = 92163;     // the box's share state forbids sending
constexpr int kTipNoFolderDownload = 92164;
constexpr int kTipRenameOne = 92165;

// The id serves twice: as the button's id in the group and as the bit tested in the enabled mask,
// so each needs a bit of its own.
struct ButtonSpec {
    int id;
    const char* name;
    int text;
};
constexpr ButtonSpec kButtons[] = {
    {CloudBottomBarWidget::kToScreen, "to-screen-btn", 1600}, {CloudBottomBarWidget::kSendAny, "send-any-btn", 1601},
    {CloudBottomBarWidget::kSendAll, "send-all-btn", 1602},   {CloudBottomBarWidget::kDownload, "download-btn", 1603},
    {CloudBottomBarWidget::kMove, "move-btn", 1604},          {CloudBottomBarWidget::kRename, "rename-btn", 1605},
    {CloudBottomBarWidget::kDelete, "delete-btn", 1606},      {CloudBottomBarWidget::kCancel, "cancel-btn", 1607},
};
}  // namespace

CloudBottomBarWidget::CloudBottomBarWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("CloudBottomBarWidget"));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("cloud_bottom_bar_widget.qss")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addStretch();
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(KRLocalization::ShareInstance()->krString(spec.text), this);
        button->setObjectName(QLatin1String(spec.name));
        button->setFixedHeight(kButtonHeight);
        button->setMinimumWidth(kButtonMinWidth);
        layout->addWidget(button);
        m_group->addButton(button, spec.id);
    }
    // What does not fit in the width (English texts are long) is offered under "More".
    m_more = new QPushButton(KRLocalization::ShareInstance()->krString(kMoreText), this);
    m_more->setObjectName(QStringLiteral("more-btn"));
    m_more->setFixedHeight(kButtonHeight);
    m_more->setMinimumWidth(kButtonMinWidth);
    m_moreMenu = new QMenu(m_more);
    m_more->setMenu(m_moreMenu);
    m_moreMenu->setToolTipsVisible(true);  // an action that is off says why
    connect(m_moreMenu, &QMenu::aboutToShow, this, &CloudBottomBarWidget::FillMoreMenu);
    // "More" sits before "Cancel", which never goes under it: leaving selection stays one click away.
    layout->insertWidget(layout->indexOf(Button(kCancel)), m_more);
    m_more->hide();
    layout->addStretch();
    // Hidden buttons stay in the group, so a click passed on from the menu is reported here too.
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &CloudBottomBarWidget::bottomMenuClicked);
}

QPushButton* CloudBottomBarWidget::Button(int id) const { return qobject_cast<QPushButton*>(m_group->button(id)); }

// The mask holds what the ticked files allow; the box's state can only take away from it. That
// state is read just at this call, so a change in the box needs another call.
void CloudBottomBarWidget::SetEnabledMask(int mask) {
    DataCenter* center = OVManager::ShareInstance()->GetDataCenter();
    const bool toScreen = center->GetFeatureSupport().GetCloudFileToScreen();
    const bool canSend = center->GetShareStatus().GetStatus() != kShareStateBusy;
    for (const ButtonSpec& spec : kButtons) {
        const bool inMask = (mask & spec.id) != 0;
        bool enabled = inMask;
        if (spec.id == kToScreen)
            enabled = enabled && toScreen;
        else if (spec.id == kSendAny || spec.id == kSendAll)
            enabled = enabled && canSend;
        QAbstractButton* button = m_group->button(spec.id);
        button->setEnabled(enabled);
        const int tip = enabled ? 0 : OffReason(spec.id, inMask, toScreen);
        // An empty text clears the tip left from an earlier disabled state.
        button->setToolTip(tip ? KRLocalization::ShareInstance()->krString(tip) : QString());
    }
}

// Asked only for buttons that are off. The mask's reason goes before the box's: if casting fails
// on both, the tip is kTipNotCastable. A send button that is in the mask can only be off because
// the box is busy. Moving, deleting and cancelling have no tip.
int CloudBottomBarWidget::OffReason(int id, bool inMask, bool toScreen) {
    switch (id) {
    case kToScreen:
        return !inMask ? kTipNotCastable : !toScreen ? kTipNoScreen : 0;
    case kSendAny:
    case kSendAll:
        return !inMask ? kTipNotCastable : kTipSendBusy;
    case kDownload:
        return inMask ? 0 : kTipNoFolderDownload;
    case kRename:
        return inMask ? 0 : kTipRenameOne;
    default:
        return 0;
    }
}

void CloudBottomBarWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    LayOutButtons();
}

void CloudBottomBarWidget::LayOutButtons() {
    int total = 0;
    for (const ButtonSpec& spec : kButtons) total += m_group->button(spec.id)->sizeHint().width() + kSpacing;
    // The bar's layout has no margin of its own: the buttons that stay keep clear of the page margin
    // on both sides, where the stretches leave it.
    const int room = width() - 2 * KRTheme::PageMargin();
    const int cancel = Button(kCancel)->sizeHint().width() + kSpacing;
    // When the row is too wide, room for "More" and "Cancel" is set aside first. Say each of the
    // eight buttons and "More" takes 100 with spacing and the room is 600: the total is 800, used
    // starts at 200, four buttons bring it to 600, and the fifth, "move", goes to the menu with
    // those after it.
    int used = total <= room ? 0 : m_more->sizeHint().width() + kSpacing + cancel;
    bool overflow = false;
    for (const ButtonSpec& spec : kButtons) {
        if (spec.id == kCancel) continue;
        QAbstractButton* button = m_group->button(spec.id);
        const int needed = button->sizeHint().width() + kSpacing;
        // Once one button does not fit, the later ones go too, even narrower ones, so the menu
        // continues the row in order.
        overflow = overflow || (total > room && used + needed > room);
        button->setVisible(!overflow);
        if (!overflow) used += needed;
    }
    m_more->setVisible(overflow);
}

void CloudBottomBarWidget::FillMoreMenu() {
    // Refilled at each opening, so the entries carry the buttons' current state and tips.
    m_moreMenu->clear();
    for (const ButtonSpec& spec : kButtons) {
        QAbstractButton* button = m_group->button(spec.id);
        // isHidden asks whether the button itself was hidden; isVisible would also be false
        // whenever the bar is not on screen.
        if (!button->isHidden()) continue;
        QAction* action = m_moreMenu->addAction(button->text());
        action->setEnabled(button->isEnabled());
        action->setToolTip(button->toolTip());
        action->setObjectName(button->objectName());
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
    }
}

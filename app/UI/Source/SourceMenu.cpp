/*
 * Shows one page at a time beside a column of tabs and switches pages when a tab is checked or
 * SelectPage is called. The pages come from the callback and are only borrowed: they are taken out
 * again, not deleted, when another page or callback replaces them. Without a callback there are
 * neither tabs nor a page.
 */
#include "SourceMenu.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"

namespace {
// The page number doubles as the button's id in the group, so the order of the column is free: the
// file tab stands second although its page is 3.
struct Tab {
    int page;
    const char* name;
    int textId;
};
// In the order of the column.
const Tab kTabs[] = {{SourceMenu::PageCast, "cast-btn", 561},
                     {SourceMenu::PageFile, "file-btn", 564},
                     {SourceMenu::PageGroup, "group-btn", 562},
                     {SourceMenu::PageGroupGuest, "group-guest-btn", 563}};
constexpr int kTabSpacing = 16;
}  // namespace

SourceMenu::SourceMenu(QWidget* parent) : KRWidget(parent) {
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_container = new KRContainer(this);
    m_container->setObjectName("left-container");
    // The page shown now lays itself out in the width the panel has; its own wish or least width
    // must not widen or narrow the panel (see sizeHint).
    m_container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_container->setMinimumWidth(kPageMinimumWidth);
    m_tabColumn = new KRWidget(this);
    m_tabColumn->setObjectName("right-container");
    m_tabColumn->setFixedWidth(kTabColumnMargin + kTabWidth);
    m_tabLayout = new QVBoxLayout(m_tabColumn);
    m_tabLayout->setContentsMargins(kTabColumnMargin, 0, 0, 0);
    m_tabLayout->setSpacing(kTabSpacing);
    m_layout->addWidget(m_container, 1);
    m_layout->addWidget(m_tabColumn);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), this,
            &SourceMenu::OnButtonToggled);
}

// Dropping the callback unparents the current page, which would otherwise be deleted with the
// panel. The group is disconnected first, so that removing its buttons selects nothing.
SourceMenu::~SourceMenu() {
    disconnect();
    if (m_group) m_group->disconnect(this);
    SetCallback(nullptr);
}

void SourceMenu::BuildTabs() {
    m_tabLayout->addStretch();
    for (const Tab& tab : kTabs) {
        auto* button = new QPushButton(kr::Text(tab.textId), m_tabColumn);
        button->setObjectName(tab.name);
        button->setCheckable(true);
        button->setFixedSize(kTabWidth, kTabHeight);
        m_tabLayout->addWidget(button);
        m_group->addButton(button, tab.page);
    }
    m_tabLayout->addStretch();
}

// The width is 252 + 1 + 49 = 302 whichever page is shown; only the height follows the layout.
QSize SourceMenu::sizeHint() const {
    return QSize(kPageWidth + kTabColumnMargin + kTabWidth, KRWidget::sizeHint().height());
}

QPushButton* SourceMenu::TabButton(int index) const { return qobject_cast<QPushButton*>(m_group->button(index)); }

// Gives -1 while no tab is checked, for instance without a callback.
int SourceMenu::SelectedIndex() const { return m_group->checkedId(); }

// Setting the same callback again does nothing. A new one gets fresh tabs and starts on the cast
// page.
void SourceMenu::SetCallback(Callback* callback) {
    if (callback == m_callback) return;
    if (m_callback) {
        if (m_current) {
            m_container->RemoveWidget(m_current);
            m_current->setParent(nullptr);
            m_current->hide();
        }
        m_current = nullptr;
        // buttons() returns a copy of the list, so removing buttons inside the loop does not
        // disturb it.
        for (QAbstractButton* button : m_group->buttons()) {
            m_tabLayout->removeWidget(button);
            m_group->removeButton(button);
            delete button;
        }
        while (QLayoutItem* item = m_tabLayout->takeAt(0)) delete item;
    }
    m_callback = callback;
    if (m_callback) {
        BuildTabs();
        SelectPage(PageCast);
    }
}

void SourceMenu::SelectPage(int index) {
    if (!m_callback) return;
    QWidget* widget = m_callback->WidgetAt(index);
    // If the callback has no page for the index, or it is already shown, page and tab stay as they
    // are.
    if (!widget || widget == m_current) return;
    if (m_current) {
        m_container->RemoveWidget(m_current);
        m_current->setParent(nullptr);
        m_current->hide();
    }
    m_current = widget;
    m_container->AddWidget(widget);
    m_container->ShowWidget(widget);
    widget->show();
    // Checking the tab here must not select the page a second time.
    m_selecting = true;
    if (QAbstractButton* button = m_group->button(index)) button->setChecked(true);
    m_selecting = false;
}

void SourceMenu::OnButtonToggled(QAbstractButton* button, bool checked) {
    // Switching tabs in an exclusive group reports two toggles, one off and one on; only the one
    // switched on selects a page.
    if (checked && !m_selecting) SelectPage(m_group->id(button));
}

void SourceMenu::SetTabHidden(int index, bool hidden) {
    QAbstractButton* button = m_group->button(index);
    if (!button) return;
    // A tab never shown or hidden yet counts as neither.
    if (button->testAttribute(Qt::WA_WState_ExplicitShowHide) && button->isHidden() == hidden) return;
    // Moves to the cast page before the tab of the page shown disappears.
    if (hidden && button->isChecked()) SelectPage(PageCast);
    button->setHidden(hidden);
}

void SourceMenu::mousePressEvent(QMouseEvent* event) {
    KRWidget::mousePressEvent(event);
    // In a panel of 302 by 600 the corner covers x 241 to 300 and y 559 to 598. Presses elsewhere
    // do not reset the count, so the three need not follow each other directly.
    const QRect corner(rect().right() - kCornerWidth, rect().bottom() - kCornerHeight, kCornerWidth, kCornerHeight);
    if (!corner.contains(event->pos())) return;
    if (++m_cornerPresses >= kCornerPresses) {
        m_cornerPresses = 0;
        emit saveRequestJson();
    }
}

/*
 * Shows four window layouts as an exclusive two by two grid of buttons and reports choices through
 * btnClicked(id, location). There are two ways in: a click on a layout button arrives through the
 * button group, and a pick in the corner menu of the toolbar button arrives through its action
 * signal. SetChecked works in the other direction, putting a known state on the buttons without
 * emitting btnClicked. The side is stored in the toolbar button and is shared by both paths and by
 * the menu's check mark.
 */
#include "WindowLayoutWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCursor>
#include <QGridLayout>
#include <QMenu>
#include <QStyle>

#include "KRLocalization.h"

namespace {
constexpr int kMenuButtonSize = 20;
constexpr int kMenuButtonRightInset = 25;
constexpr int kMenuButtonTop = 6;
constexpr int kMenuOffsetX = 150;
constexpr int kGridSpacing = 10;
}  // namespace

WindowLayoutButton::WindowLayoutButton(QWidget* parent, bool hasMenu) : QPushButton(parent), m_hasMenu(hasMenu) {}

WindowLayoutButton::~WindowLayoutButton() = default;

// The corner button is made at the first resize, so MenuButton() returns null until then, and
// always does for a button without a menu. Later resizes only move it: at a width of 200 it sits
// at x = 175 and ends 5 pixels from the right edge.
void WindowLayoutButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    if (!m_hasMenu) return;
    if (!m_menuButton) {
        m_menuButton = new QPushButton(this);
        m_menuButton->setObjectName(QStringLiteral("window-menu-btn"));
        m_menuButton->setFixedSize(kMenuButtonSize, kMenuButtonSize);
        m_menuButton->setCheckable(true);
        m_menuButton->setChecked(true);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_menuButton->show();
        connect(m_menuButton, &QPushButton::clicked, this, [this] { ShowMenu(); });
    }
    m_menuButton->move(width() - kMenuButtonRightInset, kMenuButtonTop);
}

WindowLayoutToolBarBtn::WindowLayoutToolBarBtn(QWidget* parent) : WindowLayoutButton(parent, true) {}

WindowLayoutToolBarBtn::~WindowLayoutToolBarBtn() = default;

// Runs once, on first need. The actions belong to the group and the group to this button, so they
// outlive each menu that lists them. QActionGroup is exclusive by default, so checking one side
// unchecks the other.
void WindowLayoutToolBarBtn::CreateActions() {
    if (m_actions) return;
    m_actions = new QActionGroup(this);
    m_left = new QAction(kr::Text(517), m_actions);
    m_right = new QAction(kr::Text(518), m_actions);
    m_left->setCheckable(m_checkable);
    m_right->setCheckable(m_checkable);
    // The side is stored before the signal goes out, so a slot that calls Location() already sees
    // the new value.
    connect(m_left, &QAction::triggered, this, [this] {
        m_location = Left;
        emit action(Left);
    });
    connect(m_right, &QAction::triggered, this, [this] {
        m_location = Right;
        emit action(Right);
    });
}

QAction* WindowLayoutToolBarBtn::LeftAction() {
    CreateActions();
    return m_left;
}

QAction* WindowLayoutToolBarBtn::RightAction() {
    CreateActions();
    return m_right;
}

// Before the actions exist only the flag is kept; CreateActions applies it later.
void WindowLayoutToolBarBtn::SetActionsCheckable(bool checkable) {
    m_checkable = checkable;
    if (!m_actions) return;
    m_left->setCheckable(checkable);
    m_right->setCheckable(checkable);
}

QMenu* WindowLayoutToolBarBtn::BuildMenu() {
    CreateActions();
    // Location 2 ticks left; any other value, including the initial 0, ticks right. setChecked
    // does not emit triggered, so preparing the menu reports no choice.
    if (m_left->isCheckable()) {
        (m_location == Left ? m_left : m_right)->setChecked(true);
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_left);
    menu->addAction(m_right);
    return menu;
}

void WindowLayoutToolBarBtn::ShowMenu() {
    QMenu* menu = BuildMenu();
    // Blocks until the menu closes. With the cursor at x = 500 the menu opens at x = 350.
    menu->exec(QCursor::pos() - QPoint(kMenuOffsetX, 0));
    delete menu;
}

WindowLayoutWidget::WindowLayoutWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("WindowLayoutWidget"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kGridSpacing);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto plain = [this, grid](int id, int row, int column, int textId) {
        auto* button = new WindowLayoutButton(this);
        button->setObjectName(QStringLiteral("window-btn-%1").arg(id));
        button->setText(kr::Text(textId));
        button->setCheckable(true);
        m_group->addButton(button, id);
        grid->addWidget(button, row, column);
    };
    // The first argument is the group id that btnClicked reports, and it does not follow the grid
    // order: 2 and 1 are in the top row, 3 and 4 below.
    plain(2, 0, 0, 515);
    m_toolbar = new WindowLayoutToolBarBtn(this);
    m_toolbar->setObjectName(QStringLiteral("window-btn-toolbar-left"));
    m_toolbar->setText(kr::Text(516));
    m_toolbar->setCheckable(true);
    m_group->addButton(m_toolbar, 1);
    grid->addWidget(m_toolbar, 0, 1);
    plain(3, 1, 0, 519);
    plain(4, 1, 1, 520);

    // Only the toolbar button sends a side; the others send 0. The toolbar button also sends 0
    // until a side has been set or picked.
    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton* button) {
                const int id = m_group->id(button);
                emit btnClicked(id, button == m_toolbar ? m_toolbar->Location() : 0);
            });
    // A menu pick does not pass through the button group, so id 1 is given here: picking right
    // emits btnClicked(1, 1). The pick does not check the layout button; SetChecked does that.
    connect(m_toolbar, &WindowLayoutToolBarBtn::action, this, [this](int location) { emit btnClicked(1, location); });
}

WindowLayoutWidget::~WindowLayoutWidget() = default;

// An unknown layout id changes nothing. The location counts only for layout 1.
void WindowLayoutWidget::SetChecked(int layout, int location) {
    QAbstractButton* button = m_group->button(layout);
    if (!button) return;
    button->setChecked(true);
    if (layout != 1) return;
    m_toolbar->SetLocation(location);
    m_toolbar->setObjectName(location == WindowLayoutToolBarBtn::Left ? QStringLiteral("window-btn-toolbar-left")
                                                                      : QStringLiteral("window-btn-toolbar-right"));
    // Qt does not apply style sheet rules again when just the object name changes; unpolish and
    // polish make it match the new name.
    m_toolbar->style()->unpolish(m_toolbar);
    m_toolbar->style()->polish(m_toolbar);
}

void WindowLayoutWidget::SetExtraLayoutsVisible(bool visible) {
    m_group->button(3)->setVisible(visible);
    m_group->button(4)->setVisible(visible);
}

void WindowLayoutWidget::SetType(int type) {
    m_type = type;
    // Only type 1 has an effect here; other types leave the actions' setting as it is.
    if (type == 1) m_toolbar->SetActionsCheckable(false);
}

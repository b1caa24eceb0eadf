/*
 * Builds a popup of three tabs over three pages: command buttons, a window layout picker and
 * volume buttons. The constructor does the whole setup, and afterwards the signal connections do
 * the work. A tab click only switches the visible page, while a click inside a page is passed to
 * the callback with the id or the layout values it carries. Button ids come from the command and
 * volume tables, so those tables decide what the owner receives.
 */
#include "GroupCtrlPopupWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "GroupCtrlPopupWidgetCallback.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "SourceGroupControl.h"
#include "WindowLayoutWidget.h"

namespace {
constexpr int kWindowLayoutType = 1;

// Builds one column of buttons, centred vertically by the stretch above and below. Each pair is a
// button id and a text number. The page has no parent yet, so the caller has to hand it to a
// container.
QWidget* ButtonPage(QButtonGroup* group, const QList<std::pair<int, int>>& buttons, int spacing) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addStretch();
    for (const auto& b : buttons) {
        auto* button = new QPushButton(kr::Text(b.second), page);
        button->setObjectName("menu-item-btn");
        // The id must not be -1, since QButtonGroup then assigns one of its own and the click
        // would report that instead.
        group->addButton(button, b.first);
        layout->addWidget(button);
    }
    layout->addStretch();
    return page;
}
}  // namespace

GroupCtrlPopupWidget::GroupCtrlPopupWidget(QWidget* parent) : PopupWidget(parent) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("group_ctrl_menu.qss"));
    m_content = new QWidget;
    m_content->setObjectName("group-ctrl-menu");
    m_content->setFixedSize(kWidth, kHeight);
    GetContainer()->AddWidget(m_content);
    auto* layout = new QVBoxLayout(m_content);
    // With side margins of 30 the tabs and pages get 340 - 60 = 280 pixels of width.
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(20);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    tabRow->addStretch();
    m_tabs = new QButtonGroup(this);
    const int tabTexts[] = {607, 511, 526};
    // The Page value is used as index into tabTexts, as button id and as page number, so the
    // texts, the enum and the order of the AddWidget calls below must stay in step.
    for (int id = PageControl; id <= PageVolume; ++id) {
        auto* tab = new QPushButton(kr::Text(tabTexts[id]), m_content);
        tab->setObjectName("tab-btn");
        tab->setCheckable(true);
        tab->setChecked(id == PageControl);
        m_tabs->addButton(tab, id);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch();
    layout->addLayout(tabRow);

    m_tip = new QLabel(kr::Text(608), m_content);
    m_tip->setObjectName("group-ctrl-menu-tip");
    layout->addWidget(m_tip, 0, Qt::AlignHCenter);

    m_pages = new KRContainer(m_content);
    layout->addWidget(m_pages, 1);

    m_controls = new QButtonGroup(this);
    QList<std::pair<int, int>> commands;
    for (const GroupCommand& c : GroupCommands()) commands.append({c.id, c.textId});
    m_pages->AddWidget(ButtonPage(m_controls, commands, 5));
    // The role property gives the style sheet something to select this one button by; without a
    // remove command in the table nothing is marked.
    if (QAbstractButton* remove = m_controls->button(kGroupCommandRemove)) remove->setProperty("role", "destructive");

    m_layout = new WindowLayoutWidget;
    m_layout->SetType(kWindowLayoutType);
    m_pages->AddWidget(m_layout);

    m_volumes = new QButtonGroup(this);
    QList<std::pair<int, int>> volumes;
    for (const GroupVolume& v : GroupVolumes()) volumes.append({v.id, v.textId});
    m_pages->AddWidget(ButtonPage(m_volumes, volumes, 10));
    // Checking a tab in code emits no buttonClicked, so the first page has to be shown explicitly.
    m_pages->ShowWidget(PageControl);

    connect(m_tabs, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            [this](int id) { m_pages->ShowWidget(id); });
    connect(m_controls, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int id) {
        // The callback is read at click time, so it may be set or replaced after construction;
        // while it is null, clicks do nothing.
        if (m_callback) m_callback->OnGroupCtrlClicked(id);
    });
    connect(m_layout, &WindowLayoutWidget::btnClicked, this, [this](int mode, int location) {
        if (m_callback) m_callback->OnWindowLayoutClicked(mode, location);
    });
    connect(m_volumes, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int id) {
        if (m_callback) m_callback->OnVolumeClicked(id);
    });
}

/*
 * Lays out the settings window: a scrolling column of exclusive buttons beside a container holding
 * one page at a time. SetMenuCallback builds the column, and from then on checking a button, by
 * mouse or by code, asks the callback for the page at that position and swaps it in. Pages are
 * borrowed, so they are taken out and unparented before the window lets go of its callback.
 * Resizing puts the new size in the settings and starts a save timer, which is flushed on closing
 * and on destruction.
 */
#include "SettingsMenu.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "AppManager.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "LocalSettings.h"
#include "KRTheme.h"
#include "ScrollFade.h"
#include "SettingsSaveTimer.h"
#include "SettingsWindowSize.h"

namespace {
constexpr int kWindowTitle = 527;
constexpr int kMenuMargin = 10;
constexpr int kMenuSpacing = 2;
// %1 is the normal picture, %2 the checked one. Both are filled by a single arg call, which
// replaces both places of %1.
const char kButtonSheet[] =
    "QPushButton{background-image: url(%1);}"
    "QPushButton:hover, QPushButton:pressed, QPushButton:checked{background-image: url(%2)}"
    // An entry under the mouse keeps its own picture: only the chosen entry looks chosen.
    "QPushButton:hover:!checked:!pressed{background-image: url(%1)}";
}  // namespace

SettingsMenu::SettingsMenu(QWidget* parent)
    : BaseWidget(parent, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                             Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("settings-menu"));
    setWindowTitle(KRLocalization::ShareInstance()->krString(kWindowTitle));
    setWindowIcon(QIcon());
    setResizeEnable(false);

    auto* window = new QHBoxLayout;
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    // A short window still reaches every entry: the column scrolls rather than squeezing its buttons.
    auto* scroll = new QScrollArea(body());
    scroll->setObjectName(QStringLiteral("menu-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("menu-column"));
    column->setAttribute(Qt::WA_StyledBackground, true);
    m_menu = new QVBoxLayout(column);
    m_menu->setContentsMargins(kMenuMargin, kMenuMargin, kMenuMargin, kMenuMargin);
    m_menu->setSpacing(kMenuSpacing);
    scroll->setWidget(column);
    new ScrollFade(scroll, KRTheme::Color("surface-alt"));
    window->addWidget(scroll);
    m_pages = new KRContainer(body());
    m_pages->setObjectName(QStringLiteral("settings-pages"));
    window->addWidget(m_pages, 1);
    setLayout(window);

    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    // Connected before any button exists, so checking the first one in SetMenuCallback already
    // shows its page.
    connect(m_buttons, QOverload<int, bool>::of(&QButtonGroup::buttonToggled), this, &SettingsMenu::OnButtonToggled);
    m_sizeSaver = new SettingsSaveTimer(this);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("settings_menu.qss")));
}

// The order matters: without the disconnect, removing buttons could still ask for pages, and
// without the null callback the shown page would be deleted with the window although its
// controller owns it.
SettingsMenu::~SettingsMenu() {
    disconnect(m_buttons, nullptr, this, nullptr);
    SetMenuCallback(nullptr);
    m_sizeSaver->Flush();
}

// Setting the same callback again does nothing; another one first clears the old menu and gives
// back the shown page.
void SettingsMenu::SetMenuCallback(SettingsMenuCallback* callback) {
    if (callback == m_callback) return;
    if (m_callback) {
        TakeShownPage();
        for (QWidget* w : m_menuWidgets) {
            if (auto* button = qobject_cast<QPushButton*>(w)) m_buttons->removeButton(button);
            delete w;
        }
        // The stretch at the end has no widget, so the loop below takes it out; left behind, it
        // would push the next menu's buttons down.
        m_menuWidgets.clear();
        while (QLayoutItem* item = m_menu->takeAt(0)) delete item;
    }
    m_callback = callback;
    if (!m_callback) return;

    const SettingsMenuGroups groups = m_callback->MenuItems();
    for (int g = 0; g < groups.size(); ++g) {
        for (const SettingsMenuItem& item : groups.at(g)) {
            auto* button = new QPushButton(item.text, m_menu->parentWidget());
            button->setObjectName(QStringLiteral("menu-item"));
            button->setCheckable(true);
            button->setChecked(false);
            button->setStyleSheet(QString::fromLatin1(kButtonSheet).arg(item.normalImage, item.checkedImage));
            // The position doubles as the button's id, so OnButtonToggled can pass the id straight
            // to PageWidget.
            m_buttons->addButton(button, item.position);
            m_menu->addWidget(button);
            m_menuWidgets.append(button);
        }
        // A space goes between groups but not after the last: three groups get two spaces.
        if (g + 1 < groups.size()) {
            auto* space = new QLabel(m_menu->parentWidget());
            space->setObjectName(QStringLiteral("menu-space"));
            m_menu->addWidget(space);
            m_menuWidgets.append(space);
        }
    }
    m_menu->addStretch();
    // Checking the button already shows page 0 through OnButtonToggled; the direct call below then
    // finds the same page and returns.
    if (QAbstractButton* first = m_buttons->button(0)) first->setChecked(true);
    ShowPage(m_callback->PageWidget(0));
}

QPushButton* SettingsMenu::Button(int position) const {
    return qobject_cast<QPushButton*>(m_buttons->button(position));
}

QList<QPushButton*> SettingsMenu::Buttons() const {
    QList<QPushButton*> out;
    for (QWidget* w : m_menuWidgets)
        if (auto* button = qobject_cast<QPushButton*>(w)) out.append(button);
    return out;
}

int SettingsMenu::CheckedPosition() const { return m_buttons->checkedId(); }

// A change of entry toggles two buttons, the old one off and the new one on; only the second
// brings a page.
void SettingsMenu::OnButtonToggled(int id, bool checked) {
    if (!checked || !m_callback) return;
    ShowPage(m_callback->PageWidget(id));
}

// Unparenting hands the page back to its controller: as a child it would be deleted with the
// window. A page deleted elsewhere reads as null here and is skipped.
void SettingsMenu::TakeShownPage() {
    QWidget* page = m_shownPage;
    m_shownPage = nullptr;
    if (!page) return;
    m_pages->RemoveWidget(page);
    page->hide();
    page->setParent(nullptr);
}

// A null page leaves the container empty.
void SettingsMenu::ShowPage(QWidget* page) {
    if (page == m_shownPage) return;
    TakeShownPage();
    if (!page) return;
    m_shownPage = page;
    m_pages->AddWidget(page);
    m_pages->ShowWidget(page);
    page->show();
}

QSize SettingsMenu::sizeHint() const { return SettingsWindowSize(); }

void SettingsMenu::resizeEvent(QResizeEvent* event) {
    BaseWidget::resizeEvent(event);
    // An event without a real change must not start the save timer.
    if (event->size() == event->oldSize()) return;
    AppManager* manager = AppManager::DefaultManager();
    LocalSettings* settings = manager ? manager->GetSettings() : nullptr;
    if (!settings) return;
    settings->SetSettingWidgetSize(SettingsWindowSizeText(event->size()));
    settings->OnSettingWidgetSizeChanged();
    m_sizeSaver->Start();
}

void SettingsMenu::closeEvent(QCloseEvent* event) {
    // Closing may come before the timer has fired, so the pending size is written now.
    m_sizeSaver->Flush();
    BaseWidget::closeEvent(event);
}

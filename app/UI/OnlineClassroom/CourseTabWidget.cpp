/*
 * Builds a window of two tab buttons, a page container and a closing button, and switches between
 * pages it does not create itself. The pages come from the callback, which must be set after
 * construction before anything is shown in the container. The lesson's course mode, read in the
 * constructor, decides whether SetCallback shows the tabs with the online page or hides them and
 * shows the local page. Later tab clicks ask the callback for the page again and announce the
 * switch.
 */
#include "CourseTabWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "CourseTabWidgetCallback.h"
#include "DataCenter.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OVManager.h"
#include "KRTheme.h"

using kr::Text;

namespace {
constexpr int kLocalClassesOnly = 2;
constexpr int kBottomBarHeight = 60;
}  // namespace

CourseTabWidget::CourseTabWidget(QWidget* parent) : KRWidget(parent), m_parentWidget(parent) {
    m_main = new QVBoxLayout;
    m_main->setContentsMargins(29, 20, 29, 0);
    m_main->setSpacing(0);

    m_tabBar = new QHBoxLayout;
    m_tabBar->setContentsMargins(0, 0, 0, 0);
    m_tabBar->setSpacing(25);
    m_onlineTab = new QPushButton(Text(1422), this);
    m_onlineTab->setObjectName(QStringLiteral("tab-btn"));
    m_onlineTab->setCheckable(true);
    m_onlineTab->setChecked(true);
    m_localTab = new QPushButton(Text(1423), this);
    m_localTab->setObjectName(QStringLiteral("tab-btn"));
    m_localTab->setCheckable(true);
    m_tabBar->addStretch();
    m_tabBar->addWidget(m_onlineTab);
    m_tabBar->addWidget(m_localTab);
    m_tabBar->addStretch();

    m_container = new KRContainer(this);

    m_bottomBar = new QWidget(this);
    m_bottomBar->setFixedHeight(kBottomBarHeight);
    auto* bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(11, 11, 11, 11);
    bottom->setSpacing(20);
    m_bottomButton = new QPushButton(Text(1021), m_bottomBar);
    m_bottomButton->setObjectName(QStringLiteral("standard"));
    // The cards' buttons are the choices; closing is the quiet way out.
    m_bottomButton->setProperty("role", QStringLiteral("secondary"));
    KRTheme::SizeButton(m_bottomButton, KRTheme::ButtonSize::Dialog);
    bottom->addStretch();
    bottom->addWidget(m_bottomButton);
    bottom->addStretch();
    connect(m_bottomButton, &QPushButton::clicked, this, &QWidget::close);

    m_main->addLayout(m_tabBar);
    m_main->addSpacing(20);
    // The stretch of 1 gives the page all spare height; the bottom bar has a fixed height.
    m_main->addWidget(m_container, 1);
    m_main->addWidget(m_bottomBar);
    setLayout(m_main);

    setObjectName(QStringLiteral("CourseTabWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("classroom_tab_widget.qss")));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // The button ids are the Tab values, which OnTabClicked passes unchanged to the callback's
    // GetWidget, so the enum and the callback's indexes must stay in step.
    m_group->addButton(m_onlineTab, TAB_ONLINE);
    m_group->addButton(m_localTab, TAB_LOCAL);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &CourseTabWidget::OnTabClicked);
    // The mode is settled here, before SetCallback uses it, and is not read again.
    const int courseMode = OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData().GetCourseMode();
    m_tabMode = courseMode == kLocalClassesOnly ? MODE_LOCAL_ONLY : MODE_BOTH;
}

// The callback is kept but not owned, so it must stay valid while tabs can be clicked. Passing
// null leaves the present pages in place and makes tab clicks do nothing. Both pages are requested
// even in local-only mode. The first page is shown without emitting currentWidgetChanged, so
// whoever needs to load its data must do that separately.
void CourseTabWidget::SetCallback(CourseTabWidgetCallback* callback) {
    m_callback = callback;
    if (!m_callback) return;
    QWidget* online = m_callback->GetWidget(TAB_ONLINE);
    QWidget* local = m_callback->GetWidget(TAB_LOCAL);
    if (online) m_container->AddWidget(online);
    if (local) m_container->AddWidget(local);
    if (m_tabMode == MODE_LOCAL_ONLY) {
        m_onlineTab->hide();
        m_localTab->hide();
        if (local) m_container->ShowWidget(local);
    } else {
        m_onlineTab->show();
        m_localTab->show();
        if (online) m_container->ShowWidget(online);
    }
}

// Runs on user clicks only, including a click on the tab that is already checked, so
// currentWidgetChanged may repeat the same page. An id without a page changes nothing.
void CourseTabWidget::OnTabClicked(int id) {
    if (!m_callback) return;
    QWidget* page = m_callback->GetWidget(id);
    if (!page) return;
    m_container->ShowWidget(page);
    emit currentWidgetChanged(page);
}

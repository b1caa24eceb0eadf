#include "SettingsMenuController.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppManageSettingsWidgetController.h"
#include "CameraSettingsWidgetController.h"
#include "CastSettingsWidgetController.h"
#include "DisplaySettingsWidgetController.h"
#include "ExtendDisplaySettingsWidgetController.h"
#include "GroupSettingsWidgetController.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRWidget.h"

namespace {
constexpr int kMenuWidth = 200;
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;
}  // namespace

SettingsMenuController::SettingsMenuController(QObject* parent) : KRWidgetController(parent) {
    m_pageList = {
        {QString::fromLatin1(kCastPage), 114, [] { return static_cast<BaseSettingsWidgetController*>(new CastSettingsWidgetController); }, nullptr},
        {QString::fromLatin1(kAppsPage), 101, [] { return static_cast<BaseSettingsWidgetController*>(new AppManageSettingsWidgetController); }, nullptr},
        {QString::fromLatin1(kGroupsPage), 444, [] { return static_cast<BaseSettingsWidgetController*>(new GroupSettingsWidgetController); }, nullptr},
        {QString::fromLatin1(kCameraPage), 1290, [] { return static_cast<BaseSettingsWidgetController*>(new CameraSettingsWidgetController); }, nullptr},
        {QString::fromLatin1(kDisplayPage), 118, [] { return static_cast<BaseSettingsWidgetController*>(new DisplaySettingsWidgetController); }, nullptr},
        {QString::fromLatin1(kExtendPage), 89, [] { return static_cast<BaseSettingsWidgetController*>(new ExtendDisplaySettingsWidgetController); }, nullptr},
    };
}

SettingsMenuController::~SettingsMenuController() {
    // The pages go before the window that holds them.
    for (Entry& entry : m_pageList) {
        delete entry.controller;
        entry.controller = nullptr;
    }
}

QWidget* SettingsMenuController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* window = new KRWidget();
        window->setObjectName(QStringLiteral("settings-menu-widget"));
        auto* row = new QHBoxLayout(window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* menu = new QVBoxLayout;
        menu->setContentsMargins(10, 20, 10, 20);
        for (int i = 0; i < m_pageList.size(); ++i) {
            auto* button = new QPushButton(KRLocalization::ShareInstance()->krString(m_pageList.at(i).title), window);
            button->setObjectName(QStringLiteral("settings-menu-entry"));
            button->setCheckable(true);
            button->setAutoExclusive(true);
            button->setFixedWidth(kMenuWidth);
            connect(button, &QPushButton::clicked, this, [this, i] { ShowPage(i); });
            menu->addWidget(button);
            m_entries.append(button);
        }
        menu->addStretch();
        row->addLayout(menu);
        m_pages = new KRContainer(window);
        row->addWidget(m_pages, 1);
        window->resize(kWindowWidth, kWindowHeight);
        SetWidget(window);
    }
    return KRWidgetController::Widget();
}

void SettingsMenuController::ShowPage(int entry) {
    if (entry < 0 || entry >= m_pageList.size()) return;
    Widget();
    Entry& page = m_pageList[entry];
    if (!page.controller) {
        page.controller = page.create();
        m_pages->AddWidget(page.controller->Widget());
    }
    m_entries.at(entry)->setChecked(true);
    m_pages->ShowWidget(page.controller->Widget());
}

BaseSettingsWidgetController* SettingsMenuController::PageController(int entry) const {
    return entry >= 0 && entry < m_pageList.size() ? m_pageList.at(entry).controller : nullptr;
}

void SettingsMenuController::LoadAdminPasswordConfig(QString page) {
    m_page = page;
    qDebug() << "[SettingsMenuController::LoadAdminPasswordConfig]" << page;
    Show();
    for (int i = 0; i < m_pageList.size(); ++i) {
        if (m_pageList.at(i).name == page) ShowPage(i);
    }
}

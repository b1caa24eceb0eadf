/*
 * Passes a controller's notifications on to its page and gives derived controllers neutral
 * defaults: no data, refused changes, nothing done on show or hide. SetPage has to run first;
 * before that, or once the page is gone, the Notify calls reach no page.
 */
#include "BaseSettingsWidgetController.h"

#include <QDebug>

BaseSettingsWidgetController::BaseSettingsWidgetController() : KRWidgetController(nullptr) {}

// The QPointer is null when the page was already deleted elsewhere, so it is not deleted twice.
BaseSettingsWidgetController::~BaseSettingsWidgetController() { delete m_page.data(); }

QVariant BaseSettingsWidgetController::GetData(int) { return QVariant(); }

bool BaseSettingsWidgetController::ChangeData(int, QVariant) { return false; }

void BaseSettingsWidgetController::OnPageShown() {}

void BaseSettingsWidgetController::OnPageHidden() {}

void BaseSettingsWidgetController::SetPage(BaseSettingsWidget* page) {
    m_page = page;
    SetWidget(page);
}

void BaseSettingsWidgetController::NotifyDataChanged(int key, QVariant value) {
    if (m_page) m_page->UpdateItem(key, value);
}

void BaseSettingsWidgetController::NotifyChangeDataSucceed(int key, QVariant value) {
    qDebug("change data succeed");
    if (m_page) m_page->OnChangeDataSucceed(key, value);
}

void BaseSettingsWidgetController::NotifyChangeDataFailed(int key, QVariant value) {
    qDebug("change data failed :%d", key);
    if (m_page) m_page->OnChangeDataFailed(key, value);
}

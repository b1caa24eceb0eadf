#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "KRWidgetController.h"

// Base of every settings page controller: owns the page and forwards the box's answers to it.
class BaseSettingsWidgetController : public KRWidgetController, public BaseSettingsWidget::SettingsWidgetCallback {
    Q_OBJECT
public:
    BaseSettingsWidgetController();
    ~BaseSettingsWidgetController() override;

    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;
    void OnPageHidden() override;

    void NotifyDataChanged(int key, QVariant value);
    void NotifyChangeDataSucceed(int key, QVariant value);
    void NotifyChangeDataFailed(int key, QVariant value);

protected:
    // Derived Widget() implementations keep the page they create here.
    void SetPage(BaseSettingsWidget* page);
    BaseSettingsWidget* Page() const { return m_page; }

private:
    QPointer<BaseSettingsWidget> m_page;
};

#pragma once

#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

// The update page of one installed app; back() when its return button is clicked.
class ThirdAppUpdateWidgetController : public BaseSettingsWidgetController {
    Q_OBJECT
public:
    explicit ThirdAppUpdateWidgetController(const AppInfo& app);

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    void OnPageShown() override;

signals:
    void back();

private:
    AppInfo m_app;
};

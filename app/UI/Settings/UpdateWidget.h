#pragma once

#include "BaseSettingsWidget.h"

class QLabel;
class QPushButton;

// The update page of one installed app. First form: the app's name and a return button.
class UpdateWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    explicit UpdateWidget(SettingsWidgetCallback* callback);

    void UpdateItem(int key, QVariant value) override;
    QPushButton* ReturnButton() const { return m_return; }

signals:
    void returnButtonClicked();

private:
    QLabel* m_title = nullptr;
    QPushButton* m_return = nullptr;
};

#pragma once

#include "BaseSettingsWidget.h"

class QButtonGroup;
class WorkingModeButton;

// The working-mode dialog's page: one button per mode (switch only with an access point), each
// opening its port address, and route mode also the box's DHCP server.
class WorkingModeWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    WorkingModeWidget(SettingsWidgetCallback* callback, bool hasAccessPoint);

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;

    // The body with the description and the mode buttons (built once).
    QWidget* Body();
    QButtonGroup* Group();
    WorkingModeButton* Button(int mode) const;
    int CheckedMode() const;

public slots:
    void OnDHCPSet();
    void OnEthernetSet(int mode);

signals:
    // A mode button was checked or unchecked.
    void modeChosen();

private:
    bool m_hasAccessPoint = false;
    QWidget* m_body = nullptr;
    QButtonGroup* m_group = nullptr;
};

#pragma once

#include "KRMessageBox.h"

class KRInput;
class KRInputGroup;

// Asks for a network to add by name: its SSID, security (open, WEP, WPA) and password. OK
// closes the box; the opener reads the getters.
class AddWifiWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum Tag { TagSsid = 0, TagSecurity = 1, TagPassword = 2 };
    // The longest SSID a network can have.
    static constexpr int kMaxSsidLength = 32;

    explicit AddWifiWidget(QWidget* parent);

    QString GetSSID() const;
    int GetSecurity() const;
    QString GetPassword() const;
    KRInput* Input(int tag) const;

public slots:
    void UpdateAcceptButtonsStatus();

private:
    void OnSecurity(int index);

    KRInputGroup* m_group = nullptr;
};

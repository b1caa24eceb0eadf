#pragma once

#include "IpConfig.h"
#include "KRIpCalculator.h"
#include "KRMessageBox.h"
#include "Wifi.h"

class QButtonGroup;
class QFrame;
class QLabel;
class KRInput;
class KRInputGroup;

// Edits an IPv4 setting (DHCP or a manual address, mask, gateway, two DNS servers). Mode 0: the
// wired manual address; 1: a connected Wi-Fi's address; 2: joining a secured Wi-Fi (with its
// password); 3: a working mode's port address. OK with a manual address emits onApply and keeps
// the dialog open: its opener reads the values and deletes it.
class IpAddressSetWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum Mode { ModeWired = 0, ModeWifiInfo = 1, ModeWifiConnect = 2, ModePort = 3 };
    // Field tags (the inputs' user data).
    enum Tag { TagChoice = 0, TagIp = 1, TagMask = 2, TagGateway = 3, TagDns = 4, TagSparedDns = 5, TagPassword = 6 };
    // Delay of the re-centring after a choice change in mode 2.
    static constexpr int kRecentreDelayMs = 100;
    static constexpr int kMaxAddressLength = 15;
    static constexpr int kPasswordWidth = 220;  // the password field's least width

    IpAddressSetWidget(int mode, QWidget* parent);
    ~IpAddressSetWidget() override;

    void SetIpConfig(const IpConfig& config);
    void SetWifi(const Wifi& wifi);
    void GetIpAddressDetail(IpAddressDetail& detail, bool& dhcp);
    Wifi GetWifi() const { return m_wifi; }
    QString GetPassword() const;

    bool acceptIntercept() override;

    int Mode() const { return m_mode; }
    bool IsDHCPChosen() const { return m_dhcp; }
    // The input of a tag; null when the dialog has none.
    KRInput* Input(int tag) const;
    QButtonGroup* ChoiceGroup() const { return m_choice; }
    QLabel* PasswordInfo() const { return m_passwordInfo; }

    // The input that a result of KRIpCalculator::valid() blames, and what to say under it.
    static int FaultTag(int result, const KRIpCalculator& calculator);
    static QString FaultText(int result, int tag);

public slots:
    void UpdateAcceptButtonsStatus();

signals:
    void onApply();

private:
    KRInput* AddressInput(int tag, int titleId);
    void ShowDetail(const IpAddressDetail& detail, bool dhcp);
    void LoadCalculator();
    void OnAddressFocus(bool focused);
    void OnChoice(int id);
    void SetPlaceholders();
    void DropCachedSizes();
    void ShowFault(int result);
    QString Field(int tag) const;

    int m_mode = ModeWired;
    bool m_dhcp = false;
    bool m_edited = false;
    Wifi m_wifi;
    IpConfig m_config;
    KRIpCalculator m_calculator;
    KRInputGroup* m_group = nullptr;
    QButtonGroup* m_choice = nullptr;
    KRInput* m_choiceRow = nullptr;
    KRInput* m_password = nullptr;
    QLabel* m_passwordInfo = nullptr;
};

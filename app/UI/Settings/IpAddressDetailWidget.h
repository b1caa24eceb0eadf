#pragma once

#include "IpConfig.h"
#include "KRWidget.h"

class KRForm;
class QFrame;
class QPushButton;
class QVBoxLayout;

// The address in use of an IpConfig as read-only rows (address, mask, gateway, DNS servers), with
// a modify button under a line for a manual address.
class IpAddressDetailWidget : public KRWidget {
    Q_OBJECT
public:
    IpAddressDetailWidget();

    void SetIpConfig(const IpConfig& config);

    KRForm* DetailForm() const { return m_form; }
    QPushButton* ModifyButton() const { return m_modify; }
    // The DNS servers as the rows show them: the first, then two spaces and the second.
    static QString DnsText(const QStringList& servers);

signals:
    void modify();

private:
    IpConfig m_config;
    QVBoxLayout* m_layout = nullptr;
    KRForm* m_form = nullptr;
    QFrame* m_line = nullptr;
    QPushButton* m_modify = nullptr;
};

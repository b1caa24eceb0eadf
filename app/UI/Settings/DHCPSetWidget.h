#pragma once

#include "DHCPConfig.h"
#include "KRIpCalculator.h"
#include "KRMessageBox.h"

class QLabel;
class QSpinBox;
class KRInput;

// Edits the box's own DHCP server: its address, the subnet mask and the range of handed-out
// addresses as two last numbers. OK closes the dialog; the opener then reads GetDHCPConfig.
class DHCPSetWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum Tag { TagIp = 1, TagMask = 2 };
    static constexpr int kDefaultStart = 100;
    static constexpr int kDefaultEnd = 200;
    static constexpr int kRangeMin = 1;
    static constexpr int kRangeMax = 254;

    explicit DHCPSetWidget(QWidget* parent);
    ~DHCPSetWidget() override;

    void SetDHCPConfig(const DHCPConfig& config);
    DHCPConfig GetDHCPConfig();

    KRInput* Input(int tag) const;
    QLabel* PrefixLabel() const { return m_prefix; }
    QSpinBox* StartBox() const { return m_start; }
    QSpinBox* EndBox() const { return m_end; }
    // Why OK is disabled for the range; empty while the range is fine.
    QLabel* RangeError() const { return m_rangeError; }

public slots:
    void UpdateAcceptButtonsStatus();

private:
    KRInput* AddressInput(int tag, int titleId);
    void OnAddressFocus(bool focused);
    void Refresh();
    // The range's own fault text; empty when the range is fine.
    QString RangeFault() const;

    DHCPConfig m_config;
    KRIpCalculator m_calculator;
    QList<KRInput*> m_inputs;
    QLabel* m_prefix = nullptr;
    QSpinBox* m_start = nullptr;
    QSpinBox* m_end = nullptr;
    QLabel* m_rangeError = nullptr;
};

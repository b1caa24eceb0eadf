#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

#include "APConfig.h"
#include "APSupportConfig.h"
#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "KRMessageBox.h"

class GetNetworkAPSupportConfigManager;
class SetNetworkManager;

// The access-point dialog of the newer box: band, work mode, channel, bandwidth, name and naming
// mode, encryption, password and name broadcast. Only the combinations the box's capabilities
// allow are offered; every edit goes into one copy that Apply sends in one request.
class RouterSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // Settings keys of the page's rows (and their options).
    enum Key {
        kBand = 101, kBands = 102, kWorkMode = 103, kWorkModes = 104, kChannel = 105, kChannels = 106,
        kBandwidth = 107, kBandwidths = 108, kSsid = 109, kName = 110, kNameMode = 111, kNameModes = 112,
        kEncryption = 113, kEncryptions = 114, kPassword = 115, kBroadcast = 116, kBroadcastModes = 117,
        kCanHideName = 118, kApply = 119,
    };
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 355;
    // Band and channel changes rebuild the rows this much later.
    static constexpr int kRefreshDelayMs = 100;
    static constexpr int kMinPassword = 8;
    static constexpr int kMaxPassword = 64;

    RouterSettingsWidgetController(const APConfig& config, QWidget* parent);
    ~RouterSettingsWidgetController() override;

    QWidget* Widget() override;
    KRMessageBox* Dialog() const { return m_dialog; }
    void Open();
    void Apply();

    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    APConfig Edited() const { return m_edited; }
    APConfig Confirmed() const { return m_confirmed; }
    QList<int> Bandwidths() const { return m_bandwidths; }

    // A bandwidth mode ("HT40", "VHT80") as its code: 0 20 MHz, 1 40 MHz, 2 80 MHz, else -1.
    static int BandwidthCode(QString mode);
    static QString BandText(const QString& band);
    static QString BandwidthText(int code);
    static QString ChannelText(const QString& channel);
    static QString WorkModeText(const QString& mode);
    static QString EncryptionText(const QString& mode);

signals:
    void logoutFlag(int flag);

private:
    void SelectBand(const QString& band);
    void SelectChannel(const QString& channel);
    // After a work-mode change: the bandwidths again, the chosen one kept while it is allowed.
    void FilterBandwidths();
    QStringList Allowed() const;
    QString DefaultHtmode() const;
    static QList<int> Codes(const QStringList& allowed);
    void RefreshLater();

    APConfig m_confirmed;
    APConfig m_edited;
    APSupportConfig m_support;
    QStringList m_bands;
    QStringList m_workModes;
    QStringList m_channels;
    QList<int> m_bandwidths;
    const QList<int> m_nameModes{0, 1};
    QStringList m_encryptions;
    const QList<int> m_broadcastModes{1, 0};
    QPointer<QWidget> m_parent;
    QPointer<KRMessageBox> m_dialog;
    SetNetworkManager* m_change = nullptr;
    GetNetworkAPSupportConfigManager* m_capabilities = nullptr;
};

#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "KRMessageBox.h"
#include "LayoutShotSelectWidget.h"
#include "LayoutSnapshotItem.h"
#include "WallpaperWidgetController.h"

class ChangeHomeDefaultLayoutManager;
class ChangeNameManager;
class ChangeShowIpManager;
class ChangeShowNameLabelManager;
class GetNetworkManager;
class GetPersonalInfoManager;
class HelpControlSetManager;
class LayoutSnapshotOperateManager;
class LayoutSnapshotOperateNotifyManager;
class ShowQRCodeSetManager;

// The personal page: the box's name (asking first when its access point carries the name, then
// logging in again), wallpaper, home default layout, help control, QR code, the name labels and
// the IP address on the status bar, and this program's font size.
class PersonalSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // Ids of the chooser's fixed entries: the layouts 1 and 2 of the home screen.
    static constexpr int kFirstLayoutId = -2;
    static constexpr int kSecondLayoutId = -1;
    // No entry of the chooser (layout 3, or an unknown value).
    static constexpr int kNoEntry = -3;

    PersonalSettingsWidgetController();
    ~PersonalSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    QList<LayoutSnapshotItem> Snapshots() const { return m_snapshots; }
    LayoutShotSelectWidget* LayoutChooser() const { return m_chooser; }
    KRMessageBox* AccessPointWarning() const { return m_warning; }
    WallpaperWidgetController* WallpaperController() const { return m_wallpaper; }

public slots:
    void OnShowLayoutSelectView();

signals:
    void logout(bool standBy);

private:
    void OnLayoutItemSelected();
    void SendName();
    // The id of the chooser's entry for the current home layout, kNoEntry for none.
    int CurrentLayoutId() const;
    void TakeLabel(int type, bool on);
    // Key of the switch a change manager stands for, -1 for none.
    int SwitchKey(ApiManager* manager) const;

    // The switches: device, file and pen names, IP address, help control, QR code.
    bool m_deviceNames = false;
    bool m_fileNames = false;
    bool m_penNames = false;
    bool m_showIp = false;
    bool m_helpControl = false;
    bool m_qrCode = false;
    QString m_name;
    QString m_waitingName;
    bool m_logoutAfterRename = false;
    QString m_wallpaperId;
    QStringList m_wallpapers;
    int m_homeLayout = 0;
    bool m_homeLayoutIsSnapshot = false;
    QStringList m_layoutNames;
    QStringList m_fontSizeNames;
    QList<LayoutSnapshotItem> m_snapshots;

    GetPersonalInfoManager* m_infoManager = nullptr;
    ChangeNameManager* m_nameManager = nullptr;
    ChangeHomeDefaultLayoutManager* m_layoutManager = nullptr;
    GetNetworkManager* m_networkManager = nullptr;
    ChangeShowNameLabelManager* m_labelManager = nullptr;
    ChangeShowIpManager* m_ipManager = nullptr;
    HelpControlSetManager* m_helpManager = nullptr;
    ShowQRCodeSetManager* m_qrManager = nullptr;
    LayoutSnapshotOperateManager* m_operateManager = nullptr;
    LayoutSnapshotOperateNotifyManager* m_notifyManager = nullptr;

    QPointer<WallpaperWidgetController> m_wallpaper;
    QPointer<KRMessageBox> m_warning;
    QPointer<LayoutShotSelectWidget> m_chooser;
};

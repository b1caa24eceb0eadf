#pragma once

#include <QVariant>

// Settings keys of the network pages and their dialogs.
namespace network_key {
constexpr int kWired = 16;           // wired DHCP switch; the wired IpConfig
constexpr int kWorkingMode = 17;
constexpr int kWifiSwitch = 18;
constexpr int kWifiList = 19;
constexpr int kAddWifi = 20;
constexpr int kForgetWifi = 21;      // also the result of kCancelConnect
constexpr int kModifyWifi = 22;
constexpr int kConnectWifi = 23;
constexpr int kConnectedWifi = 24;
constexpr int kWifiState = 25;       // a pushed Wi-Fi state (success notifications only)
constexpr int kWifiMac = 26;
constexpr int kCancelConnect = 27;
constexpr int kAPConfig = 28;
constexpr int kLocalDhcp = 29;
constexpr int kWifiPage = 30;
constexpr int kStations = 31;
constexpr int kRouteConfig = 32;     // + working mode: 33 switch, 34 terminal
constexpr int kSwitchConfig = 33;
constexpr int kTerminalConfig = 34;
constexpr int kWiredLinked = 35;
}  // namespace network_key

// A record passed to ChangeData as a plain pointer (it only has to live during the call, the
// receiver copies it at once). Null for any other value.
template <typename T>
const T* RecordOf(const QVariant& value) {
    if (value.userType() != QMetaType::VoidStar) return nullptr;
    return static_cast<const T*>(value.value<void*>());
}

// The dialog pages of the network pages lie on the page's light surface.
constexpr const char* kNetworkDialogStyle = "QFrame#frameless-body {background:rgba(241,241,241,1);}";
// The network pages' own style sheet, read after the settings pages' one.
constexpr const char* kNetworkStyleSheet = "network_settings_widget.qss";

template <typename T>
QVariant PointerTo(T* record) {
    return QVariant::fromValue(static_cast<void*>(record));
}

#pragma once

// Wi-Fi states as the box reports them in Wifi::Status.
namespace wifi_status {
constexpr int kNotSaved = 0;   // in range, not saved on the box
constexpr int kConnected = 1;
constexpr int kSaved = 2;      // saved, not connected
constexpr int kConnecting = 3;
constexpr int kDisconnected = 4;
constexpr int kUnreachable = 5;
constexpr int kWrongPassword = 6;  // the last connection failed
}  // namespace wifi_status

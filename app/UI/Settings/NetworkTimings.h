#pragma once

// Intervals and time-outs of the network pages. The program keeps the defaults; tests shorten them
// through Current() before they open a page.
struct NetworkTimings {
    static constexpr int kWifiPollMs = 5000;          // Wi-Fi list refresh while Wi-Fi is on
    static constexpr int kConnectTimeoutMs = 20000;   // a network added by name must connect within it
    static constexpr int kStationPollMs = 5000;       // access-point station list refresh

    int wifiPollMs = kWifiPollMs;
    int connectTimeoutMs = kConnectTimeoutMs;
    int stationPollMs = kStationPollMs;

    static NetworkTimings& Current() {
        static NetworkTimings timings;
        return timings;
    }
};

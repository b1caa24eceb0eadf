/*
 * Maps states 1 to 6 onto consecutive text ids, so 3 gives 91103; a state outside them, kNotSaved
 * included, has no text.
 */
#include "WifiStatus.h"

#include "KRLocalization.h"
#include "Wifi.h"

namespace {
// Texts of the states 1 to 6.
constexpr int kFirstStatusText = 91101;
}  // namespace

QString Wifi::statusName() const {
    if (m_Status < wifi_status::kConnected || m_Status > wifi_status::kWrongPassword) return QString();
    return KRLocalization::ShareInstance()->krString(kFirstStatusText + m_Status - wifi_status::kConnected);
}

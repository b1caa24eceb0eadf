/*
 * Turns the stored "w,h" text into a size and back again. A text that does not hold two positive
 * whole numbers gives the default size, so the result has positive sides either way.
 */
#include "SettingsWindowSize.h"

#include <QStringList>

#include "AppManager.h"
#include "LocalSettings.h"

QSize SettingsWindowSize() {
    const QSize fallback(kSettingsWindowWidth, kSettingsWindowHeight);
    AppManager* manager = AppManager::DefaultManager();
    LocalSettings* settings = manager ? manager->GetSettings() : nullptr;
    if (!settings) return fallback;
    // "800, 600" gives 800 x 600 once the parts are trimmed; "800" has one part and "800,600,1"
    // has three, so both give the default.
    const QStringList parts = settings->GetSettingWidgetSize().split(QLatin1Char(','));
    if (parts.size() != 2) return fallback;
    bool okWidth = false;
    bool okHeight = false;
    const int width = parts.at(0).trimmed().toInt(&okWidth);
    const int height = parts.at(1).trimmed().toInt(&okHeight);
    // A size that is no size (",", "0,0", "-5,10") is as unreadable as "abc".
    if (!okWidth || !okHeight || width <= 0 || height <= 0) return fallback;
    return QSize(width, height);
}

QString SettingsWindowSizeText(const QSize& size) {
    return QStringLiteral("%1,%2").arg(size.width()).arg(size.height());
}

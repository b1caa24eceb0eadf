#pragma once

// Keys of the installed apps pages.
namespace AppSettingsKeys {
constexpr int kAppList = 97;      // the installed apps (QList<AppInfo>)
constexpr int kApp = 98;          // list: the app chosen (its position); detail: the app shown
constexpr int kUpdate = 74;       // open the app's update page
constexpr int kHasUpdate = 75;    // a newer version exists (bool)
constexpr int kClearData = 99;
constexpr int kClearCache = 100;
}  // namespace AppSettingsKeys

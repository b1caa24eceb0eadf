#pragma once

#include <QSize>
#include <QString>

// The settings window's size as stored in the local settings ("w,h"); 613 x 660 when there is none
// or it cannot be read.
constexpr int kSettingsWindowWidth = 613;
constexpr int kSettingsWindowHeight = 660;
QSize SettingsWindowSize();
// The stored form of a size.
QString SettingsWindowSizeText(const QSize& size);

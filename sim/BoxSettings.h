#pragma once

#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The settings behaviour of the simulated box: installed apps with their sizes, the lock of an app
// while its detail page is open, clearing an app's data or cache, and update checks.
//
// State keys: "apps" {AppInfoList: [...]}; "applocks" {package: bool}; "appupdates" {package: code
// answered to an update check (0 none, 1 newer version, other: unknown)}; "appclear" {AnswerRecord:
// bool, default true: a clear answers with the app's record}.
void InstallSettingsBehaviour(BoxSimulator* box);

// Size text as the box writes it ("12.50MB", "0.00KB").
QString BoxSizeText(qint64 bytes);

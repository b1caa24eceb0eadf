#pragma once

#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The settings behaviour of the simulated box: installed apps with their sizes, the lock of an app
// while its detail page is open, clearing an app's data or cache, and app upgrades.
//
// State keys: "apps" {AppInfoList: [...]}; "applocks" {package: bool}; "appupdates" {package: code
// answered to an update check (0 none, 1 newer version, other: unknown)}; "appclear" {AnswerRecord:
// bool, default true: a clear answers with the app's record}; "appversions" {package: {Version,
// Note}: the version a check with code 1 offers}; "appdownloads" {package: {Status, Size,
// DownloadedSize, Speed}}: the app downloads, pushed to the status subscribers at every step;
// "appdownloadcut" {package: fraction}: the next download fails there; "appdownloadstep" {Ms};
// "appinstall" {package: the code the completion push reports, default 0 (installed)}.
void InstallSettingsBehaviour(BoxSimulator* box);
// The quiz app's icon as the box sends it: by default a broken one (not a picture); drawn with
// fixed true.
void SetQuizIcon(BoxSimulator* box, bool fixed);

// Size text as the box writes it ("12.50MB", "0.00KB").
QString BoxSizeText(qint64 bytes);

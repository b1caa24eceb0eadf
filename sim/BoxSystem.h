#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The simulated box's own system: a clock of its own (never this machine's clock or zone), its
// language, model and versions, factory reset, restart and shut down, and upgrades of its system.
//
// State keys: "time" {AutoDateTime, AutoZone, UseHour24 (0 or 1), Date "yyyy-MM-dd", Time
// "hh:mm:ss", TimeZone {Id, Name}, TimeZones [...]}; "system" {ProductModel, SystemVersion,
// HardwareVersion, AutoDownload, CheckState}; "upgradedownload" {Status {Status, Size,
// DownloadedSize, Speed}} (pushed to the download-status subscribers at every step). The language
// lives in "personal" (BoxPersonal.h).
//
// A command (factory reset, restart, shut down) and an accepted install are answered first; then
// the box closes its connections and is away for the away time. A factory reset puts the clock,
// the language, the automatic download and the administrator password back to their defaults; an
// install comes back with the new version.
//
// An upgrade is a package file in the box's sandbox with the SHA-256 published when it was offered.
// The download copies it in steps; a finished copy whose sum differs from the published one is
// reported failed (status 4), never ready, and the install checks the copy's sum once more.
void InstallSystemBehaviour(BoxSimulator* box);

// Offers this version (newer than the system's, or the check finds nothing) with its note; the
// package is written into the sandbox and its sum published. False when it cannot be written.
bool OfferSystemUpgrade(BoxSimulator* box, const QString& version, const QString& note, const QByteArray& package);
// Takes the offer and any download of it back.
void WithdrawSystemUpgrade(BoxSimulator* box);
// Faults: the stored package changes after its sum was published; the next download stops at
// this fraction (0 to 1; a negative value: none) and fails; installs are refused; checks fail.
void SpoilSystemPackage(BoxSimulator* box);
void CutSystemDownloadAt(BoxSimulator* box, double fraction);
void RefuseSystemInstall(BoxSimulator* box, bool refuse);
void FailSystemChecks(BoxSimulator* box, bool fail);
// How long the box is away after a command or an install (-1: it stays, its connections too), and
// the time between two download steps.
void SetSystemAwayMs(BoxSimulator* box, int ms);
void SetSystemDownloadStepMs(BoxSimulator* box, int ms);
// The times the box went away since it was made, and whether it is away now.
int SystemRestarts(BoxSimulator* box);
bool SystemAway(BoxSimulator* box);
// The downloaded copy of the package (empty path before a download).
QString SystemDownloadPath(BoxSimulator* box);

// Defaults (a factory reset returns to them).
QJsonObject DefaultSystemTime();
QJsonObject DefaultSystemInfo();

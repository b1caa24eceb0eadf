#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BoxSimulator;

// The personal settings of the simulated box: its name, wallpaper (presets and an uploaded
// picture), home default layout, the help control, the QR code, the IP address on the status bar
// and the three name labels.
//
// GetPersonalInfo answers the parts whose flags are 1. Every change answers result 1 and the taken
// value, stores it ("personal" state, pushed) and, for a name label, sets the status field the
// live picture follows (ShowDeviceName, ShowFileName, WQLBShowName). Refusals: ChangeName -1 for
// an empty or too long name; ChangeHomeDefaultLayout kResultNoSnapshot for an unknown snapshot;
// ChangeWallpaper kResultBadPicture for data that is no PNG within bounds, kResultNoWallpaper for
// an unknown preset.
//
// Preset pictures are served by the file service under WallpaperImageLoaderTask::PresetPath(id);
// an uploaded wallpaper is kept as "wallpaper-custom.png" in the box's folder.
class BoxPersonal : public QObject {
    Q_OBJECT
public:
    static constexpr int kTaken = 1;
    static constexpr int kResultBadPicture = -103;
    static constexpr int kResultNoWallpaper = 2;
    static constexpr int kResultBadName = -1;
    // Ours: the largest uploaded picture the box takes.
    static constexpr int kMaxWallpaperSide = 4096;
    static constexpr int kMaxNameLength = 30;

    explicit BoxPersonal(BoxSimulator* box);
    static BoxPersonal* Of(BoxSimulator* box);

    QStringList Presets() const;
    // The file of the last uploaded wallpaper (empty before any).
    QString CustomWallpaperFile() const { return m_customFile; }

private:
    BoxSimulator* m_box;
    QTemporaryDir m_ownFolder;
    QString m_customFile;
};

void InstallPersonalBehaviour(BoxSimulator* box);
// A preset wallpaper's picture (PNG): the scene box_pictures::WallpaperScene(number).
QByteArray WallpaperPicture(int number, int width, int height);
// The name and the language part of the personal state: English, and the languages the box offers.
QJsonObject DefaultPersonal(const QString& name);

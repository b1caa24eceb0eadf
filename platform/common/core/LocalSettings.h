#pragma once

#include <QString>

#include "KRLocalSettings.h"
#include "common_export.h"

// One settings field: a Qt property with Get<Name>, Set<Name> and the notifier On<Name>Changed().
#define LOCAL_SETTING(Type, Name, Default)                          \
    Q_PROPERTY(Type Name READ Get##Name WRITE Set##Name)             \
public:                                                              \
    Type Get##Name() const { return m_##Name; }                      \
    void Set##Name(const Type& value) { m_##Name = value; }          \
    void On##Name##Changed() {}                                      \
private:                                                             \
    Type m_##Name = Default;

// The program's settings file (JSON, written atomically with mode 0600).
class COMMON_EXPORT LocalSettings : public KRLocalSettings {
    Q_OBJECT
    LOCAL_SETTING(bool, SingleInstance, true)
    LOCAL_SETTING(bool, AutoControl, false)
    LOCAL_SETTING(bool, AutoCast, false)
    LOCAL_SETTING(QString, AutoControlCastID, QString())
    LOCAL_SETTING(QString, LocalIP, QString())
    LOCAL_SETTING(QString, LoginWidgetSize, QString())
    LOCAL_SETTING(QString, HomeWidgetSize, QStringLiteral("912,640"))
    LOCAL_SETTING(QString, SettingWidgetSize, QString())
    LOCAL_SETTING(QString, Language, QString())
    LOCAL_SETTING(QString, CloudServerUrl, QString())
    LOCAL_SETTING(QString, ModeLessonStatisticsUrl, QString())
    LOCAL_SETTING(QString, ModePersonalCenterUrl, QString())
    LOCAL_SETTING(QString, ScreenshotDirectory, QString())
    LOCAL_SETTING(int, DiscoveryPort, 9075)
    LOCAL_SETTING(int, DeviceVanishTime, 3500)
    LOCAL_SETTING(int, HeartbeatInterval, 3000)
    LOCAL_SETTING(int, SilenceTimeout, 10000)
    LOCAL_SETTING(int, RequestTimeout, 15000)
    LOCAL_SETTING(int, ReLoginInterval, 2000)
    LOCAL_SETTING(int, ReLoginTimeout, 60000)
    // The saved cloud account of the automatic login; the password is kept sealed (SQLManager::SealText).
    LOCAL_SETTING(QString, AutoLoginAccount, QString())
    LOCAL_SETTING(QString, AutoLoginPassword, QString())
    LOCAL_SETTING(int, AutoLoginType, 0)
    LOCAL_SETTING(QString, AutoLoginEduId, QString())
    LOCAL_SETTING(bool, AutoLoginRemberFlag, false)
    // The cloud's web front (the forgot-password page); empty: none.
    LOCAL_SETTING(QString, ModeTallimerCloudFront, QString())
    // The cloud's web site for online courses, used when the box names none; empty: none.
    LOCAL_SETTING(QString, OLCRWebServerUrl, QString())
    // The cloud reachability check: how long one check may take, and how often it repeats while
    // the cloud login shows (ours).
    LOCAL_SETTING(int, CloudCheckTimeout, 10000)
    LOCAL_SETTING(int, CloudCheckInterval, 5000)
    // The program's font size (1 small to 3 large; 0 never chosen).
    LOCAL_SETTING(int, FontSizeType, 0)
public:
    // Folders, each ending in a separator: 0 log, 1 data, 2 screenshots, 3 crash dumps, 4 downloads, 5 cache.
    enum Directory { LogDirectory = 0, DataDirectory, ScreenshotDirectoryKind, DumpDirectory, DownloadDirectory, CacheDirectory };

    LocalSettings();

    // The settings file: $ORVANTA_SETTINGS_FILE, else "LocalSettings.json" in the data folder.
    static QString DefaultFilePath();
    // Loads the default file (missing is fine: defaults stay and Save("") creates it).
    bool LoadDefault();
    bool Save(QString path) override;

    // Folders other than the dump folder are created on first use.
    QString GetDirectiory(int n) const;
    static QString DataRoot();

private:
    QString m_defaultPath;
};

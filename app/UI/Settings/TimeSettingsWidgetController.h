#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTime>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

class TimeSettingsWidget;

// The date, time, time zone and language page. Each change request carries one field: the date,
// the time, the automatic switch and the 24-hour clock have a time-change request each, and the
// zone one of its own.
class TimeSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    TimeSettingsWidgetController();
    ~TimeSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    // The time-change request of a key, made with its one field flagged on first use.
    ChangeTimeManager* TimeManager(int key);
    int KeyOf(ApiManager* manager) const;
    void OnLoaded(int bit);
    void OnTimeChanged(int key, ChangeTimeManager* manager, const ChangeTimeResponse* answer);
    void OnLoadFailed(const QString& reason);
    TimeSettingsWidget* TimePage() const;

    bool m_autoDateTime = false;
    bool m_autoZone = false;
    bool m_use24Hour = false;
    QDate m_date;
    QTime m_time;
    TimeZone m_zone;
    QList<TimeZone> m_zones;
    QString m_language;
    QStringList m_languages;
    int m_loadedMask = 0;

    GetTimeInfoManager* m_timeInfoManager = nullptr;
    GetPersonalInfoManager* m_personalInfoManager = nullptr;
    QHash<int, ChangeTimeManager*> m_timeManagers;
    ChangeTimeZoneManager* m_zoneManager = nullptr;
    ChangeLanguageManager* m_languageManager = nullptr;
};

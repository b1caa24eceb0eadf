/*
 * Loads the date, time, zone and language values from the box, keeps them in members that GetData
 * hands to the page, and sends changes back. OnPageShown starts two loads, and the page is told to
 * rebuild only when both have succeeded, in either order. ChangeData checks a value and starts a
 * request for it. The new value reaches the members only once the box's answer accepts it, so
 * until then, and after a refusal, GetData returns the old one. KeyOf leads from an answering
 * request back to the key it was made for.
 */
#include "TimeSettingsWidgetController.h"

#include <QDebug>

#include "TimeSettingsWidget.h"

using W = TimeSettingsWidget;

namespace {
// Each load has a bit of its own, so that m_loadedMask can collect them: 1 | 2 = 3 means both are
// in.
constexpr int kLanguageLoaded = 1;
constexpr int kTimeLoaded = 2;
constexpr int kAllLoaded = kLanguageLoaded | kTimeLoaded;
// Results of one field of a change answer.
constexpr int kFieldTaken = 1;
// The box's result of a language change it took.
constexpr int kLanguageTaken = 1;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

QDate DateOf(const QString& text) { return QDate::fromString(text, kDateFormat); }
// Reads "14:05:30" as well as "14:05", which gets zero seconds. Text in neither form gives an
// invalid QTime.
QTime TimeOf(const QString& text) {
    QTime time = QTime::fromString(text, kTimeFormat);
    return time.isValid() ? time : QTime::fromString(text, QStringLiteral("hh:mm"));
}

// The result of the one field that a key's request carries.
int FieldResult(int key, const ChangeTimeResponse* a) {
    switch (key) {
        case W::kAutoDateTimeKey: return a->GetAutoDateTimeResult();
        case W::kDateKey: return a->GetDateResult();
        case W::kTimeKey: return a->GetTimeResult();
        case W::kHour24Key: return a->GetUseHour24Result();
        // 0 differs from kFieldTaken, so a key without a field counts as refused.
        default: return 0;
    }
}
}  // namespace

TimeSettingsWidgetController::TimeSettingsWidgetController() = default;

TimeSettingsWidgetController::~TimeSettingsWidgetController() {
    // Requests are made on first use, so these pointers may still be null, which delete allows.
    // The hash holds plain pointers and would not delete its requests by itself.
    delete m_timeInfoManager;
    delete m_personalInfoManager;
    qDeleteAll(m_timeManagers);
    delete m_zoneManager;
    delete m_languageManager;
}

QWidget* TimeSettingsWidgetController::Widget() {
    if (!Page()) SetPage(new TimeSettingsWidget(this));
    return Page();
}

// Null until Widget() has made the page. The cast holds because Widget() sets a
// TimeSettingsWidget.
TimeSettingsWidget* TimeSettingsWidgetController::TimePage() const { return static_cast<TimeSettingsWidget*>(Page()); }

QVariant TimeSettingsWidgetController::GetData(int key) {
    switch (key) {
        case W::kLanguageKey: return m_language;
        case W::kLanguagesKey: return m_languages;
        case W::kAutoDateTimeKey: return m_autoDateTime;
        case W::kAutoZoneKey: return m_autoZone;
        case W::kDateKey: return m_date;
        case W::kTimeKey: return m_time;
        case W::kHour24Key: return m_use24Hour;
        case W::kZoneKey: return m_zone.GetName();
        // The names keep the order of m_zones, because ChangeData takes the index of a name in
        // this list as an index into m_zones.
        case W::kZonesKey: {
            QStringList names;
            for (const TimeZone& zone : m_zones) names.append(zone.GetName());
            return names;
        }
        default: return QVariant();
    }
}

// A request for each key also lets KeyOf tell which change an answer belongs to while several are
// under way. The flag is set once and stays with the request.
ChangeTimeManager* TimeSettingsWidgetController::TimeManager(int key) {
    ChangeTimeManager* m = m_timeManagers.value(key);
    if (m) return m;
    m = new ChangeTimeManager;
    m->SetCallback(this);
    switch (key) {
        case W::kAutoDateTimeKey: m->SetAutoDateTimeFlag(1); break;
        case W::kDateKey: m->SetDateFlag(1); break;
        case W::kTimeKey: m->SetTimeFlag(1); break;
        case W::kHour24Key: m->SetUseHour24Flag(1); break;
        default: break;
    }
    m_timeManagers.insert(key, m);
    return m;
}

// True means that a request was started, not that the box took the value; the result follows in a
// notification. False means that nothing was sent and no notification will come, so the page must
// not wait for one.
bool TimeSettingsWidgetController::ChangeData(int key, QVariant value) {
    switch (key) {
        case W::kLanguageKey: {
            const QString language = value.toString();
            // Before the first load the list is empty, so no language is accepted.
            if (!m_languages.contains(language) || language == m_language) return false;
            if (!m_languageManager) {
                m_languageManager = new ChangeLanguageManager;
                m_languageManager->SetCallback(this);
            }
            m_languageManager->SetLanguage(language);
            // The value has to be in the request before LoadData sends it; the other keys keep the
            // same order.
            m_languageManager->OnLanguageChanged();
            m_languageManager->LoadData();
            return true;
        }
        case W::kAutoDateTimeKey: {
            const bool on = value.toBool();
            if (on == m_autoDateTime) return false;
            ChangeTimeManager* m = TimeManager(key);
            m->SetAutoDateTime(on);
            m->OnAutoDateTimeChanged();
            m->LoadData();
            return true;
        }
        case W::kDateKey: {
            const QDate date = value.toDate();
            // m_date is invalid until a load fills it, and any valid date counts as a change then.
            if (!date.isValid() || date == m_date) return false;
            ChangeTimeManager* m = TimeManager(key);
            m->SetDate(date.toString(kDateFormat));
            m->OnDateChanged();
            m->LoadData();
            return true;
        }
        case W::kTimeKey: {
            // With 14:05:30 kept, choosing 14:05:00 sends nothing, while 14:06:00 does. With no
            // valid time kept, any valid choice is sent.
            const QTime time = value.toTime();
            // Seconds are not shown, so they do not make a change.
            if (!time.isValid() || (m_time.isValid() && time.hour() == m_time.hour() && time.minute() == m_time.minute()))
                return false;
            ChangeTimeManager* m = TimeManager(key);
            // Without an AP mark the hours run from 0 to 23, so the box gets "15:05:00" whichever
            // clock the page shows.
            m->SetTime(time.toString(kTimeFormat));
            m->OnTimeChanged();
            m->LoadData();
            return true;
        }
        case W::kHour24Key: {
            const bool on = value.toBool();
            if (on == m_use24Hour) return false;
            ChangeTimeManager* m = TimeManager(key);
            m->SetUseHour24(on);
            m->OnUseHour24Changed();
            m->LoadData();
            return true;
        }
        case W::kZoneKey: {
            // The zone cannot be chosen by hand while the box sets it, nor before the list of
            // zones is loaded.
            if (m_autoZone || m_zones.isEmpty()) return false;
            bool ok = false;
            const int index = value.toInt(&ok);
            // ok tells a failed conversion from a real index 0. The range check also turns away
            // the -1 of a combo with nothing selected.
            if (!ok || index < 0 || index >= m_zones.size()) return false;
            const TimeZone& zone = m_zones.at(index);
            if (zone.GetName() == m_zone.GetName()) return false;
            if (!m_zoneManager) {
                m_zoneManager = new ChangeTimeZoneManager;
                m_zoneManager->SetCallback(this);
                m_zoneManager->SetZoneFlag(1);
            }
            m_zoneManager->SetZone(zone);
            m_zoneManager->OnZoneChanged();
            m_zoneManager->LoadData();
            return true;
        }
        default: return false;
    }
}

void TimeSettingsWidgetController::OnPageShown() {
    // If one load fails, the bit of the other stays behind. Clearing the mask keeps it from
    // counting toward this round.
    m_loadedMask = 0;
    if (!m_timeInfoManager) {
        m_timeInfoManager = new GetTimeInfoManager;
        m_timeInfoManager->SetCallback(this);
    }
    m_timeInfoManager->LoadData();
    if (!m_personalInfoManager) {
        m_personalInfoManager = new GetPersonalInfoManager;
        m_personalInfoManager->SetCallback(this);
    }
    m_personalInfoManager->SetLanguangeFlag(1);
    m_personalInfoManager->OnLanguangeFlagChanged();
    m_personalInfoManager->SetLanguangeListFlag(1);
    m_personalInfoManager->OnLanguangeListFlagChanged();
    m_personalInfoManager->LoadData();
}

void TimeSettingsWidgetController::OnLoaded(int bit) {
    m_loadedMask |= bit;
    // The first answer only leaves its bit: with the time loaded the mask is 2, and the page waits
    // for the language to make it 3.
    if (m_loadedMask != kAllLoaded) return;
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    m_loadedMask = 0;
}

void TimeSettingsWidgetController::OnLoadFailed(const QString& reason) {
    qWarning() << "[TimeSettingsWidgetController] load failed:" << reason;
    // The page may not have been made yet. The failed load sets no bit, so the page is not rebuilt
    // with half of the data.
    if (TimePage()) TimePage()->ShowFailure(reason);
}

int TimeSettingsWidgetController::KeyOf(ApiManager* manager) const {
    // Requests not made yet are null members, so a null manager would otherwise match one of them
    // and be taken for its key.
    if (!manager) return -1;
    if (manager == m_zoneManager) return W::kZoneKey;
    if (manager == m_languageManager) return W::kLanguageKey;
    for (auto it = m_timeManagers.cbegin(); it != m_timeManagers.cend(); ++it)
        if (static_cast<ApiManager*>(it.value()) == manager) return it.key();
    return -1;
}

void TimeSettingsWidgetController::OnTimeChanged(int key, ChangeTimeManager* m, const ChangeTimeResponse* a) {
    // The accepted value is read back from the request that sent it. Only the automatic switch
    // also takes values from the answer, as the box may have moved its clock.
    switch (key) {
        case W::kAutoDateTimeKey: {
            m_autoDateTime = m->GetAutoDateTime();
            // The box answers with the date and time it now keeps.
            const QDate date = DateOf(a->GetDate());
            const QTime time = TimeOf(a->GetTime());
            // An answer without a readable date or time leaves the old one in place.
            if (date.isValid()) m_date = date;
            if (time.isValid()) m_time = time;
            NotifyChangeDataSucceed(key, m_autoDateTime);
            break;
        }
        case W::kDateKey:
            m_date = DateOf(m->GetDate());
            NotifyChangeDataSucceed(key, m_date);
            break;
        case W::kTimeKey:
            m_time = TimeOf(m->GetTime());
            NotifyChangeDataSucceed(key, m_time);
            break;
        case W::kHour24Key:
            m_use24Hour = m->GetUseHour24();
            NotifyChangeDataSucceed(key, m_use24Hour);
            break;
        default:
            break;
    }
}

void TimeSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_timeInfoManager) {
        if (response->GetResult() != 0) {
            OnLoadFailed(response->GetMessage());
            return;
        }
        auto* a = static_cast<GetTimeResponse*>(response);
        m_autoDateTime = a->GetAutoDateTime() != 0;
        m_autoZone = a->GetAutoZone() != 0;
        m_use24Hour = a->GetUseHour24() != 0;
        m_date = DateOf(a->GetDate());
        m_time = TimeOf(a->GetTime());
        m_zone = a->GetTimeZone();
        m_zones = a->GetTimeZones();
        // The members must be filled before this call: it may notify the page at once, and the
        // page reads them through GetData.
        OnLoaded(kTimeLoaded);
        return;
    }
    if (manager == m_personalInfoManager) {
        if (response->GetResult() != 0) {
            OnLoadFailed(response->GetMessage());
            return;
        }
        auto* a = static_cast<GetPersonalInfoResponse*>(response);
        m_language = a->GetLanguage();
        m_languages = a->GetLanguages();
        OnLoaded(kLanguageLoaded);
        return;
    }
    const int key = KeyOf(manager);
    if (key == W::kLanguageKey) {
        // A language change succeeds with result 1, unlike the loads, which succeed with 0, and
        // the other changes, which need a result of 0 and a field result of 1.
        if (response->GetResult() != kLanguageTaken) {
            NotifyChangeDataFailed(key, response->GetMessage());
            return;
        }
        m_language = m_languageManager->GetLanguage();
        NotifyChangeDataSucceed(key, m_language);
        return;
    }
    if (key == W::kZoneKey) {
        auto* a = static_cast<ChangeTimeZoneResponse*>(response);
        // Any answer but a taken zone is a refusal.
        if (a->GetResult() != 0 || a->GetZoneResult() != kFieldTaken) {
            NotifyChangeDataFailed(key, a->GetReason());
            return;
        }
        m_zone = m_zoneManager->GetZone();
        NotifyChangeDataSucceed(key, m_zone.GetName());
        // A new zone can shift the date and time, so both loads run again and the page is rebuilt
        // when they are in.
        OnPageShown();
        return;
    }
    // Past this line the key comes from m_timeManagers, which is what makes the casts to the
    // time-change types below valid.
    if (key < 0) return;
    auto* a = static_cast<ChangeTimeResponse*>(response);
    // The request as a whole can succeed while its field is refused, so both results are checked.
    if (a->GetResult() != 0 || FieldResult(key, a) != kFieldTaken) {
        NotifyChangeDataFailed(key, a->GetReason());
        return;
    }
    OnTimeChanged(key, static_cast<ChangeTimeManager*>(manager), a);
}

void TimeSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A canceled request ends quietly, with neither a warning nor a notice to the page.
    if (response->isCanceled()) return;
    if (manager == m_timeInfoManager || manager == m_personalInfoManager) {
        OnLoadFailed(response->GetReason());
        return;
    }
    const int key = KeyOf(manager);
    // An unknown request has key -1 and is ignored.
    if (key >= 0) NotifyChangeDataFailed(key, response->GetReason());
}

/*
 * Holds the display values last reported by the box and translates between them and the page's
 * texts and option indexes. OnPageShown loads everything with one reusable request, whose answer
 * replaces all fields and makes the page rebuild. ChangeData sends a single setting through a
 * request object kept for its key. The fields stay untouched until the answer accepts the change;
 * TakeChange then copies the value from the request and notifies the page.
 */
#include "DisplaySettingsWidgetController.h"

#include "DataCenter.h"
#include "DisplaySettingsWidget.h"
#include "KRLocalization.h"
#include "OVManager.h"

namespace {
using W = DisplaySettingsWidget;

using kr::Text;

// The box keeps its power policy in seconds; the page shows whole minutes.
constexpr int kSecondsPerMinute = 60;
// The box's power policy value for "never".
constexpr int kPowerNever = 0;
// An option value the box lists without a meaning of its own.
constexpr int kPowerNone = -1;

DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

// Keeps the order and length of the list, because ChangeData uses the page's option index to look
// up the same list.
QStringList Names(const QList<Resolution>& list) {
    QStringList names;
    for (const Resolution& r : list) names.append(r.DisplayName());
    return names;
}

// Flag and value of each changeable key on the change request.
void SetFlag(DisplaySetManager* m, int key) {
    // Called once per request object, so each object carries the flag of its own key and no other.
    switch (key) {
        case W::kResolution1Key: m->SetResolution1Flag(1); m->OnResolution1FlagChanged(); break;
        case W::kResolution2Key: m->SetResolution2Flag(1); m->OnResolution2FlagChanged(); break;
        case W::kPowerPolicyKey: m->SetPowerPolicyFlag(1); m->OnPowerPolicyFlagChanged(); break;
        case W::kInput1StatusKey: m->SetInput1StatusFlag(1); m->OnInput1StatusFlagChanged(); break;
        case W::kInput2StatusKey: m->SetInput2StatusFlag(1); m->OnInput2StatusFlagChanged(); break;
        case W::kOutput2EnableKey: m->SetOutput2EnableFlag(1); m->OnOutput2EnableFlagChanged(); break;
        case W::kOutput2TypeKey: m->SetOutput2TypeFlag(1); m->OnOutput2TypeFlagChanged(); break;
        default: break;
    }
}

// Whether the answer took the setting of this key.
bool Taken(const DisplaySetResponse* a, int key) {
    // Two levels must agree: the whole call needs result 0 and error code 0, and the key's own
    // result must be 1. A call that succeeds with a power policy result of 0 still counts as
    // refused.
    if (a->GetResult() != 0 || a->GetErrorCode() != 0) return false;
    switch (key) {
        case W::kResolution1Key: return a->GetResolution1Result() == 1;
        case W::kResolution2Key: return a->GetResolution2Result() == 1;
        case W::kPowerPolicyKey: return a->GetPowerPolicyResult() == 1;
        case W::kInput1StatusKey: return a->GetInput1StatusResult() == 1;
        case W::kInput2StatusKey: return a->GetInput2StatusResult() == 1;
        case W::kOutput2EnableKey: return a->GetOutput2EnableResult() == 1;
        case W::kOutput2TypeKey: return a->GetOutput2TypeResult() == 1;
        default: return false;
    }
}

QString PowerText(int seconds, int textId) {
    // The empty text still takes its place in the option list, so later options keep their index.
    if (seconds == kPowerNone) return QString();
    if (seconds == kPowerNever) return Text(76);
    // Whole minutes, rounded down: 300 seconds gives 5, and 90 gives 1.
    return Text(textId).arg(seconds / kSecondsPerMinute);
}
}  // namespace

DisplaySettingsWidgetController::DisplaySettingsWidgetController() = default;

DisplaySettingsWidgetController::~DisplaySettingsWidgetController() {
    // The controller owns the load request and every change request it created.
    delete m_infoManager;
    qDeleteAll(m_setManagers);
}

QWidget* DisplaySettingsWidgetController::Widget() {
    // The page is made on the first call and reused afterwards.
    if (!Page()) SetPage(new DisplaySettingsWidget(this));
    return Page();
}

QString DisplaySettingsWidgetController::StatusName(int status) {
    // The three states use consecutive text ids, 78 to 80, so state 1 reads text 79. Other values
    // give an empty text.
    if (status < 0 || status > 2) return QString();
    return Text(78 + status);
}

QString DisplaySettingsWidgetController::OutputTypeName(int type) {
    // Types 0 to 2 map to texts 81 to 83 in the same way.
    if (type < 0 || type > 2) return QString();
    return Text(81 + type);
}

// Combo keys return display text and option keys return lists of such text; the page finds the
// selected option by matching the two, so both sides need the same wording.
QVariant DisplaySettingsWidgetController::GetData(int key) {
    switch (key) {
        case W::kResolution1Key: return m_resolution1.DisplayName();
        case W::kResolution1OptionsKey: return Names(m_resolutions1);
        case W::kResolution2Key: return m_resolution2.DisplayName();
        case W::kResolution2OptionsKey: return Names(m_resolutions2);
        case W::kPowerPolicyKey:
            // The current policy reads "after n minutes"; only an option of -1 is left empty.
            return m_powerPolicy == kPowerNever ? Text(76) : Text(142).arg(m_powerPolicy / kSecondsPerMinute);
        case W::kPowerPolicyOptionsKey: {
            QStringList options;
            // Options use text 77 where the current policy uses 142, so the current policy need
            // not match an option.
            for (int seconds : m_powerPolicies) options.append(PowerText(seconds, 77));
            return options;
        }
        case W::kInput1StatusKey: return StatusName(m_input1Status);
        case W::kInput2StatusKey: return StatusName(m_input2Status);
        case W::kInputStatusOptionsKey: {
            QStringList options;
            for (int s : m_inputStatuses) options.append(StatusName(s));
            return options;
        }
        case W::kOutput2EnableKey: return m_output2Enable;
        case W::kOutput2TypeKey: return OutputTypeName(m_output2Type);
        case W::kOutput2TypeOptionsKey: {
            QStringList options;
            for (int t : m_outputTypes) options.append(OutputTypeName(t));
            return options;
        }
        default: return BaseSettingsWidgetController::GetData(key);
    }
}

// Creates the request for a key on first use and keeps it, because KeyOf later recognises an
// answer by this very object. TakeChange also reads the accepted value back from it, so the object
// must still hold what was sent.
DisplaySetManager* DisplaySettingsWidgetController::SetManager(int key) {
    DisplaySetManager* m = m_setManagers.value(key);
    if (!m) {
        m = new DisplaySetManager;
        m->SetCallback(this);
        SetFlag(m, key);
        m_setManagers.insert(key, m);
    }
    return m;
}

// The value is an option index, except for the output switch, where it is the new state. Returns
// true only when a request was sent.
bool DisplaySettingsWidgetController::ChangeData(int key, QVariant value) {
    const int index = value.toInt();
    // An index outside the list leaves differs false, so -1, or 3 in a list of three, ends in
    // returning false without a request.
    auto chosenResolution = [index](const QList<Resolution>& list, const Resolution& current, bool* differs) {
        if (index < 0 || index >= list.size()) return Resolution();
        *differs = !(list.at(index) == current);
        return list.at(index);
    };
    // With policies 0, 300 and 600 and a current value of 300, index 2 sends 600, while index 1
    // sends nothing.
    auto chosenInt = [index](const QList<int>& list, int current, bool* differs) {
        if (index < 0 || index >= list.size()) return 0;
        *differs = list.at(index) != current;
        return list.at(index);
    };
    bool differs = false;
    switch (key) {
        case W::kResolution1Key:
        case W::kResolution2Key: {
            const bool first = key == W::kResolution1Key;
            // Both outputs use the same resolution field of the request; the flag set by
            // SetManager tells which output is meant.
            const Resolution r = chosenResolution(first ? m_resolutions1 : m_resolutions2,
                                                  first ? m_resolution1 : m_resolution2, &differs);
            if (!differs) return false;
            DisplaySetManager* m = SetManager(key);
            m->SetResolution(r);
            m->OnResolutionChanged();
            m->LoadData();
            return true;
        }
        case W::kPowerPolicyKey: {
            const int v = chosenInt(m_powerPolicies, m_powerPolicy, &differs);
            if (!differs) return false;
            DisplaySetManager* m = SetManager(key);
            m->SetPowerPolicy(v);
            m->OnPowerPolicyChanged();
            m->LoadData();
            return true;
        }
        case W::kInput1StatusKey:
        case W::kInput2StatusKey: {
            // As with the resolutions, the two inputs share one status field and differ by flag,
            // but they also share one list of options.
            const int current = key == W::kInput1StatusKey ? m_input1Status : m_input2Status;
            const int v = chosenInt(m_inputStatuses, current, &differs);
            if (!differs) return false;
            DisplaySetManager* m = SetManager(key);
            m->SetInputStatus(v);
            m->OnInputStatusChanged();
            m->LoadData();
            return true;
        }
        case W::kOutput2EnableKey: {
            const bool on = value.toBool();
            // Compares states directly, as a switch has no option list.
            if (on == m_output2Enable) return false;
            DisplaySetManager* m = SetManager(key);
            m->SetOutput2Enable(on);
            m->OnOutput2EnableChanged();
            m->LoadData();
            return true;
        }
        case W::kOutput2TypeKey: {
            const int v = chosenInt(m_outputTypes, m_output2Type, &differs);
            if (!differs) return false;
            DisplaySetManager* m = SetManager(key);
            m->SetOutput2Type(v);
            m->OnOutput2TypeChanged();
            m->LoadData();
            return true;
        }
        default: return false;
    }
}

void DisplaySettingsWidgetController::OnPageShown() {
    // The request is set up once; later visits only repeat the load with the same flags.
    if (!m_infoManager) {
        m_infoManager = new GetDisplayInfoManager;
        m_infoManager->SetCallback(this);
        m_infoManager->SetResolutionFlag(1);
        m_infoManager->OnResolutionFlagChanged();
        m_infoManager->SetResolutionListFlag(1);
        m_infoManager->OnResolutionListFlagChanged();
        m_infoManager->SetPowerPloicyFlag(1);
        m_infoManager->OnPowerPloicyFlagChanged();
        m_infoManager->SetPowerPolicyListFlag(1);
        m_infoManager->OnPowerPolicyListFlagChanged();
        // Asked once: the page keeps to what the box had when it was first shown.
        if (W::HasSecondOutput()) {
            m_infoManager->SetHDMIInputStatusFlag(1);
            m_infoManager->OnHDMIInputStatusFlagChanged();
            m_infoManager->SetHDMI2OutputEnableFlag(1);
            m_infoManager->OnHDMI2OutputEnableFlagChanged();
            m_infoManager->SetHDMI2OutputTypeFlag(1);
            m_infoManager->OnHDMI2OutputTypeFlagChanged();
            m_infoManager->SetResolution2Flag(1);
            m_infoManager->OnResolution2FlagChanged();
            m_infoManager->SetResolution2ListFlag(1);
            m_infoManager->OnResolution2ListFlagChanged();
        }
    }
    // Runs on every showing, so the page is refreshed from the box each time it is opened.
    m_infoManager->LoadData();
}

// Stores an accepted setting. The field must be written before the notification, since the page
// reads GetData while handling it.
void DisplaySettingsWidgetController::TakeChange(int key, DisplaySetManager* m) {
    QVariant shown;
    switch (key) {
        case W::kResolution1Key:
            m_resolution1 = m->GetResolution();
            shown = m_resolution1.DisplayName();
            break;
        case W::kResolution2Key:
            m_resolution2 = m->GetResolution();
            shown = m_resolution2.DisplayName();
            break;
        case W::kPowerPolicyKey:
            m_powerPolicy = m->GetPowerPolicy();
            // Passed on in seconds; the page fetches the readable text itself.
            shown = m_powerPolicy;
            break;
        case W::kInput1StatusKey:
            m_input1Status = m->GetInputStatus();
            shown = m_input1Status;
            break;
        case W::kInput2StatusKey:
            m_input2Status = m->GetInputStatus();
            shown = m_input2Status;
            break;
        case W::kOutput2EnableKey: {
            m_output2Enable = m->GetOutput2Enable();
            // Works on a local copy and hands it back, so that the data center gets the new enable
            // state together with the unchanged mode.
            HDMIStatus status = Center()->GetHDMI2Status();
            status.SetEnable(m_output2Enable);
            status.OnEnableChanged();
            Center()->UpdateHDMI2Status(status);
            shown = m_output2Enable;
            break;
        }
        case W::kOutput2TypeKey: {
            m_output2Type = m->GetOutput2Type();
            // The reverse of the case above: only the mode is replaced and the enable state is
            // kept.
            HDMIStatus status = Center()->GetHDMI2Status();
            status.SetMode(m_output2Type);
            status.OnModeChanged();
            Center()->UpdateHDMI2Status(status);
            shown = m_output2Type;
            break;
        }
        default: return;
    }
    NotifyChangeDataSucceed(key, shown);
}

void DisplaySettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The manager's identity decides which response type the cast may assume, so this test has to
    // come before any cast.
    if (manager == m_infoManager) {
        auto* a = static_cast<GetDisplayInfoResponse*>(response);
        m_resolution1 = a->GetResolution();
        m_resolutions1 = a->GetResolutionList();
        m_powerPolicy = a->GetPowerPolicy();
        m_powerPolicies = a->GetPowerPolicies();
        // Only 1 counts as on; any other number is taken as off.
        m_output2Enable = a->GetHDMI2OutputEnable() == 1;
        m_output2Type = a->GetHDMI2OutputType();
        m_input1Status = a->GetInput1Status();
        m_input2Status = a->GetInput2Status();
        m_resolution2 = a->GetResolution2();
        m_resolutions2 = a->GetResolution2List();
        // Sent after all fields are filled, because the page rebuilds its forms from GetData.
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    const int key = KeyOf(manager);
    // An answer from a manager that is not a stored change request is ignored.
    if (key < 0) return;
    auto* a = static_cast<DisplaySetResponse*>(response);
    // A call can succeed while the box refuses the setting. That is reported as a failure with the
    // box's reason, and the stored field keeps its old value.
    if (!Taken(a, key)) {
        NotifyChangeDataFailed(key, QVariant(a->GetReason()));
        return;
    }
    TakeChange(key, static_cast<DisplaySetManager*>(manager));
}

int DisplaySettingsWidgetController::KeyOf(ApiManager* manager) const {
    // A linear search is enough, as ChangeData creates requests for seven keys at most.
    for (auto it = m_setManagers.cbegin(); it != m_setManagers.cend(); ++it)
        if (static_cast<ApiManager*>(it.value()) == manager) return it.key();
    // Cannot clash with a setting, as the page's keys are all positive.
    return -1;
}

void DisplaySettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    const int key = KeyOf(manager);
    // A failed load of the display info has no key and ends here, leaving the earlier values in
    // place.
    if (key < 0) return;
    NotifyChangeDataFailed(key, QVariant(response->GetReason()));
}

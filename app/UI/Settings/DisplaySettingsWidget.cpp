/*
 * Shows the display settings as forms whose rows are filled through GetData and whose edits go out
 * through ChangeData. The forms do not exist until UpdateItem is called with kAllKey, which
 * rebuilds all of them. After an edit the page shows a loading state, and the success or failure
 * handler then brings the affected row back in line with the stored value.
 */
#include "DisplaySettingsWidget.h"

#include "DataCenter.h"
#include "KRLocalization.h"
#include "OVManager.h"

namespace {
using kr::Text;

// Feature-1 bit of the second HDMI output and the two HDMI inputs.
constexpr int kSecondOutputFeature = 3;
}  // namespace

DisplaySettingsWidget::DisplaySettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

bool DisplaySettingsWidget::HasSecondOutput() {
    return OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport().IsFeature1Enable(kSecondOutputFeature);
}

// The selected index is found by comparing the current text with the option texts. It is -1 when
// the text is not among them, and the first match when two options read the same.
KRFormItemData DisplaySettingsWidget::ComboRow(int key, const QString& title, int optionsKey) {
    KRFormItemData row;
    row.key = key;
    row.type = KRFormItemCombo;
    row.title = title;
    row.options = GetData(optionsKey).toStringList();
    row.text = GetData(key).toString();
    row.index = row.options.indexOf(row.text);
    return row;
}

void DisplaySettingsWidget::BuildInputStatusForm() {
    m_inputStatusForm = new KRForm(this);
    m_inputStatusForm->SetTitle(Text(117));
    m_inputStatusForm->SetItems({ComboRow(kInput1StatusKey, Text(136).arg(1), kInputStatusOptionsKey),
                                 ComboRow(kInput2StatusKey, Text(136).arg(2), kInputStatusOptionsKey)});
}

void DisplaySettingsWidget::BuildOutputForm() {
    QList<KRFormItemData> rows{ComboRow(kResolution1Key, Text(136).arg(1), kResolution1OptionsKey)};
    if (HasSecondOutput()) {
        m_hdmi2OutputForm = new KRForm(this);
        KRFormItemData enable;
        enable.key = kOutput2EnableKey;
        enable.type = KRFormItemSwitch;
        enable.title = Text(136).arg(2);
        enable.on = GetData(kOutput2EnableKey).toBool();
        KRFormItemData tip;
        tip.type = KRFormItemRedTip;
        tip.title = Text(140);
        m_hdmi2OutputForm->SetSpacing(0);
        m_hdmi2OutputForm->SetItems({enable, ComboRow(kOutput2TypeKey, Text(139), kOutput2TypeOptionsKey), tip});
        // The second output's form sits as a single row inside the output form, so its rows can
        // have their own spacing.
        KRFormItemData holder;
        holder.type = KRFormItemRowWidget;
        holder.widget = m_hdmi2OutputForm;
        rows.append(holder);
    }
    m_outputForm = new KRForm(this);
    m_outputForm->SetTitle(Text(118));
    m_outputForm->SetItems(rows);
}

void DisplaySettingsWidget::BuildPowerPolicyForm() {
    m_powerPolicyForm = new KRForm(this);
    m_powerPolicyForm->SetTitle(Text(119));
    m_powerPolicyForm->SetItems({ComboRow(kPowerPolicyKey, Text(141), kPowerPolicyOptionsKey)});
}

void DisplaySettingsWidget::UpdateItem(int key, QVariant value) {
    // The nested form is deleted before the form that shows it, while its pointer is sure to be
    // valid. Each pointer is cleared because some forms are not rebuilt: without a second output,
    // the nested and input forms stay null.
    if (key == kAllKey) {
        // Every form is built anew from the loaded values, the input states included.
        delete m_hdmi2OutputForm;
        m_hdmi2OutputForm = nullptr;
        delete m_outputForm;
        m_outputForm = nullptr;
        delete m_powerPolicyForm;
        m_powerPolicyForm = nullptr;
        delete m_inputStatusForm;
        m_inputStatusForm = nullptr;
        if (HasSecondOutput()) {
            BuildInputStatusForm();
            AddForm(m_inputStatusForm);
        }
        BuildOutputForm();
        AddForm(m_outputForm);
        BuildPowerPolicyForm();
        AddForm(m_powerPolicyForm);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void DisplaySettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    // The controller reports the new policy as raw seconds; GetData gives the text in minutes that
    // the row has to show.
    if (key == kPowerPolicyKey) UpdateItem(kPowerPolicyKey, GetData(kPowerPolicyKey));
}

// On failure the value carries the reason text, not a setting.
void DisplaySettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    // The box kept its setting: say why and show the stored value again.
    ShowWarningToast(value.toString());
    // A stored value that is no option (the power policy's "after n minutes") leaves no option chosen.
    KRFormItem* item = FindItem(key);
    if (item && item->ItemData().type == KRFormItemCombo) item->SetCurrentIndex(-1);
    UpdateItem(key, GetData(key));
}

void DisplaySettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    const KRFormItemData& row = item->ItemData();
    bool sent = false;
    if (row.key == kOutput2EnableKey) {
        // A switch sends its state, a combo the index of the chosen option; the controller turns
        // that index back into a value.
        sent = ChangeData(kOutput2EnableKey, row.on);
    } else {
        sent = ChangeData(row.key, row.index);
        BaseSettingsWidget::KRFormValueChanged(form, item);
    }
    // The controller returns false when the choice equals the stored value or is out of range; no
    // answer will come then, so no loading state may start.
    if (sent) ShowLoading();
}

/*
 * Builds the recording page from two forms, one for the quality and one for the record mode with
 * its layout chooser. A full update deletes and rebuilds both from GetData. Edits go out through
 * ChangeData, and the loading indicator is shown only when that reports a started change. While
 * the box is recording or in server mode the mode cannot be changed, and a click on it explains
 * why.
 */
#include "RecordSettingsWidget.h"


#include "DataCenter.h"
#include "KRLocalization.h"
#include "OVManager.h"
#include "SettingCameraListWidget.h"
#include "SettingRecordLiveWidget.h"

using kr::Text;

namespace {
constexpr int kTextQualityForm = 115;
constexpr int kTextFrameRate = 274;
constexpr int kTextRecordMode = 275;
constexpr int kTextLayoutForm = 1309;
constexpr int kTextRecordingNow = 1692;
constexpr int kTextServerMode = 1693;
// Room below the camera list for the preview and the layout buttons.
constexpr int kComposedRecordMode = 0;
// These are compared with the names supplied by GetData, so the spelling must match exactly.
const QString k1080P = QStringLiteral("1080P");
const QString k720P = QStringLiteral("720P");

bool IsRecording() { return OVManager::ShareInstance()->GetDataCenter()->IsRecording(); }
}  // namespace

RecordSettingsWidget::RecordSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    // Registering the type by name lets Qt carry it through queued connections.
    qRegisterMetaType<RecordAndLiveFormatData>("RecordAndLiveFormatData");
}

RecordAndLiveFormatData RecordSettingsWidget::Format() { return GetData(kFormatKey).value<RecordAndLiveFormatData>(); }

SettingRecordLiveWidget* RecordSettingsWidget::RecordLive() {
    if (!m_recordLive) {
        m_recordLive = new SettingRecordLiveWidget;
        connect(m_recordLive, &SettingRecordLiveWidget::changeRecordFormat, this, &RecordSettingsWidget::changeRecordFormat);
    }
    return m_recordLive;
}

void RecordSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // The chooser is a row inside the layout form, so it is deleted before the form that shows
        // it. RecordLive makes a new one when the form is rebuilt.
        delete m_recordLive.data();
        delete m_qualityForm.data();
        delete m_layoutForm.data();
        // A single quality leaves nothing to choose, so no form is built for it.
        if (GetData(kQualityNamesKey).toStringList().size() > 1) BuildQualityForm();
        if (m_showLayoutForm) BuildLayoutForm();
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void RecordSettingsWidget::BuildQualityForm() {
    const QString current = GetData(kQualityKey).toString();
    QList<KRFormItemData> rows;
    for (const QString& name : GetData(kQualityNamesKey).toStringList()) {
        if (name == k1080P && !m_allow1080P) continue;
        KRFormItemData row;
        // Every row has the same key; the title tells the qualities apart and is the value sent on
        // a change.
        row.key = kQualityKey;
        row.type = KRFormItemCheck;
        row.title = name;
        row.on = name == current;
        if (name == k1080P) row.description = Text(kTextFrameRate).arg(30);
        else if (name == k720P) row.description = Text(kTextFrameRate).arg(15);
        rows.append(row);
    }
    m_qualityForm = new KRForm(this);
    m_qualityForm->setObjectName(QStringLiteral("record-quality-form"));
    m_qualityForm->SetTitle(Text(kTextQualityForm));
    m_qualityForm->SetItems(rows);
    AddForm(m_qualityForm);
}

void RecordSettingsWidget::BuildLayoutForm() {
    const RecordAndLiveFormatData format = Format();
    KRFormItemData mode;
    mode.key = kRecordModeKey;
    mode.type = KRFormItemCombo;
    // The box has one stream: a wording without its number is left as it is.
    mode.title = Text(kTextRecordMode).replace(QStringLiteral("%1"), QStringLiteral("1"));
    mode.options = GetData(kRecordModeNamesKey).toStringList();
    mode.text = GetData(kRecordModeKey).toString();
    // Gives -1 when the current mode is not among the options.
    mode.index = mode.options.indexOf(mode.text);
    mode.enabled = format.GetRecordMode() != kServerRecordMode && !IsRecording();
    QList<KRFormItemData> rows{mode};
    // The layout can be chosen only in this mode, so other modes show the combo alone. The height
    // is fitted to the number of cameras before the row is added.
    if (format.GetRecordMode() == kComposedRecordMode) {
        SettingRecordLiveWidget* chooser = RecordLive();
        chooser->FitHeightFor(m_storedCameras.size());
        KRFormItemData row;
        row.type = KRFormItemRowWidget;
        row.widget = chooser;
        rows.append(row);
    }
    m_layoutForm = new KRForm(this);
    m_layoutForm->setObjectName(QStringLiteral("record-layout-form"));
    m_layoutForm->SetTitle(Text(kTextLayoutForm));
    m_layoutForm->SetItems(rows);
    AddForm(m_layoutForm);
    if (m_recordLive && format.GetRecordMode() == kComposedRecordMode) {
        m_recordLive->SetStoredCameras(m_storedCameras);
        m_recordLive->CameraList()->SetCameras(m_storedCameras);
        m_recordLive->SetFormat(format);
    }
}

void RecordSettingsWidget::KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormCurrentItemChanged(form, item);
    // Only the quality form's rows act on selection; the combo's changes come through
    // KRFormValueChanged.
    if (form != m_qualityForm) return;
    if (ChangeData(kQualityKey, item->ItemData().title)) ShowLoading();
}

void RecordSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    // The mode is sent as its index in the options, unlike the quality, which is sent by name.
    if (ChangeData(item->ItemData().key, QVariant(item->ItemData().index))) ShowLoading();
    BaseSettingsWidget::KRFormValueChanged(form, item);
}

void RecordSettingsWidget::KRFormCommboxClicked(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormCommboxClicked(form, item);
    // Recording is tested first, so its message wins when both conditions hold.
    if (IsRecording()) ShowWarningToast(Text(kTextRecordingNow));
    else if (Format().GetRecordMode() == kServerRecordMode) ShowWarningToast(Text(kTextServerMode));
}

void RecordSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    if (key != kQualityKey) return;
    // The box keeps its quality: the rows show it again.
    if (m_qualityForm) {
        const QString current = GetData(kQualityKey).toString();
        // The id is a position among the rows shown, not in the full list of names: with 1080P
        // left out, 720P may be row 0.
        const QList<KRFormItem*> rows = m_qualityForm->Items();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i)->ItemData().title == current) m_qualityForm->SetCheckedId(i);
    }
    ShowWarningToast(value.toString());
}

// Ends the loading state and shows the reason without touching any row.
void RecordSettingsWidget::ShowFailure(const QString& reason) {
    HideLoading();
    ShowWarningToast(reason);
}

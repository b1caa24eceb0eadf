/*
 * Shows the online-classroom settings as up to three forms and passes what the user does on to the
 * controller. An update with kAllKey deletes the forms and builds them again from GetData, in the
 * order in which they appear on the page. Camera clicks and the server test leave as signals,
 * while an audio switch goes out through ChangeData and its result comes back through
 * OnChangeDataSucceed or OnChangeDataFailed. An event filter on the camera list keeps the camera
 * form as high as its tiles need.
 */
#include "OLCRSettingsWidget.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "LineFirstLabel.h"
#include "ServerPageTools.h"
#include "SettingCameraListWidget.h"

using kr::Text;

namespace {
constexpr int kTextCameraForm = 1311;
constexpr int kTextTip = 1314;
constexpr int kTextAudioForm = 263;
constexpr int kTextServerForm = 270;
constexpr int kTextServerTest = 271;
constexpr int kTextServerTestDescription = 272;
constexpr int kTeacherStudentMode = 3;
constexpr int kTiles = 2;
// Room of the camera form's title above the tiles.
constexpr int kCameraFormExtraHeight = 30;
constexpr int kTipHeight = 20;
// Title and description text ids of the three audio switches.
constexpr int kAudioTexts[3][2] = {{264, 265}, {266, 267}, {268, 269}};
}  // namespace

OLCRSettingsWidget::OLCRSettingsWidget(SettingsWidgetCallback* callback, bool camerasOnly)
    : BaseSettingsWidget(callback), m_camerasOnly(camerasOnly) {
    // The server test row reads like the one of the server pages.
    SetSharedColumnTitles(server_page::ColumnTitles());
}

// On the first build the pointers are null and the deletes do nothing. The base class is called
// last, when the new forms exist; for any other key it is the only step.
void OLCRSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // The camera list lives in the camera form's row: it goes and comes back with the form.
        delete m_cameraForm.data();
        delete m_tip.data();
        delete m_audioForm.data();
        delete m_serverForm.data();
        BuildCameraForm();
        if (m_camerasOnly) {
            m_tip = new LineFirstLabel(this);
            m_tip->setText(Text(kTextTip));
            m_tip->setObjectName(QStringLiteral("tip-label"));
            m_tip->setAlignment(Qt::AlignCenter);
            // One line where the page is wide enough, two where it is not.
            m_tip->setWordWrap(true);
            m_tip->setMinimumHeight(kTipHeight);
            // The tip is a plain label and not a KRForm, so it goes into the layout directly
            // instead of through AddForm.
            ContentLayout()->addWidget(m_tip);
        } else {
            BuildAudioForm();
            BuildServerForm();
        }
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

// The list's signals are passed on unchanged, signal to signal; menuClicked leaves the page as
// delBtnClicked. The form's height is taken at the end, after the list has been fitted to the
// tiles and given its cameras: a list 200 high makes a form of 230.
void OLCRSettingsWidget::BuildCameraForm() {
    m_cameraList = new SettingCameraListWidget(kTeacherStudentMode, this);
    connect(m_cameraList, &SettingCameraListWidget::menuClicked, this, &OLCRSettingsWidget::delBtnClicked);
    connect(m_cameraList, &SettingCameraListWidget::cameraClicked, this, &OLCRSettingsWidget::cameraClicked);
    connect(m_cameraList, &SettingCameraListWidget::addTeacherCamera, this, &OLCRSettingsWidget::addTeacherCamera);
    connect(m_cameraList, &SettingCameraListWidget::addStudentCamera, this, &OLCRSettingsWidget::addStudentCamera);
    m_cameraList->FitHeightToWidth(kTiles);
    m_watchedList = m_cameraList.data();
    // The filter is in place before the new camera form exists. A resize in between finds
    // m_cameraForm null and is skipped, and the fixed height set at the end of this method covers
    // it.
    m_cameraList->installEventFilter(this);
    KRFormItemData row;
    row.type = KRFormItemRowWidget;
    row.widget = m_cameraList;
    m_cameraForm = new KRForm(this);
    m_cameraForm->setObjectName(QStringLiteral("olcr-camera-form"));
    m_cameraForm->SetTitle(Text(kTextCameraForm));
    m_cameraForm->SetItems({row});
    m_cameraList->SetCameraPair(GetData(kTeacherCameraKey).value<CameraItem>(),
                                GetData(kStudentCameraKey).value<CameraItem>());
    m_cameraForm->setFixedHeight(m_cameraList->height() + kCameraFormExtraHeight);
    AddForm(m_cameraForm);
}

// Looks at the event but doesn't use it up: each one goes on to the base class, so the list still
// handles its own resize.
bool OLCRSettingsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_watchedList && watched == m_watchedList.data() && m_cameraForm)
        m_cameraForm->setFixedHeight(m_cameraList->height() + kCameraFormExtraHeight);
    return BaseSettingsWidget::eventFilter(watched, event);
}

void OLCRSettingsWidget::BuildAudioForm() {
    QList<KRFormItemData> rows;
    for (int key = kFirstAudioKey; key <= kLastAudioKey; ++key) {
        KRFormItemData row;
        row.key = key;
        row.type = KRFormItemSwitch;
        // The key's distance from the first audio key picks the text pair: key 133 gives index 1
        // and with it texts 266 and 267. A further audio key needs a further pair in the table.
        row.title = Text(kAudioTexts[key - kFirstAudioKey][0]);
        row.description = Text(kAudioTexts[key - kFirstAudioKey][1]);
        row.descriptionBelow = 1;
        row.on = GetData(key).toBool();
        rows.append(row);
    }
    m_audioForm = new KRForm(this);
    m_audioForm->setObjectName(QStringLiteral("olcr-audio-form"));
    m_audioForm->SetTitle(Text(kTextAudioForm));
    m_audioForm->SetItems(rows);
    AddForm(m_audioForm);
}

void OLCRSettingsWidget::BuildServerForm() {
    KRFormItemData row;
    row.key = kServerTestKey;
    row.value = 1;
    // A trigger row has no on or off state to load; its press arrives in KRFormToggled under
    // kServerTestKey.
    row.type = KRFormItemTrigger;
    row.title = Text(kTextServerTest);
    row.description = Text(kTextServerTestDescription);
    m_serverForm = new KRForm(this);
    m_serverForm->setObjectName(QStringLiteral("olcr-server-form"));
    m_serverForm->SetTitle(Text(kTextServerForm));
    m_serverForm->SetItems({row});
    AddForm(m_serverForm);
}

void OLCRSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    const int key = item->ItemData().key;
    // The switch has already moved when this runs. The key is tested first, so rows of other kinds
    // send nothing, and the loading indicator appears only when ChangeData reports that a request
    // went out.
    if (key >= kFirstAudioKey && key <= kLastAudioKey && ChangeData(key, QVariant(item->ItemData().on))) ShowLoading();
    BaseSettingsWidget::KRFormValueChanged(form, item);
}

void OLCRSettingsWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormToggled(form, item);
    // Emitted after the base class has finished with the item, since the receiver opens a window
    // in answer to it.
    if (item->ItemData().key == kServerTestKey) emit showServerTest();
}

void OLCRSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    // Puts the value from the answer into the row, so the switch ends up at what the box reports
    // and not at what was pressed.
    UpdateItem(key, value);
}

// The controller stores an audio value only after an accepted change or a load, so GetData still
// gives the old one here and the switch moves back to it.
void OLCRSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    // The box kept its setting: the switch shows it again.
    if (key >= kFirstAudioKey && key <= kLastAudioKey) UpdateItem(key, GetData(key));
    ShowWarningToast(value.toString());
}

// For failures that belong to no switch, such as loading the cameras or giving one a role; there
// is no row to put back.
void OLCRSettingsWidget::ShowFailure(const QString& reason) {
    HideLoading();
    ShowWarningToast(reason);
}

/*
 * Shows the two camera lists and the camera speed, and turns clicks into calls on
 * m_cameraCallback. The list setters store their data and emit a signal; the forms change when
 * UpdateItem gets kAllKey and Rebuild makes them anew from what is stored. Menu actions pass
 * through OnMenuClicked, where rename and delete first ask in a message box. The popup, the
 * message box and the credentials box are raw pointers, and null means that none is open, so
 * whatever deletes one while the page lives must also clear its pointer.
 */
#include "CameraSettingsWidget.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>

#include "CameraAuthWidget.h"
#include "CameraMenuPopupWidget.h"
#include "CameraSettingsWidgetCallback.h"
#include "ClickSlider.h"
#include "DataCenter.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "OVManager.h"
#include "SettingCameraListWidget.h"

using kr::Text;

namespace {
constexpr int kTextCameras = 1290;
constexpr int kTextAddCommon = 1291;
constexpr int kTextTracking = 1292;
constexpr int kTextAddTrack = 1293;
constexpr int kTextReserved = 1294;
constexpr int kTextReservedButton = 1295;
constexpr int kTextSpeed = 676;
constexpr int kTextSlow = 677;
constexpr int kTextFast = 678;
constexpr int kTextRename = 668;
constexpr int kTextDelete = 694;
constexpr int kTextAuthTitle = 663;
// Handed to the SettingCameraListWidget constructor for both lists of this page.
constexpr int kListMode = 0;
constexpr int kListHeight = 100;  // until the list is sized for its cameras
constexpr int kSpeedRowHeight = 34;
constexpr int kSliderWidth = 100;
constexpr int kMaxNameLength = 200;
constexpr int kPopupDirection = 2;
// Codes of the camera menu.
enum { MENU_TEACHER = 0, MENU_STUDENT = 1, MENU_CAST = 2, MENU_RENAME = 3, MENU_DELETE = 4 };

// Compares position by position, so the same cameras in another order count as a change. A field
// of CameraItem that is not compared here can change without the list setters noticing: they would
// keep the old list and emit nothing.
bool SameCameras(const QList<CameraItem>& a, const QList<CameraItem>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        const CameraItem& x = a.at(i);
        const CameraItem& y = b.at(i);
        if (x.GetUuid() != y.GetUuid() || x.GetDeviceName() != y.GetDeviceName() || x.GetStatus() != y.GetStatus() ||
            x.GetIP() != y.GetIP() || x.GetCameraSourceType() != y.GetCameraSourceType() ||
            x.GetCameraProperty() != y.GetCameraProperty() || x.GetCameraCategory() != y.GetCameraCategory() ||
            x.GetLabel() != y.GetLabel())
            return false;
    }
    return true;
}
}  // namespace

CameraSettingsWidget::CameraSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    setObjectName(QStringLiteral("CameraSettingsWidget"));
    // Appended to the sheet already set, so that styles applied by the base class stay in force.
    setStyleSheet(styleSheet() + KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
                                     QStringLiteral("camera_settings_widget.qss")));
}

CameraSettingsWidget::~CameraSettingsWidget() {
    delete m_menu;
    delete m_messageBox;
    delete m_authWidget;
}

// Stores the speed without touching the slider. ShowSpeed moves the slider at once; after a load
// UpdateItem does it.
void CameraSettingsWidget::SetSpeed(int speed) {
    if (m_speed == speed) return;
    m_speed = speed;
    emit OnSpeedChanged();
}

void CameraSettingsWidget::ShowSpeed(int speed) {
    SetSpeed(speed);
    if (!m_slider) return;
    // Without the blocker setValue would emit valueChanged, and the speed would go back to the box
    // through ChangeSpeed. The slider is set even if SetSpeed returned early: with m_speed 5 and
    // the slider dragged to 8, a refused change calls ShowSpeed(5), which leaves m_speed alone but
    // still moves the slider back to 5.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(m_speed);
}

void CameraSettingsWidget::SetCommonCameras(QList<CameraItem> cameras) {
    if (SameCameras(m_commonCameras, cameras)) return;
    m_commonCameras = cameras;
    emit OnCommonCamerasChanged();
}

// Emits for each camera added and does not look for duplicates, unlike SetCommonCameras, which
// emits once for a changed list.
void CameraSettingsWidget::AppendCommonCameras(CameraItem camera) {
    m_commonCameras.append(camera);
    emit OnCommonCamerasChanged();
}

// Emits nothing itself; listeners hear of the change with the append that follows.
void CameraSettingsWidget::BeforeAppendCommonCameras() { m_commonCameras.clear(); }

void CameraSettingsWidget::SettrackCameras(QList<CameraItem> cameras) {
    if (SameCameras(m_trackCameras, cameras)) return;
    m_trackCameras = cameras;
    emit OntrackCamerasChanged();
}

void CameraSettingsWidget::AppendtrackCameras(CameraItem camera) {
    m_trackCameras.append(camera);
    emit OntrackCamerasChanged();
}

void CameraSettingsWidget::BeforeAppendtrackCameras() { m_trackCameras.clear(); }

// Both signals carry a second argument that this page does not need, so the lambdas drop it and
// pass on the camera.
SettingCameraListWidget* CameraSettingsWidget::CreateList() {
    auto* list = new SettingCameraListWidget(kListMode, this);
    list->setFixedHeight(kListHeight);
    connect(list, &SettingCameraListWidget::menuClicked, this,
            [this](CameraItem camera, int) { OnHandShowCameraMenu(camera); });
    connect(list, &SettingCameraListWidget::cameraClicked, this,
            [this](CameraItem camera, bool) { OnCameraClicked(camera); });
    return list;
}

// Builds the add row and, below it, the camera list. The list parameter is assigned when there are
// cameras; for an empty list it keeps its value, so the caller must have set it to null before.
// The add row's key is what KRFormButtonClicked later uses to tell the two add buttons apart.
KRForm* CameraSettingsWidget::SubForm(int key, int title, const QList<CameraItem>& cameras,
                                      SettingCameraListWidget*& list) {
    auto* form = new KRForm(this);
    form->SetSpacing(0);
    KRFormItemData add;
    add.key = key;
    add.type = KRFormItemImageButton;
    add.title = Text(title);
    add.normalImage = QStringLiteral(":/icon_add_normal.png");
    add.hoverImage = QStringLiteral(":/icon_add_hover.png");
    add.pressedImage = QStringLiteral(":/icon_add_pressed.png");
    QList<KRFormItemData> rows{add};
    if (!cameras.isEmpty()) {
        list = CreateList();
        list->FitHeightToWidth(cameras.size());
        list->SetCameras(cameras);
        KRFormItemData holder;
        // A row widget has no key of its own here, as clicks inside the list arrive through the
        // list's signals and not through the form.
        holder.type = KRFormItemRowWidget;
        holder.widget = list;
        rows.append(holder);
    }
    form->SetItems(rows);
    return form;
}

QWidget* CameraSettingsWidget::SpeedRow() {
    auto* row = new KRWidget(this);
    row->setObjectName(QStringLiteral("roate-widget"));
    row->setFixedHeight(kSpeedRowHeight);
    auto* layout = new QHBoxLayout(row);
    // The speed row's text starts where the form rows' titles start.
    layout->setContentsMargins(KRTheme::RowIndent(), 0, KRTheme::RowIndent(), 0);
    layout->setSpacing(KRTheme::Gap());
    auto label = [row](int id) {
        auto* l = new QLabel(Text(id), row);
        l->setObjectName(QStringLiteral("roate-widget-text"));
        return l;
    };
    // Created with the page as parent, but adding it to the row's layout makes it a child of the
    // row. Deleting the row therefore deletes the slider too, which is why Rebuild deletes the
    // slider first.
    m_slider = new ClickSlider(this);
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setFixedWidth(kSliderWidth);
    // Reports changes of the value, whoever makes them. Code that sets the slider to a known speed
    // has to block its signals.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_cameraCallback) m_cameraCallback->ChangeSpeed(value);
    });
    layout->addWidget(label(kTextSpeed));
    layout->addStretch();
    layout->addWidget(label(kTextSlow));
    layout->addWidget(m_slider);
    layout->addWidget(label(kTextFast));
    return row;
}

// Replaces the page's forms with new ones made from the stored lists. The slider comes out without
// the stored speed, which UpdateItem sets right afterwards.
void CameraSettingsWidget::Rebuild() {
    // Inner widgets go before the ones that hold them. A parent widget deletes its children, so
    // the other order could leave these pointers dangling and delete the same widget twice. The
    // pointers are cleared as well, because SubForm leaves the list pointer alone when there are
    // no cameras, and CommonList() or TrackList() would then return a deleted list.
    delete m_commonList;
    m_commonList = nullptr;
    delete m_trackList;
    m_trackList = nullptr;
    delete m_slider;
    m_slider = nullptr;
    delete m_speedRow;
    m_speedRow = nullptr;
    delete m_commonSubForm;
    m_commonSubForm = nullptr;
    delete m_cameraForm;
    m_cameraForm = nullptr;
    delete m_trackSubForm;
    m_trackSubForm = nullptr;
    delete m_trackForm;
    m_trackForm = nullptr;

    m_speedRow = SpeedRow();
    // The sub form has to exist before the outer form, which takes it in as the widget of one of
    // its rows.
    m_commonSubForm = SubForm(kAddCommonKey, kTextAddCommon, m_commonCameras, m_commonList);
    m_cameraForm = new KRForm(this);
    m_cameraForm->SetTitle(Text(kTextCameras));
    KRFormItemData speed;
    speed.type = KRFormItemRowWidget;
    speed.widget = m_speedRow;
    KRFormItemData common;
    common.type = KRFormItemRowWidget;
    common.widget = m_commonSubForm;
    m_cameraForm->SetItems({speed, common});

    m_trackSubForm = SubForm(kAddTrackKey, kTextAddTrack, m_trackCameras, m_trackList);
    m_trackForm = new KRForm(this);
    m_trackForm->SetTitle(Text(kTextTracking));
    KRFormItemData reserved;
    reserved.key = kReservedPreviewKey;
    reserved.type = KRFormItemAction;
    reserved.title = Text(kTextReserved);
    reserved.text = Text(kTextReservedButton);
    KRFormItemData track;
    track.type = KRFormItemRowWidget;
    track.widget = m_trackSubForm;
    m_trackForm->SetItems({reserved, track});

    AddForm(m_cameraForm);
    AddForm(m_trackForm);
}

void CameraSettingsWidget::UpdateItem(int key, QVariant) {
    // Other keys leave the forms as they are and just bring the slider back to m_speed. The
    // rebuild has to come first, since it replaces the slider that is set below.
    if (key == kAllKey) Rebuild();
    // The loaded speed is shown, not sent back to the box.
    if (m_slider) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(m_speed);
    }
}

void CameraSettingsWidget::KRFormButtonClicked(KRForm*, KRFormItem* item) {
    if (!m_cameraCallback) return;
    // Key 143 starts a search for common cameras, key 144 one for tracking cameras; other keys do
    // nothing.
    if (item->ItemData().key == kAddCommonKey) m_cameraCallback->DiscoverCameras(CameraItem::CATEGORY_COMMON);
    if (item->ItemData().key == kAddTrackKey) m_cameraCallback->DiscoverCameras(CameraItem::CATEGORY_TRACKING);
}

// The preview button of the reserved input arrives here and not in KRFormButtonClicked, so its key
// is checked in this method.
void CameraSettingsWidget::KRFormShowEditWidget(KRForm*, KRFormItem* item) {
    if (m_cameraCallback && item->ItemData().key == kReservedPreviewKey) m_cameraCallback->PreviewReservedCamera();
}

// Empty on purpose of the override: the base class's handling of a new current row does not run on
// this page.
void CameraSettingsWidget::KRFormCurrentItemChanged(KRForm*, KRFormItem*) {}

void CameraSettingsWidget::OnAddBtnClicked(CameraItem::CameraSourceCategory category) {
    if (m_cameraCallback) m_cameraCallback->DiscoverCameras(category);
}

void CameraSettingsWidget::OnCameraClicked(CameraItem camera) {
    if (m_cameraCallback) m_cameraCallback->PreviewCamera(camera);
}

void CameraSettingsWidget::OnChangeTeacherLabel(CameraItem camera) {
    if (m_cameraCallback) m_cameraCallback->ToggleTeacherLabel(camera);
}

void CameraSettingsWidget::OnChangeStudentLabel(CameraItem camera) {
    if (m_cameraCallback) m_cameraCallback->ToggleStudentLabel(camera);
}

void CameraSettingsWidget::OnChangeCastProperty(CameraItem camera) {
    if (m_cameraCallback) m_cameraCallback->ToggleCastProperty(camera);
}

void CameraSettingsWidget::OnHandShowCameraMenu(CameraItem camera) {
    // One menu at a time: a menu still open is replaced by the one for the camera clicked now.
    delete m_menu;
    m_menu = new CameraMenuPopupWidget(camera, this);
    connect(m_menu, &CameraMenuPopupWidget::OnMenuClicked, this, &CameraSettingsWidget::OnMenuClicked);
    // The anchor is a rectangle of one pixel at the mouse pointer, and the second rectangle is the
    // page's own area. Both are in screen coordinates, hence mapToGlobal.
    m_menu->Popup(QRect(QCursor::pos(), QSize(1, 1)), QRect(mapToGlobal(QPoint(0, 0)), size()), kPopupDirection);
}

void CameraSettingsWidget::OnMenuClicked(int menu, CameraItem camera) {
    // The numbers must agree with what CameraMenuPopupWidget emits; an unknown one changes nothing
    // but still closes the menu. The camera is the copy the popup was opened with, not the current
    // entry of the lists.
    switch (menu) {
        case MENU_TEACHER: OnChangeTeacherLabel(camera); break;
        case MENU_STUDENT: OnChangeStudentLabel(camera); break;
        case MENU_CAST: OnChangeCastProperty(camera); break;
        case MENU_RENAME: OnRenameBtnClicked(camera); break;
        case MENU_DELETE: OnDelBtnClicked(camera); break;
        default: break;
    }
    // The popup reported from its own signal: it goes once that has returned.
    if (m_menu) m_menu->deleteLater();
    // Cleared at once, although the popup lives until the event loop runs again. Otherwise the
    // next OnHandShowCameraMenu would delete a popup that is already gone.
    m_menu = nullptr;
}

void CameraSettingsWidget::DeleteMessageBox() {
    delete m_messageBox;
    m_messageBox = nullptr;
}

void CameraSettingsWidget::DeleteAuthWidget() {
    delete m_authWidget;
    m_authWidget = nullptr;
}

void CameraSettingsWidget::OnRenameBtnClicked(CameraItem camera) {
    // Rename and delete share m_messageBox, so a second question is ignored while one is open.
    if (m_messageBox) return;
    m_messageBox = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, this);
    m_messageBox->setTitle(Text(kTextRename));
    KRInput* input = m_messageBox->textInput();
    input->setPlaceholderText(QString());
    input->setText(camera.GetDeviceName());
    // A current name that is longer gets cut here, for example from 230 to 200 characters. The
    // selection follows last because cutting the text clears it.
    input->lineEdit()->setMaxLength(kMaxNameLength);
    input->lineEdit()->selectAll();
    KRMessageBox* box = m_messageBox;
    // Runs directly, while the box still exists, so its text can be read. The camera is captured
    // by value and stays valid if the lists are replaced while the question is open.
    connect(box, &KRMessageBox::accepted, this, [this, box, camera] {
        if (m_cameraCallback)
            m_cameraCallback->RenameCamera(camera.GetUuid(), box->text().trimmed(), camera.GetCameraProperty(),
                                           camera.GetCameraSourceType());
    });
    // Queued so that the box is not deleted inside its own signal. By the time this runs
    // CloseDialogs may have removed the box and another may be open, so the pointer is compared
    // first.
    connect(box, &KRMessageBox::closed, this, [this, box] {
        if (m_messageBox == box) DeleteMessageBox();
    }, Qt::QueuedConnection);
    box->open();
}

void CameraSettingsWidget::OnDelBtnClicked(CameraItem camera) {
    if (m_messageBox) return;
    m_messageBox = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    m_messageBox->setMessage(Text(kTextDelete));
    KRMessageBox* box = m_messageBox;
    // Nothing is read from the box here; the captured camera says what to delete.
    connect(box, &KRMessageBox::accepted, this, [this, camera] {
        if (m_cameraCallback)
            m_cameraCallback->DeleteCamera(camera.GetUuid(), camera.GetCameraProperty(), camera.GetCameraSourceType());
    });
    connect(box, &KRMessageBox::closed, this, [this, box] {
        if (m_messageBox == box) DeleteMessageBox();
    }, Qt::QueuedConnection);
    box->open();
}

// Unlike the rename and delete questions, a box already open is replaced, so the credentials asked
// for belong to the camera passed last.
void CameraSettingsWidget::OnAuthBtnClicked(CameraItem camera) {
    DeleteAuthWidget();
    m_authWidget = new CameraAuthWidget(this);
    m_authWidget->setTitle(Text(kTextAuthTitle));
    m_authWidget->SetCamera(camera);
    CameraAuthWidget* box = m_authWidget;
    connect(box, &KRMessageBox::rejected, this, [this, box] {
        if (m_authWidget == box) DeleteAuthWidget();
    }, Qt::QueuedConnection);
    // Applying leaves the box open, so that ShowCameraError can put a refusal under the password.
    // The call is queued, and the box may be gone when it runs: the pointer check has to come
    // before its texts are read.
    connect(box, &CameraAuthWidget::onApply, this, [this, box, camera] {
        if (m_authWidget != box || !m_cameraCallback) return;
        m_cameraCallback->AuthenticateCamera(camera.GetUuid(), box->AccountText(), box->PasswordText(),
                                             camera.GetCameraProperty(), camera.GetCameraSourceType());
    }, Qt::QueuedConnection);
    box->open();
}

void CameraSettingsWidget::CloseDialogs() {
    DeleteMessageBox();
    DeleteAuthWidget();
}

void CameraSettingsWidget::CloseAuthWidget() { DeleteAuthWidget(); }

void CameraSettingsWidget::ShowCameraError(const QString& text) {
    // The open credentials box decides where the text goes. A caller that wants the toast closes
    // that box first.
    if (m_authWidget)
        m_authWidget->SetPasswordError(text);
    else
        ShowWarningToast(text);
}

void CameraSettingsWidget::hideEvent(QHideEvent* event) {
    // The controller hears of it too: it stops waiting for the list.
    BaseSettingsWidget::hideEvent(event);
    // The thumbnails are kept in the shared data center and not in the page, so hiding the page
    // does not free them by itself.
    OVManager::ShareInstance()->GetDataCenter()->ClearCameraThumbnail();
}

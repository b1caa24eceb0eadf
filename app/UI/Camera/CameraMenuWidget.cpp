/*
 * Builds a column of buttons for one camera and reports a click as a menu code. The constructor
 * picks the buttons and their checked state from its own copy of the camera, and each button
 * carries its code as a property, by which it can be looked up later. Nothing here changes the
 * camera; that is left to the receiver of the signal.
 */
#include "CameraMenuWidget.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "CameraMenuPopupWidget.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

namespace {
constexpr int kTextTeacher = 1300;
constexpr int kTextStudent = 1301;
constexpr int kTextCast = 1302;
constexpr int kTextRename = 1303;
constexpr int kTextDelete = 1304;
constexpr int kCastProperty = 4;  // the role bit of the use for casting
}  // namespace

CameraMenuWidget::CameraMenuWidget(const CameraItem& camera, CameraMenuPopupWidget* popup, QWidget* parent)
    : KRWidget(parent), m_camera(camera), m_popup(popup) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("camera_menu_widget.qss")));
    // Has to exist before the first button: AddButton and AddSeparator append to layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 12);
    layout->setSpacing(0);
    AddButton(MENU_TEACHER, "teacher-btn", kTextTeacher, true, m_camera.GetLabel() == CameraItem::LABEL_TEACHER);
    AddButton(MENU_STUDENT, "student-btn", kTextStudent, true, m_camera.GetLabel() == CameraItem::LABEL_STUDENT);
    AddSeparator();
    if (m_camera.GetCameraSourceType() == 0) {
        // Tests one bit of the property: 5 & 4 is 4, so the button is checked, while 3 & 4 is 0
        // and leaves it unchecked.
        AddButton(MENU_CAST, "cast-btn", kTextCast, true, (m_camera.GetCameraProperty() & kCastProperty) != 0);
        AddSeparator();
    }
    AddButton(MENU_RENAME, "rename-btn", kTextRename, false, false);
    AddButton(MENU_DELETE, "del-btn", kTextDelete, false, false);
}

CameraMenuWidget::~CameraMenuWidget() = default;

QPushButton* CameraMenuWidget::AddButton(int menuType, const char* objectName, int textId, bool checkable, bool checked) {
    auto* button = new QPushButton(kr::Text(textId), this);
    button->setObjectName(QLatin1String(objectName));
    button->setProperty("menuType", menuType);
    button->setCheckable(checkable);
    // Changing the state from code does not emit clicked, so building the menu reports no choice.
    button->setChecked(checkable && checked);
    layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, menuType]() { emit OnMenuClicked(menuType); });
    m_buttons.append(button);
    return button;
}

void CameraMenuWidget::AddSeparator() {
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    layout()->addWidget(line);
}

QPushButton* CameraMenuWidget::Button(int menuType) const {
    for (QPushButton* b : m_buttons)
        if (b->property("menuType").toInt() == menuType) return b;
    return nullptr;
}

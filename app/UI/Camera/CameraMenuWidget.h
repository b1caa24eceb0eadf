#pragma once

#include "CameraItem.h"
#include "KRWidget.h"

class QPushButton;
class CameraMenuPopupWidget;

// The body of a camera's action menu: teacher, student, cast (network cameras only), rename and
// delete. It only reports the chosen code.
class CameraMenuWidget : public KRWidget {
    Q_OBJECT
public:
    enum MenuType { MENU_TEACHER = 0, MENU_STUDENT = 1, MENU_CAST = 2, MENU_RENAME = 3, MENU_DELETE = 4 };

    CameraMenuWidget(const CameraItem& camera, CameraMenuPopupWidget* popup, QWidget* parent = nullptr);
    ~CameraMenuWidget() override;

    // The button of a code (none when the menu has no such button).
    QPushButton* Button(int menuType) const;

signals:
    void OnMenuClicked(int menuType);

private:
    QPushButton* AddButton(int menuType, const char* objectName, int textId, bool checkable, bool checked);
    void AddSeparator();

    CameraItem m_camera;
    CameraMenuPopupWidget* m_popup = nullptr;
    QList<QPushButton*> m_buttons;
};

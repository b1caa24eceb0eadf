#pragma once

#include <QPointer>

#include "BaseWidget.h"
#include "CustomMenuPopupWidget.h"
#include "LoginWidgetCallback.h"

#include "KRMessageBox.h"
class QButtonGroup;
class QPushButton;

// Base of the login window and the sender screen: the title-bar menu (photos, about, automatic
// control, automatic cast, local address) and the local-address dialog.
class LoginBaseWidget : public BaseWidget, public ButtonMenuWidgetCallback {
    Q_OBJECT
public:
    explicit LoginBaseWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LoginBaseWidget() override;

    void SetBaseCallback(LoginBaseWidgetCallback* callback) { m_baseCallback = callback; }
    void OnButtonMenuClicked(QWidget* menu, int entry) override;

    QPushButton* MenuButton() const { return m_menuButton; }
    CustomMenuPopupWidget* TitleMenu() const { return m_titleMenu; }
    KRMessageBox* LocalAddressDialog() const { return m_ipDialog; }
    QButtonGroup* LocalAddressButtons() const { return m_ipGroup; }

public slots:
    void OnMenuBtnClicked(bool checked);

protected:
    // Handles the title menu's entries; true when the menu was the title menu.
    bool HandleTitleMenu(QWidget* menu, int entry);
    void ShowLocalAddressDialog();

    LoginBaseWidgetCallback* m_baseCallback = nullptr;

private:
    void OnLocalAddressAccepted();

    QPushButton* m_menuButton = nullptr;
    CustomMenuPopupWidget* m_titleMenu = nullptr;
    QPointer<KRMessageBox> m_ipDialog;
    QButtonGroup* m_ipGroup = nullptr;
};

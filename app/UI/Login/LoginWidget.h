/*
 * Declares the start window, which its owner drives through SetCallback, SetModel and
 * SetLoginState and which answers through the callback and the search signal. The menus and the
 * new-class prompt are created on demand, so their accessors can return null.
 */
#pragma once

#include <QPointer>

#include "api_login.h"
#include "LoginBaseWidget.h"

class DeviceListWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTimer;
class SettingsSaveTimer;

// The start window: box cards, search field, cloud login or the logged-in cloud user, the card
// menu and the new-class question.
class LoginWidget : public LoginBaseWidget {
    Q_OBJECT
public:
    explicit LoginWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LoginWidget() override;

    virtual void SetCallback(LoginWidgetCallback* callback);
    void SetModel(QSortFilterProxyModel* model);
    QSize sizeHint() const override;

    void SelectForControl(Device device);
    void SelectForCast(Device device);
    void SetLoginState(bool loggedIn);
    // Asks about the remembered device, so one must have been chosen before.
    void ShowNewClassPrompt();

    void OnButtonMenuClicked(QWidget* menu, int entry) override;

    // Parts, for the controller and tests.
    DeviceListWidget* DeviceList() const { return m_deviceList; }
    QLineEdit* SearchEdit() const { return m_searchEdit; }
    QPushButton* CloudLoginButton() const { return m_cloudLoginButton; }
    QWidget* PersonalArea() const { return m_personalArea; }
    QLabel* PersonalNameLabel() const { return m_personalName; }
    ButtonMenuPopupWidget* DeviceMenu() const { return m_deviceMenu; }
    // Null until a network check has answered, and again from the next press on the user area
    // until its answer comes.
    ButtonMenuPopupWidget* PersonalMenu() const { return m_personalMenu; }
    // Null again once a finished prompt has been cleaned up.
    KRMessageBox* NewClassPrompt() const { return m_newClassPrompt; }
    Device RememberedDevice() const { return m_device; }
    static QRect HiddenAreaRect(const QRect& windowRect);

signals:
    void searchTextChanged(QString text);

public slots:
    void handleShowDeviceMenu(Device device);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnDeviceClicked(Device device);
    void OnPersonalCenterPressed();
    void onWebCheckResult(bool reachable);

    // Set by choosing a card and also by merely opening its menu.
    Device m_device;
    // SetCallback stores the same object in the base class.
    LoginWidgetCallback* m_callback = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_cloudLoginButton = nullptr;
    QWidget* m_personalArea = nullptr;
    QLabel* m_personalName = nullptr;
    QLabel* m_personalArrow = nullptr;
    QPushButton* m_personalButton = nullptr;
    DeviceListWidget* m_deviceList = nullptr;
    // Created when a card menu is first shown, then reused for all cards.
    ButtonMenuPopupWidget* m_deviceMenu = nullptr;
    QPointer<ButtonMenuPopupWidget> m_personalMenu;
    QPointer<KRMessageBox> m_newClassPrompt;
    // Presses counted in the hidden area; back to 0 when the configuration is opened.
    int m_hiddenPresses = 0;
    // True from a press on the user area until the first answer; results that arrive while it is
    // false are ignored.
    bool m_webCheckPending = false;
    bool m_webCheckConnected = false;
    // Window size: stored while resizing, written once the resizing settles or at close.
    SettingsSaveTimer* m_sizeSaver = nullptr;  // the size is written once a drag has settled
};

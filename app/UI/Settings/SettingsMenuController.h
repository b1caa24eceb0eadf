#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "PasswordWidget.h"
#include "SettingsMenu.h"
#include "SettingsMenuCallback.h"

class BaseSettingsWidgetController;
class CheckAdminPasswordManager;
class GetAdminPasswordConfigManager;

// The settings window's controller: asks the box whether its administrator password is on, asks
// for it when it is, then shows the window with the pages that the box's features allow. Every
// page controller is made at once, in menu order, and belongs to this controller.
class SettingsMenuController : public KRWidgetController,
                               public SettingsMenuCallback,
                               public ApiManagerCallback,
                               public KRNotificationCallback {
    Q_OBJECT
public:
    SettingsMenuController();
    ~SettingsMenuController() override;

    // Opens the settings on the page of this title (empty: the first page), behind the password
    // gate. While the gate is pending a further call only changes the title.
    void LoadAdminPasswordConfig(QString pageTitle);
    QWidget* Widget() override;
    // Shows the window at its stored size, centred, on the asked page; then succeed().
    void ShowWindow();

    QWidget* PageWidget(int position) override;
    SettingsMenuGroups MenuItems() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    SettingsMenu* Menu() const { return m_window; }
    QString PageTitle() const { return m_pageTitle; }
    PasswordWidget* PasswordDialog() const { return m_dialog; }
    // The page controllers in menu order (empty until the first page was asked for).
    QList<BaseSettingsWidgetController*> PageControllers() const { return m_pages; }
    BaseSettingsWidgetController* PageController(int position) const;
    bool GatePending() const { return m_configManager || m_checkManager || m_dialog; }

signals:
    void succeed();
    void canceled();
    void logout(bool standBy);

private:
    struct Flags {
        bool groups = false;
        bool cameraPage = false;
        bool apps = false;
        bool cameraTitle = false;
        bool extendDisplay = false;
        bool pens = false;
        bool onlineClassroom = false;
        bool sharing = false;
        bool recordingClass = false;
        bool inspection = false;
        // Read afresh when the menu is built.
        bool newerBox = false;
        bool managementServer = false;
    };
    struct Entry;
    static const QList<Entry>& Entries();

    // The entries shown, from the flags of the first build (the menu and the controllers
    // follow one reading, so that position n always opens controller n).
    QList<const Entry*> ShownEntries();
    void CreatePageControllers();
    // Checks the first entry of this title; no match keeps the page shown.
    void SelectPage(const QString& title);
    void OnPasswordApply();
    void OnPasswordRejected();
    void DeleteDialog();
    void ShowFailure(const QString& message);

    Flags m_flags;
    bool m_shownRead = false;
    QList<const Entry*> m_shown;
    QList<BaseSettingsWidgetController*> m_pages;
    QPointer<SettingsMenu> m_window;
    QString m_pageTitle;
    QPointer<PasswordWidget> m_dialog;
    GetAdminPasswordConfigManager* m_configManager = nullptr;
    CheckAdminPasswordManager* m_checkManager = nullptr;
};

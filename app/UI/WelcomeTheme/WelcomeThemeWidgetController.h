#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"

class GroupWelcomeShowManager;
class WelcomeThemeExitManager;
class WelcomeThemePlayMusicListManager;
#include "WelcomeThemeWidget.h"

// Follows the box's welcome theme: the dialog is open while the theme runs, and its buttons ask
// the box to play the music, show the theme on the groups or end it.
class WelcomeThemeWidgetController : public KRWidgetController, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    explicit WelcomeThemeWidgetController(QObject* parent = nullptr);
    ~WelcomeThemeWidgetController() override;

    QWidget* Widget() override;
    WelcomeThemeWidget* Dialog() const { return m_widget; }
    // Shows, hides and sets the dialog by the box's state in DataCenter.
    void UpdateStatus();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

public slots:
    void OnPlayMusic(bool checked);
    void OnShowToGroup(bool checked);
    void OnExitTheme();

private:
    QPointer<WelcomeThemeWidget> m_widget;
    WelcomeThemePlayMusicListManager* m_playMusicManager = nullptr;
    WelcomeThemeExitManager* m_exitManager = nullptr;
    GroupWelcomeShowManager* m_groupShowManager = nullptr;
};

#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"

class BaseSettingsWidgetController;
class KRContainer;
class QPushButton;

// The settings window. First form: one plain entry per settings page on the left, the chosen page
// on the right; the password check and the full menu come with the settings window itself.
class SettingsMenuController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // Page names that LoadAdminPasswordConfig accepts.
    static constexpr const char* kCastPage = "cast";
    static constexpr const char* kAppsPage = "apps";
    static constexpr const char* kGroupsPage = "groups";
    static constexpr const char* kExtendPage = "extend";
    static constexpr const char* kDisplayPage = "display";
    static constexpr const char* kCameraPage = "camera";

    explicit SettingsMenuController(QObject* parent = nullptr);
    ~SettingsMenuController() override;

    QWidget* Widget() override;
    // Shows the window, and the named page when there is one.
    void LoadAdminPasswordConfig(QString page);
    QString Page() const { return m_page; }

    QList<QPushButton*> Entries() const { return m_entries; }
    // Builds the page of an entry on first use and shows it.
    void ShowPage(int entry);
    BaseSettingsWidgetController* PageController(int entry) const;
    KRContainer* Pages() const { return m_pages; }

signals:
    void succeed();
    void canceled();
    void logout(bool standBy);

private:
    struct Entry {
        QString name;
        int title;
        BaseSettingsWidgetController* (*create)();
        BaseSettingsWidgetController* controller;
    };

    QString m_page;
    QList<Entry> m_pageList;
    QList<QPushButton*> m_entries;
    KRContainer* m_pages = nullptr;
};

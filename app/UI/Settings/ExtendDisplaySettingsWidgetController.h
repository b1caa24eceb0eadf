/*
 * Joins four roles in one object: page controller, receiver of API answers, observer of
 * notifications and target of the page's add, rename and delete actions. The page and the
 * discovery window are watched through guarded pointers, because both can be destroyed while
 * requests are still under way. The managers are plain pointers that this class owns.
 */
#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "ExtendDisplayInfo.h"
#include "ExtendSettingsWidgetCallback.h"
#include "KRNotification.h"

class EDActionNotifyManager;
class EDStoredDevicesManager;
class EDDiscoveredDevicesManager;
class EDAddManager;
class EDDeleteManager;
class EDSetNameManager;
class EDGetReceiveTypeManager;
class EDSetReceiveTypeManager;
class ExtendDisplayDiscoveredWidget;
class ExtendSettingsWidget;

// The extension displays page: follows the box's stored receivers and receive type, adds found
// receivers through the discovery window, renames and deletes stored ones.
class ExtendDisplaySettingsWidgetController : public BaseSettingsWidgetController,
                                              public ApiManagerCallback,
                                              public KRNotificationCallback,
                                              public ExtendSettingsWidgetCallback {
    Q_OBJECT
public:
    ExtendDisplaySettingsWidgetController();
    ~ExtendDisplaySettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    // Accepts the receive type key only, and returns true only if a request went out.
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void RenameExtendDisplay(QString hwid, QString name) override;
    void DeleteExtendDisplay(QString hwid) override;
    void StartDiscover() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    // Null until Widget() has built the page.
    ExtendSettingsWidget* ExtendWidget() const;
    // Null while no discovery window is open.
    ExtendDisplayDiscoveredWidget* DiscoveredWidget() const;
    int ReceiveType() const { return m_receiveType; }

private:
    // Defined in the .cpp file, so it can only be used there.
    template <typename T>
    T* Use(T*& manager);
    // Kept apart from Use because this manager needs a constructor argument.
    EDActionNotifyManager* ActionNotify();
    // True when the page appears, false when it is hidden.
    void OnLoadData(bool load);
    void OnDiscoveredItemClicked(ExtendDisplayInfo info);
    void FillDiscovered(const QList<ExtendDisplayInfo>& found);
    void StoredListArrived(const QList<ExtendDisplayInfo>& list);
    void OnAddEnded(int result, const QList<ExtendDisplayInfo>& list);
    // A warning on the discovery window, or without a widget once it is gone.
    void ShowAddWarning(const QString& text);

    // 0 matches none of the offered types 1 to 3, so no row is checked until the box has answered.
    int m_receiveType = 0;
    QPointer<ExtendSettingsWidget> m_widget;
    QPointer<ExtendDisplayDiscoveredWidget> m_discover;
    // This and the managers below are made on first use, kept for repeated requests and deleted in
    // the destructor; null means never used.
    EDActionNotifyManager* m_actionNotify = nullptr;
    EDStoredDevicesManager* m_stored = nullptr;
    EDDiscoveredDevicesManager* m_discovered = nullptr;
    EDAddManager* m_add = nullptr;
    EDDeleteManager* m_delete = nullptr;
    EDSetNameManager* m_setName = nullptr;
    EDGetReceiveTypeManager* m_getReceiveType = nullptr;
    EDSetReceiveTypeManager* m_setReceiveType = nullptr;
};

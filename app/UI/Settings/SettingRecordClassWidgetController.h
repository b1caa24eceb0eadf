/*
 * Declares the controller that stands between the recording-class page and the box. It holds the
 * last address and room name read, owns the request managers, and takes in both their answers and
 * the class-status notifications.
 */
#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "KRNotification.h"

class SettingRecordClassWidget;
#include "ServerTestWidgetController.h"

// The recording-class page: the platform's recording-class server and the bound room, read again
// after every change and every change of the platform's class status.
class SettingRecordClassWidgetController : public BaseSettingsWidgetController,
                                           public ApiManagerCallback,
                                           public KRNotificationCallback {
    Q_OBJECT
public:
    static constexpr int kTestMode = 3;

    SettingRecordClassWidgetController();
    ~SettingRecordClassWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    ServerTestWidgetController* ServerTest() const { return m_serverTest; }

public slots:
    void OnShowServerTestPop();

private:
    // The body is in the .cpp, so this template can be used only there.
    template <typename M>
    M* Made(M*& member);
    void ReadServer();
    void ReadRoom();
    void OnLoaded(int bit);
    // Null until Widget() has made the page; a notification can start a room read before that.
    SettingRecordClassWidget* RecordPage() const;

    // Both keep the last accepted answer; a refused or failed read leaves them unchanged.
    QString m_serverAddress;
    QString m_roomName;
    // Tracks the answers of the current round, not whether the values above are filled.
    int m_loadedMask = 0;
    // Owned here: null until first used, deleted in the destructor.
    KLGetServerManager* m_getServerManager = nullptr;
    KLSetServerManager* m_setServerManager = nullptr;
    KLGetBindedRoomManager* m_roomManager = nullptr;
    KLUnbindRoomManager* m_unbindManager = nullptr;
    QPointer<ServerTestWidgetController> m_serverTest;
};

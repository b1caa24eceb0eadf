/*
 * Declares the controller between the campus live page and the box. LoadData opens the address
 * from BaseUrl; after that, page actions enter through OnRejectCampusLive, and answers enter
 * through the two callbacks, which both end in HandleAnswer.
 */
#pragma once

#include <QString>

#include "ApiManagerCallback.h"
#include "CampusTokenItem.h"
#include "WebBaseWidgetController.h"

class CampusLiveFinishManager;
class CampusLiveGetTokenManager;
class CampusLiveJoinByIdManager;
class CampusLiveLeaveManager;
class CampusLivePauseManager;
class CampusLiveRestoreManager;
class CampusLiveShowQRManager;

// The box's campus live broadcast application in a web page window: the page's actions become box
// requests, and some answers go back into the page.
class CampusLiveWidgetController : public WebBaseWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr quint16 kWebPort = 9074;
    // Result codes that lead to a toast after a finish, leave or join request.
    static constexpr int kCodeNotFound = -404;
    static constexpr int kCodeFailed = -1;

    explicit CampusLiveWidgetController(QWidget* parentWidget = nullptr, QObject* parent = nullptr);
    ~CampusLiveWidgetController() override;

    void LoadData() override;
    // Empty while the box's address is not known.
    QString BaseUrl() override;

    // The token goes into the page, while the log gets just the action's name and the code.
    void callJSSendToken(const CampusTokenItem& token, int errorCode, const QString& rejectType,
                         const QString& ascription);
    void callJSWithInfo(int errorCode, const QString& rejectType, const QString& ascription);

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    void OnRejectCampusLive(const QString& name, const QString& ascription, int errorCode, const QString& data);
    void HandleAnswer(ApiManager* manager, ApiResponse* response);
    void CallPage(const QString& json, const QString& logJson);
    // Its body is in the .cpp file, so it can be used only there.
    template <typename T>
    T* Manager(T*& member, const QString& action);

    // Keeps a repeated LoadData from connecting the page's signal again.
    bool m_actionsConnected = false;
    // The managers are owned here and stay null until their first action. HandleAnswer compares
    // these pointers to tell the answers apart.
    CampusLiveGetTokenManager* m_tokenManager = nullptr;
    CampusLivePauseManager* m_pauseManager = nullptr;
    CampusLiveRestoreManager* m_restoreManager = nullptr;
    CampusLiveFinishManager* m_finishManager = nullptr;
    CampusLiveLeaveManager* m_leaveManager = nullptr;
    CampusLiveJoinByIdManager* m_joinManager = nullptr;
    CampusLiveShowQRManager* m_qrManager = nullptr;
};

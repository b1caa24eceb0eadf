/*
 * Opens the box's web application in a window and carries actions and results between its page and
 * the box. An action arrives in OnRejectCampusLive, which stores its name in the matching request
 * manager and sends the request. HandleAnswer later finds the manager by its pointer, and for
 * token, pause, restore and QR answers it reads the name back and calls into the page with it.
 * Finish, leave and join answers lead at most to a toast. The managers are made on demand and kept
 * until the controller goes.
 */
#include "CampusLiveWidgetController.h"

#include <QDebug>
#include <QUrl>
#include <QUrlQuery>

#include "AppManager.h"
#include "CampusLiveApiResponse.h"
#include "CampusLiveFinishManager.h"
#include "CampusLiveGetTokenManager.h"
#include "CampusLiveGetTokenResponse.h"
#include "CampusLiveJoinByIdManager.h"
#include "CampusLiveLeaveManager.h"
#include "CampusLivePauseManager.h"
#include "CampusLiveRestoreManager.h"
#include "CampusLiveShowQRManager.h"
#include "CampusLiveStatusData.h"
#include "DataCenter.h"
#include "JSCallBaseInfo.h"
#include "JSCallTokenInfo.h"
#include "KRLocalization.h"
#include "WebBaseWidget.h"

namespace {
constexpr int kTextTitle = 530;
constexpr int kTextLanguageProbe = 2;  // "OK" in the user's language
constexpr int kTextNotFound = 51;
constexpr int kTextFailed = 1132;
constexpr int kJoinRequestSource = 1;
const QString kChineseProbe = QStringLiteral("确定");

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }

// Sets the id, calls its change hook and returns the manager, so that the caller can chain
// LoadData() onto it.
template <typename T>
T* WithId(T* manager, const QString& id) {
    manager->SetId(id);
    manager->OnIdChanged();
    return manager;
}

// The fields that both calls into the page carry.
template <typename T>
void FillInfo(T* info, int errorCode, const QString& rejectType, const QString& ascription) {
    info->SetAscription(ascription);
    info->OnAscriptionChanged();
    info->SetRejectType(rejectType);
    info->OnRejectTypeChanged();
    info->SetErrorCode(errorCode);
    info->OnErrorCodeChanged();
}

// A value inside the address's fragment query: "&", "=", "#" and the rest never split it.
QString Encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The web application's address on the box: its page and query go in the fragment. Built from
// parts, so that no value is ever read as a placeholder or a delimiter.
QString PageAddress(const QString& address, quint16 port, const QString& page, const QUrlQuery& query) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    // Page "detail" with the query id=5&screen=sm gives the fragment "/detail?id=5&screen=sm".
    // Both values go in with a single arg() call, which does not search the inserted text for
    // further places to fill.
    url.setFragment(QStringLiteral("/%1?%2").arg(page, query.toString(QUrl::FullyEncoded)), QUrl::TolerantMode);
    return url.toString(QUrl::FullyEncoded);
}
}  // namespace

CampusLiveWidgetController::CampusLiveWidgetController(QWidget* parentWidget, QObject* parent)
    : WebBaseWidgetController(parentWidget, parent) {
    Window()->SetTitle(kr::Text(kTextTitle));
}

CampusLiveWidgetController::~CampusLiveWidgetController() {
    // The managers are created without a parent, so they are deleted by hand; those that were not
    // needed are still null.
    delete m_tokenManager;
    delete m_pauseManager;
    delete m_restoreManager;
    delete m_finishManager;
    delete m_leaveManager;
    delete m_joinManager;
    delete m_qrManager;
}

// The action's manager (made on first use) with the action's name set.
template <typename T>
T* CampusLiveWidgetController::Manager(T*& member, const QString& action) {
    if (!member) {
        member = new T;
        member->SetCallback(this);
    }
    // The name is set at every use, not just at creation: the token manager serves two actions,
    // and HandleAnswer hands the stored name back to the page.
    member->SetJsRejectType(action);
    member->OnJsRejectTypeChanged();
    return member;
}

void CampusLiveWidgetController::LoadData() {
    // LoadData may run more than once. Without the flag a second connection would be made, and one
    // page action would then send its request twice.
    if (!m_actionsConnected) {
        m_actionsConnected = true;
        connect(this, &WebBaseWidgetController::rejectCampusLive, this,
                &CampusLiveWidgetController::OnRejectCampusLive);
    }
    Window()->LoadUrl(BaseUrl());
}

// Builds the address from the box's present state: a live state other than 0 opens "detail" with
// the live's id, and state 0 opens "home" without one.
QString CampusLiveWidgetController::BaseUrl() {
    const Device device = Data()->GetDevice();
    const QString address = device.GetIpv4();
    // An empty result means there is no page to open; LoadUrl then leaves the view's address as it
    // is.
    if (address.isEmpty()) return QString();
    const FeatureSupport feature = Data()->GetFeatureSupport();
    const QString sendEnable = feature.IsFeature11Enable(2) ? QStringLiteral("open") : QStringLiteral("close");
    const QString receiveEnable = feature.IsFeature11Enable(1) ? QStringLiteral("open") : QStringLiteral("close");
    const CampusLiveStatusData status = Data()->GetCampusLiveStatusData();
    const bool running = status.GetState() != 0;
    const QString page = running ? QStringLiteral("detail") : QStringLiteral("home");
    QUrlQuery query;
    // The id is encoded before it is added: "a&b" goes in as "a%26b" and stays that way in the
    // address, so it cannot begin a new item.
    if (running) query.addQueryItem(QStringLiteral("id"), Encoded(status.GetId()));
    query.addQueryItem(QStringLiteral("screen"), QStringLiteral("sm"));
    query.addQueryItem(QStringLiteral("userAgent"), QStringLiteral("qt"));
    query.addQueryItem(QStringLiteral("sendEnable"), sendEnable);
    query.addQueryItem(QStringLiteral("receiveEnable"), receiveEnable);
    // The language is found by comparing one translated text with its Chinese form; any other
    // translation gives "en".
    query.addQueryItem(QStringLiteral("lang"),
                       kr::Text(kTextLanguageProbe) == kChineseProbe ? QStringLiteral("zh") : QStringLiteral("en"));
    // The address is logged before the token and sn are added, so this line shows neither. Moving
    // it below them would write both to the log.
    qDebug() << "Base url ===" << PageAddress(address, kWebPort, page, query);
    const CampusTokenItem token = Data()->GetCampusTokenItem();
    // Both items are left out while no token is stored. The page's token_none and token_invalid
    // actions make this controller request one.
    if (!token.GetToken().isEmpty()) {
        query.addQueryItem(QStringLiteral("token"), Encoded(token.GetToken()));
        query.addQueryItem(QStringLiteral("sn"), Encoded(token.GetSn()));
    }
    return PageAddress(address, kWebPort, page, query);
}

// Picks the request by the action's name; an unknown name is logged and otherwise ignored. For
// finishing, leaving and joining, data is used as the id.
void CampusLiveWidgetController::OnRejectCampusLive(const QString& name, const QString& ascription, int errorCode,
                                                    const QString& data) {
    // The page's own ascription is not sent back: HandleAnswer uses "all" with a token and
    // "detail" with pause, restore and QR answers.
    Q_UNUSED(ascription);
    qDebug() << "\nCampusLiveWidgetController rejectJS \n name:" << name << "\n errorCode" << errorCode << "\n data"
             << data;
    if (name == QLatin1String("token_none") || name == QLatin1String("token_invalid")) {
        // The stored token is cleared before the request goes out, so an address built while
        // waiting does not carry the old one.
        Data()->UpdateCampusTokenItem(CampusTokenItem());
        Manager(m_tokenManager, name)->LoadData();
    } else if (name == QLatin1String("live_pause")) {
        Manager(m_pauseManager, name)->LoadData();
    } else if (name == QLatin1String("live_finish")) {
        WithId(Manager(m_finishManager, name), data)->LoadData();
    } else if (name == QLatin1String("live_exit")) {
        WithId(Manager(m_leaveManager, name), data)->LoadData();
    } else if (name == QLatin1String("live_continue")) {
        Manager(m_restoreManager, name)->LoadData();
    } else if (name == QLatin1String("qrcode_exhibit")) {
        Manager(m_qrManager, name)->LoadData();
    } else if (name == QLatin1String("live_join_by-room_no")) {
        qDebug() << "SUBPATH_JOIN_LIVE";
        CampusLiveJoinByIdManager* m = WithId(Manager(m_joinManager, name), data);
        m->SetRequestSource(kJoinRequestSource);
        m->OnRequestSourceChanged();
        m->LoadData();
    } else if (name == QLatin1String("container_destroy")) {
        // The one action in this chain that sends no request.
        Close();
    }
}

// Success and failure take the same path, because HandleAnswer works from the result code and the
// page is told of a failure as well.
void CampusLiveWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    HandleAnswer(manager, response);
}

void CampusLiveWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    HandleAnswer(manager, response);
}

void CampusLiveWidgetController::HandleAnswer(ApiManager* manager, ApiResponse* response) {
    const int code = response->GetResult();
    // The manager's pointer tells which request was answered, and so which response type the cast
    // may assume.
    if (manager == m_tokenManager) {
        const CampusTokenItem token = static_cast<CampusLiveGetTokenResponse*>(response)->GetTokenItem();
        // The token is stored before the page is called, so an address built from then on carries
        // the same token that the page receives.
        Data()->UpdateCampusTokenItem(token);
        callJSSendToken(token, code, m_tokenManager->GetJsRejectType(), QStringLiteral("all"));
    } else if (manager == m_pauseManager) {
        callJSWithInfo(code, m_pauseManager->GetJsRejectType(), QStringLiteral("detail"));
    } else if (manager == m_restoreManager) {
        callJSWithInfo(code, m_restoreManager->GetJsRejectType(), QStringLiteral("detail"));
    } else if (manager == m_qrManager) {
        callJSWithInfo(code, m_qrManager->GetJsRejectType(), QStringLiteral("detail"));
    } else if (manager == m_finishManager || manager == m_leaveManager || manager == m_joinManager) {
        // Only these two codes show a toast; any other code passes silently. The second text takes
        // the code as its argument.
        if (code == kCodeNotFound) Window()->ShowToast(kr::Text(kTextNotFound));
        else if (code == kCodeFailed) Window()->ShowToast(kr::Text(kTextFailed).arg(code));
    }
}

// Passes json to the page's callback as a JavaScript object literal. The log lines use logJson
// instead, so a caller whose JSON holds a secret can supply a shorter text for them.
void CampusLiveWidgetController::CallPage(const QString& json, const QString& logJson) {
    const QString script = QStringLiteral("window.nativeInterceptCallback(%1)").arg(json);
    qDebug() << "call with Node string ===" << logJson;
    qDebug() << "call with JS string ===" << QStringLiteral("window.nativeInterceptCallback(%1)").arg(logJson);
    RunJavaScript(script);
}

void CampusLiveWidgetController::callJSWithInfo(int errorCode, const QString& rejectType, const QString& ascription) {
    auto* info = new JSCallBaseInfo;
    FillInfo(info, errorCode, rejectType, ascription);
    const QString json = info->JsonString();
    CallPage(json, json);
    // The info object has no parent, so it has to be released here; its JSON is already a separate
    // string by now.
    info->deleteLater();
}

void CampusLiveWidgetController::callJSSendToken(const CampusTokenItem& token, int errorCode,
                                                 const QString& rejectType, const QString& ascription) {
    auto* info = new JSCallTokenInfo;
    FillInfo(info, errorCode, rejectType, ascription);
    info->SetTokenItem(token);
    info->OnTokenItemChanged();
    // The log lines leave the token out.
    const QString logged = QStringLiteral("{\"RejectType\":\"%1\",\"ErrorCode\":%2}").arg(rejectType, QString::number(errorCode));
    CallPage(info->JsonString(), logged);
    info->deleteLater();
}

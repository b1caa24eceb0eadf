/*
 * Joins the sender window to the rest of the program: the window's callbacks go out as signals,
 * and changes of the cast state come in as a notification. The state shown is read from the data
 * centre at that moment, not kept here. The window is made on first use and deleted with the
 * controller.
 */
#include "CastWidgetController.h"

#include <QDebug>

#include "ApiManager.h"
#include "AppManager.h"
#include "CastWidget.h"
#include "DataCenter.h"
#include "SenderWidget.h"

namespace {
const char kCastStatusChanged[] = "cast status changed";
bool Casting() { return AppManager::DefaultManager()->GetDataCenter()->IsCasting(); }
QString BoxName() { return AppManager::DefaultManager()->GetDataCenter()->GetDevice().GetFriendName(); }
}  // namespace

CastWidgetController::CastWidgetController(QObject* parent) : KRWidgetController(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kCastStatusChanged);
    // The window's own close asked once already; while the box still casts, ask again.
    connect(this, &KRWidgetController::widgetClosed, this, [this] {
        if (Casting()) OnCastStop();
        Close();
    }, Qt::DirectConnection);
}

CastWidgetController::~CastWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kCastStatusChanged);
    delete m_widget.data();
}

QWidget* CastWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new CastWidget(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        m_widget->SetCallback(this);
        m_widget->setFixedSize(kWidth, kHeight);
        m_widget->setResizeEnable(false);
        SetWidget(m_widget);
    }
    return m_widget;
}

void CastWidgetController::ShowSender() {
    qDebug() << "[CastWidgetController::ShowSender]";
    // Show() comes first: the lines below use m_widget without a check and rely on it having made
    // the window.
    Show();
    m_widget->Sender()->SetBoxName(BoxName());
    // The second argument is true here, while a notification passes whether the network is
    // reachable.
    m_widget->Sender()->UpdateState(Casting(), true);
}

void CastWidgetController::OnShowPhotos() { emit showPhotos(); }
void CastWidgetController::OnShowAbout() { emit showAbout(); }
void CastWidgetController::OnLocalIpChanged() {}
void CastWidgetController::OnCastToCtrl() { emit castToCtrl(); }
void CastWidgetController::OnCastStart() { emit castStart(); }
void CastWidgetController::OnCastStop() { emit castStop(); }

void CastWidgetController::OnReceiveNotification(const KRNotification& notification) {
    // Before the window exists there is nothing to refresh; ShowSender reads the state afresh when
    // it comes.
    if (notification.GetName() != kCastStatusChanged || !m_widget) return;
    m_widget->Sender()->SetBoxName(BoxName());
    m_widget->Sender()->UpdateState(Casting(), ApiManager::IsNetworkReachable());
}

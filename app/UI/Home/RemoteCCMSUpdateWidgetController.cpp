/*
 * Carries an update request from the box to the teacher and the choice back. Two standing
 * subscriptions report the request and its settling, the prompt's accepted or rejected signal
 * leads to SendChoice, and a third manager sends it. Construction only registers for the reconnect
 * notification; listening begins with StartListen. m_settling separates a close ordered by the box
 * from a refusal by the user.
 */
#include "RemoteCCMSUpdateWidgetController.h"

#include <QDebug>
#include <QPixmap>

#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "RemoteCCMSUpdateWidget.h"

namespace {
const char kReconnected[] = "reconnect and logged in";
}  // namespace

RemoteCCMSUpdateWidgetController::RemoteCCMSUpdateWidgetController(QObject* parent) : KRWidgetController(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kReconnected);
}

RemoteCCMSUpdateWidgetController::~RemoteCCMSUpdateWidgetController() {
    // Done first, so the centre holds no pointer to this object while it is being taken apart.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    delete m_updateManager;
    delete m_confirmManager;
    delete m_setManager;
    // The QPointer is null if the prompt was already deleted elsewhere, and deleting null does
    // nothing.
    delete m_prompt.data();
}

template <typename M>
M* RemoteCCMSUpdateWidgetController::Made(M*& member) {
    // The callback is set once, at creation. Later calls return the same object, so its address
    // can identify its answers.
    if (!member) {
        member = new M;
        member->SetCallback(this);
    }
    return member;
}

void RemoteCCMSUpdateWidgetController::StartListen() {
    qDebug() << "[RemoteCCMSUpdateWidgetController::StartListen]";
    // Both stand as subscriptions: the box pushes the request and its settling when they happen.
    RemoteCMSUpdateManager* update = Made(m_updateManager);
    // The type is set before LoadData(), which sends the request. After a reconnect the same
    // managers subscribe again.
    update->SetRequestType(ApiManager::kRequestTypeSubscribe);
    update->LoadData();
    RemoteCMSUpdateConfirmManager* confirm = Made(m_confirmManager);
    confirm->SetRequestType(ApiManager::kRequestTypeSubscribe);
    confirm->LoadData();
}

void RemoteCCMSUpdateWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kReconnected) StartListen();
}

QWidget* RemoteCCMSUpdateWidgetController::Widget() {
    // A prompt deleted elsewhere is built anew here, with its signals connected to the new object.
    if (!m_prompt) {
        m_prompt = new RemoteCCMSUpdateWidget;
        connect(m_prompt, &KRMessageBox::accepted, this, &RemoteCCMSUpdateWidgetController::OnAccepted);
        connect(m_prompt, &KRMessageBox::rejected, this, &RemoteCCMSUpdateWidgetController::OnRejected);
        SetWidget(m_prompt);
    }
    return m_prompt;
}

void RemoteCCMSUpdateWidgetController::ShowPrompt() {
    // Called for its effect: it makes sure m_prompt exists.
    Widget();
    m_prompt->StartCountdown();
}

void RemoteCCMSUpdateWidgetController::SendChoice(int confirm) {
    RemoteCMSUpdateSetManager* m = Made(m_setManager);
    m->SetConfirm(confirm);
    m->OnConfirmChanged();
    m->LoadData();
}

void RemoteCCMSUpdateWidgetController::OnAccepted() {
    // A click can come while the count is still running; without this a later tick would accept
    // again.
    m_prompt->StopCountdown();
    qDebug() << "RemoteCCMSUpdateSet cpmfirm";
    SendChoice(kConfirm);
}

void RemoteCCMSUpdateWidgetController::OnRejected() {
    m_prompt->StopCountdown();
    // Closing a settled prompt can arrive here as a rejection, which must not be sent as the
    // teacher's refusal.
    if (m_settling) return;
    qDebug() << "RemoteCCMSUpdateSet cancle";
    SendChoice(kRefuse);
}

void RemoteCCMSUpdateWidgetController::ShowMessage(const QString& message) {
    if (message.isEmpty()) return;
    // The toast is tied to the prompt only while that is on screen; otherwise it gets no parent
    // widget.
    QWidget* over = m_prompt && m_prompt->isVisible() ? m_prompt.data() : nullptr;
    showOVToastInWidget(over, message, QPixmap(QStringLiteral(":/icon_warning.png")), 3);
}

void RemoteCCMSUpdateWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // All three managers answer here and are told apart by pointer. That match is also what makes
    // the static casts below valid.
    if (manager == m_setManager) {
        if (response->GetResult() != 0) ShowMessage(response->GetReason());
        return;
    }
    if (manager != m_updateManager && manager != m_confirmManager) return;
    // A refusal asks for nothing: it only says why.
    if (response->GetResult() != 0) {
        ShowMessage(response->GetReason());
        return;
    }
    if (manager == m_updateManager) {
        if (static_cast<RemoteCMSUpdateResponse*>(response)->IsRequested()) ShowPrompt();
        return;
    }
    if (!static_cast<RemoteCMSUpdateConfirmResponse*>(response)->IsSettled() || !m_prompt) return;
    // Settled by the box: the count stops and nothing more is sent.
    m_prompt->StopCountdown();
    // Held only around Close(), so that a later cancel by the user is sent again.
    m_settling = true;
    Close();
    m_settling = false;
}

void RemoteCCMSUpdateWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse* response) {
    // A cancelled request is not a failure to report.
    if (response->isCanceled()) return;
    ShowMessage(response->GetMessage());
}

/*
 * Runs the in-class panel. Show opens it and requests the lesson header, whose reply comes back
 * through the API callbacks and fills the panel; notifications then refresh the sign-in and member
 * counts. The panel's buttons are passed on as this controller's signals, except finishing the
 * class, which is handled here by a second controller created on demand.
 */
#include "HavingClassWidgetController.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include "AppManager.h"
#include "DataCenter.h"
#include "HavingClassSignButton.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "OLCRFinishClassWidgetController.h"
#include "OLCRHavingClassWidget.h"
#include "OVManager.h"

namespace {
const char kSignCountChanged[] = "HDKT sign count changed";
const char kMemberListUpdate[] = "NOTIFY_OLCR_MEMBER_LIST_UPDATE";

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

HavingClassWidgetController::HavingClassWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    KRNotificationCenter* center = KRNotificationCenter::DefaultCenter();
    center->AddObserver(this, kSignCountChanged);
    center->AddObserver(this, kMemberListUpdate);
}

// Observers are removed first, so no notification can reach a half-destroyed controller. The
// finish controller has no parent and the header manager is a plain pointer, so both must be
// deleted here.
HavingClassWidgetController::~HavingClassWidgetController() {
    KRNotificationCenter* center = KRNotificationCenter::DefaultCenter();
    center->RemoveObserver(this, kSignCountChanged);
    center->RemoveObserver(this, kMemberListUpdate);
    delete m_finish.data();
    // Null when the parent window has already deleted the panel, which makes this delete harmless.
    delete m_window;
    m_window = nullptr;
    delete m_headerManager;
}

// Builds and wires the panel on first use, and again if the parent window has deleted it, since
// the guarded pointer is then null.
QWidget* HavingClassWidgetController::Widget() {
    if (!m_window) {
        m_window = new OLCRHavingClassWidget(m_parentWidget);
        connect(m_window, &OLCRHavingClassWidget::courseAdd, this, &HavingClassWidgetController::courseAdd);
        connect(m_window, &OLCRHavingClassWidget::courseDetail, this, &HavingClassWidgetController::courseDetail);
        connect(m_window, &OLCRHavingClassWidget::studentDetail, this, &HavingClassWidgetController::signDetail);
        connect(m_window, &OLCRHavingClassWidget::cloudSpace, this, &HavingClassWidgetController::cloudSpace);
        connect(m_window, &OLCRHavingClassWidget::memberList, this, &HavingClassWidgetController::memberList);
        connect(m_window, &OLCRHavingClassWidget::remotePicture, this, &HavingClassWidgetController::remotePicture);
        connect(m_window, &OLCRHavingClassWidget::finishClass, this, &HavingClassWidgetController::ShowFinishClass);
        SetWidget(m_window);
    }
    return m_window;
}

OLCRFinishClassWidgetController* HavingClassWidgetController::FinishController() const { return m_finish; }

// The cast holds because Widget returns m_window. Calling this creates a missing panel, so code
// that must not do so tests m_window instead.
OLCRHavingClassWidget* HavingClassWidgetController::Panel() { return static_cast<OLCRHavingClassWidget*>(Widget()); }

void HavingClassWidgetController::Show() {
    Panel()->open();
    // One manager serves repeated calls; the callback must be set before loading, as the reply
    // arrives through it.
    if (!m_headerManager) {
        m_headerManager = new HDKTLessonHeaderManager();
        m_headerManager->SetCallback(this);
    }
    // No account synchronisation from here: a record without the account would empty the
    // running lesson's teacher on the box. The class model is the classroom manager's.
    m_headerManager->LoadData();
    // The member count comes from the room already held locally, so it need not wait for the
    // header.
    UpdateMemberCount();
}

void HavingClassWidgetController::UpdateMemberCount() {
    const OLCRRoom room = OVManager::ShareInstance()->GetOLCRRoom();
    Panel()->SetMemberCount(room.GetMemberList().size());
}

// A delivered reply can still carry an error: a nonzero result shows its message and leaves the
// previous header in place. The manager check is what makes the cast to the header response valid.
void HavingClassWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_headerManager) {
        KRProgressHUD::hideHUDForWidget(Panel()->BodyWidget());
        if (response->GetResult() != 0) {
            Panel()->ShowWarningToastIfNeeded(response->GetMessage());
            return;
        }
        m_header = static_cast<HDKTLessonHeaderResponse*>(response)->GetData();
        Panel()->SetLessonHeader(m_header);
        Panel()->SetSignCount(Data()->GetHDKTSignCount());
        if (HavingClassSignButton* sign = Panel()->SignButton()) {
            // A temporary lesson hides the total. Otherwise a student count of 45 reads "/45" next
            // to the signed-in number.
            sign->TotalLabel()->setVisible(!Data()->GetHDKTLessonHeaderData().GetTemporaryLesson());
            sign->TotalLabel()->setText(QStringLiteral("/%1").arg(Data()->GetHDKTAllStuCount()));
        }
    }
}

void HavingClassWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    Q_UNUSED(manager);
    KRProgressHUD::hideHUDForWidget(Panel()->BodyWidget());
    Panel()->ShowWarningToastIfNeeded(response->GetMessage());
}

void HavingClassWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    if (name == kSignCountChanged) {
        // Tested directly rather than through Panel, so that a notification never builds a panel
        // nobody opened. Show and the header reply fetch the current counts anyway.
        if (m_window) m_window->SetSignCount(Data()->GetHDKTSignCount());
    } else if (name == kMemberListUpdate) {
        if (m_window) UpdateMemberCount();
    }
}

// Reuses the finish controller while it exists, so repeated clicks do not stack up several of
// them.
void HavingClassWidgetController::ShowFinishClass() {
    if (!m_finish) {
        auto* finish = new OLCRFinishClassWidgetController(m_parentWidget, nullptr);
        m_finish = finish;
        // The toast goes over the opener's window, which outlives this panel when the class ends.
        QPointer<QWidget> parent = m_parentWidget;
        // The toast is bound to the parent window, or to the application without one, rather than
        // to this controller, whose deletion would otherwise cancel the queued call. The guarded
        // pointer captured by the lambda turns null if the window goes first.
        QObject* context = parent ? static_cast<QObject*>(parent.data()) : static_cast<QObject*>(qApp);
        connect(finish, &OLCRFinishClassWidgetController::logoutSuccessful, context, [parent](bool isSlaveClass) {
            showOVToastInWidget(parent, kr::Text(isSlaveClass ? 957 : 956), ToastIcon(ToastKind::Success), 3);
        }, Qt::QueuedConnection);
        // Queued, so the finish controller is not released while it is still emitting its own
        // signal. The comparison clears m_finish only if it still points to the controller that
        // closed, and the next request then creates a fresh one.
        connect(finish, &KRWidgetController::widgetClosed, this, [this, finish] {
            if (m_finish == finish) m_finish = nullptr;
            finish->deleteLater();
        }, Qt::QueuedConnection);
    }
    m_finish->Show();
}

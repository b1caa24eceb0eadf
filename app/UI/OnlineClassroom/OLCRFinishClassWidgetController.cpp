/*
 * Runs the confirmation for ending a class, from opening the box to reporting the result. The
 * finish button's signal leads to Stop(), which sends the request, and the answer comes back
 * through the two OnCallApi callbacks. Only a zero result emits logoutSuccessful(); a refusal or a
 * failed call shows its message and leaves the box open for another try. The parent window may
 * delete the box first, so the callbacks test it before use.
 */
#include "OLCRFinishClassWidgetController.h"

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "OLCRFinishClassWidget.h"
#include "OVManager.h"

namespace {
constexpr int kBusyGraceMs = 500;
}  // namespace

OLCRFinishClassWidgetController::OLCRFinishClassWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    // Read before Widget() runs, because the box's texts are chosen from it; the kind then stays
    // fixed for this controller's life.
    m_lessonKind = OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData().GetType();
    SetWidget(Widget());
}

OLCRFinishClassWidgetController::~OLCRFinishClassWidgetController() {
    m_parentWidget = nullptr;
    delete m_stopManager;
    m_stopManager = nullptr;
    delete m_box;
    m_box = nullptr;
}

QWidget* OLCRFinishClassWidgetController::Widget() {
    if (!m_box) {
        m_box = new OLCRFinishClassWidget(m_parentWidget);
        // A kind other than 1 and 2 keeps this pair: kind 3, for instance, shows title 1000 and
        // message 955.
        int title = 1000;
        int message = 955;
        if (m_lessonKind == kLeading) {
            title = 951;
            message = 954;
        } else if (m_lessonKind == kLedElsewhere) {
            title = 952;
            message = 953;
        }
        m_box->SetMessageText(kr::Text(message));
        m_box->setTitle(kr::Text(title));
        connect(m_box, &OLCRFinishClassWidget::logout, this, &OLCRFinishClassWidgetController::Stop, Qt::QueuedConnection);
    }
    return m_box;
}

void OLCRFinishClassWidgetController::Show() {
    Widget();
    m_box->open();
}

void OLCRFinishClassWidgetController::Stop() {
    KRProgressHUD::showHUDInWidget(m_box->ContentWidget(), kBusyGraceMs);
    // Made on the first stop and kept, so a retry after a refusal uses the same manager and passes
    // the identity check in the callbacks.
    if (!m_stopManager) {
        m_stopManager = new HDKTStopClassManager();
        m_stopManager->SetCallback(this);
    }
    m_stopManager->LoadData();
}

void OLCRFinishClassWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_stopManager) return;
    // The box goes with its parent window (a logout deletes the home window first).
    if (!m_box) return;
    KRProgressHUD::hideHUDForWidget(m_box->ContentWidget());
    if (response->GetResult() != 0) {
        // A refusal is a failure: the box stays open with the box's reason.
        m_box->ShowWarningToastIfNeeded(response->GetMessage());
        return;
    }
    emit logoutSuccessful(m_lessonKind == kLedElsewhere);
}

void OLCRFinishClassWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager != m_stopManager || !m_box) return;
    KRProgressHUD::hideHUDForWidget(m_box->ContentWidget());
    m_box->ShowWarningToastIfNeeded(response->GetMessage());
}

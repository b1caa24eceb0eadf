/*
 * Creates the school chooser on demand, hands it the accounts and passes its choice on as
 * chooseSchoolSuccessful. A dialog that went with its parent window is built anew on next use, but
 * empty, so SetAccounts() has to come before Show().
 */
#include "OLCRSchoolChooseWidgetController.h"

#include "KRProgressHUD.h"
#include "OLCRSchoolChooseWidget.h"

OLCRSchoolChooseWidgetController::OLCRSchoolChooseWidgetController(QWidget* parent, QObject* qparent)
    : KRWidgetController(qparent), m_parent(parent) {
    Widget();
}

OLCRSchoolChooseWidgetController::~OLCRSchoolChooseWidgetController() {
    SetWidget(nullptr);
    delete m_dialog.data();
}

QWidget* OLCRSchoolChooseWidgetController::Widget() { return Dialog(); }

OLCRSchoolChooseWidget* OLCRSchoolChooseWidgetController::Dialog() {
    if (!m_dialog) {
        m_dialog = new OLCRSchoolChooseWidget(m_parent);
        connect(m_dialog, &OLCRSchoolChooseWidget::chooseSchool, this,
                &OLCRSchoolChooseWidgetController::chooseSchoolSuccessful);
        SetWidget(m_dialog);
    }
    return m_dialog;
}

void OLCRSchoolChooseWidgetController::Show() { Dialog()->open(); }

void OLCRSchoolChooseWidgetController::SetAccounts(const QList<EduUserModel>& accounts) {
    if (accounts != m_accounts) m_accounts = accounts;
    // The dialog is refilled even when the accounts are unchanged, since it may be a new one.
    Dialog()->SetAccounts(m_accounts);
}

void OLCRSchoolChooseWidgetController::OnCallApiFailed(QString msg) {
    KRProgressHUD::hideHUDForWidget(Dialog()->Body());
    // Dialog() above has made sure that m_dialog is set.
    m_dialog->ShowWarningToastIfNeeded(msg);
}

#pragma once

#include <QPointer>

#include "CommonApi.h"
#include "KRWidgetController.h"

class OLCRSchoolChooseWidget;

// Owns the school chooser: fills it with the accounts of a login and reports the chosen one.
class OLCRSchoolChooseWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    OLCRSchoolChooseWidgetController(QWidget* parent, QObject* qparent = nullptr);
    ~OLCRSchoolChooseWidgetController() override;

    QWidget* Widget() override;
    OLCRSchoolChooseWidget* Dialog();
    void Show();
    void SetAccounts(const QList<EduUserModel>& accounts);
    QList<EduUserModel> Accounts() const { return m_accounts; }

signals:
    void chooseSchoolSuccessful(EduUserModel teacher);

public slots:
    void OnCallApiFailed(QString msg);

private:
    QPointer<QWidget> m_parent;
    QPointer<OLCRSchoolChooseWidget> m_dialog;  // may go with its parent window first
    QList<EduUserModel> m_accounts;
};

#pragma once

#include "CommonApi.h"
#include "KRMessageBox.h"

class OLCRSchoolItemDelegate;
class OLCRSchoolItemModel;
class QListView;

// The dialog in which the teacher picks one of the school or child accounts of a login.
class OLCRSchoolChooseWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit OLCRSchoolChooseWidget(QWidget* parent);
    ~OLCRSchoolChooseWidget() override;

    void SetAccounts(const QList<EduUserModel>& accounts);
    QWidget* Body() const { return m_body; }
    QListView* SchoolList() const { return m_list; }
    OLCRSchoolItemModel* Model() const { return m_model; }
    int ResetCount() const { return m_resets; }

signals:
    void chooseSchool(EduUserModel teacher);

private:
    QWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    OLCRSchoolItemModel* m_model = nullptr;
    OLCRSchoolItemDelegate* m_delegate = nullptr;
    int m_resets = 0;
};

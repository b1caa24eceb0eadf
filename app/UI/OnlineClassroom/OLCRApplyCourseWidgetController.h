#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRWidgetController.h"
#include "OLCRApplyCourseConfirmWidget.h"
#include "OLCRApplyCourseWidget.h"

// The apply page: loads the teacher's classes, applies for an online course by its number (with a
// confirmation when the box asks for one) and enters the lesson, shows the web notice or reports
// that the lesson was not entered, as the answer says.
class OLCRApplyCourseWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kResultConfirm = 4045;
    static constexpr int kTypeEnter = 1;
    static constexpr int kTypeNotice = 2;
    static constexpr int kBusyGraceMs = 500;

    OLCRApplyCourseWidgetController(QWidget* parentWidget, QObject* parent);
    ~OLCRApplyCourseWidgetController() override;

    QWidget* Widget() override;
    OLCRApplyCourseWidget* Page();
    void Show();
    OLCRApplyCourseConfirmWidget* ConfirmWidget() const { return m_confirm; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    void enterLesson(bool enter);

private:
    void OnApplyCourse(QString courseNo);
    void OnConfirmed();
    void ShowConfirm(const OLCRApplyCourseData& data);
    void EnterLesson(const OLCRApplyCourseData& data);
    void DropConfirm();
    OLCRApplyCourseManager* ApplyManager();

    QPointer<QWidget> m_parentWidget;
    QPointer<OLCRApplyCourseWidget> m_page;
    QPointer<OLCRApplyCourseConfirmWidget> m_confirm;
    OLCRApplyCourseManager* m_applyManager = nullptr;
    OLCREnterCourseManager* m_enterManager = nullptr;
    OLCRGetOwnClassesManager* m_classesManager = nullptr;
    QString m_courseNo;
    OLCRClass m_lastClass;
};

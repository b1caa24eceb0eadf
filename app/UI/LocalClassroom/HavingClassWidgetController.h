#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"

class OLCRFinishClassWidgetController;
#include "OLCRHavingClassWidget.h"

// The in-class panel: loads the lesson header and the class model from the box, keeps the
// sign-in and member counts current, relays the panel's buttons and runs the end of the class.
class HavingClassWidgetController : public KRWidgetController, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    HavingClassWidgetController(QWidget* parentWidget, QObject* parent);
    ~HavingClassWidgetController() override;

    QWidget* Widget() override;
    void Show();
    void UpdateMemberCount();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    OLCRFinishClassWidgetController* FinishController() const;
    HDKTLessonHeaderData LessonHeader() const { return m_header; }

signals:
    void courseAdd();
    void courseDetail();
    void courseOLCR();
    void signDetail();
    void cloudSpace();
    void memberList();
    void remotePicture();

private:
    void ShowFinishClass();
    OLCRHavingClassWidget* Panel();

    QPointer<OLCRFinishClassWidgetController> m_finish;
    HDKTLessonHeaderData m_header;
    QPointer<QWidget> m_parentWidget;
    QPointer<OLCRHavingClassWidget> m_window;  // the parent window may delete it first
    HDKTLessonHeaderManager* m_headerManager = nullptr;
};

#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRWidgetController.h"

#include "OLCRFinishClassWidget.h"

// The end of the class: asks to confirm, by the lesson's kind, and tells the box to stop the class.
class OLCRFinishClassWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    OLCRFinishClassWidgetController(QWidget* parentWidget, QObject* parent);
    ~OLCRFinishClassWidgetController() override;

    QWidget* Widget() override;
    void Show();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // Lesson kinds of the lesson header.
    static constexpr int kLeading = 1;
    static constexpr int kLedElsewhere = 2;

signals:
    // The box stopped the class; isSlaveClass: the lesson was led from another classroom.
    void logoutSuccessful(bool isSlaveClass);

private:
    void Stop();

    QPointer<QWidget> m_parentWidget;
    QPointer<OLCRFinishClassWidget> m_box;  // the parent window may delete it first
    HDKTStopClassManager* m_stopManager = nullptr;
    int m_lessonKind = 0;
};

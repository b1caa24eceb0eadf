#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "OLCRFinishClassWidgetController.h"
#include "OLCRInClassWidget.h"

// The in-class room of an online lesson: loads the running course from the box, keeps the list
// of attending classrooms (the master first) and switches their microphones.
class OLCRInClassWidgetController : public KRWidgetController, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    OLCRInClassWidgetController(QWidget* parentWidget, QObject* parent);
    ~OLCRInClassWidgetController() override;

    QWidget* Widget() override;
    // Opens the room: busy and loading when nothing is known yet, else the known rows at once
    // while the course is loaded again.
    void Show();
    // Asks for the in-class status and renews the attendance subscription.
    void LoadInClassStatus();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    OLCRInClassWidget* Room() const { return m_widget; }
    QList<OLCRInClassInfo> InClassList() const { return m_list; }
    OLCRFinishClassWidgetController* FinishController() const { return m_finish; }

    // Lesson kinds of the lesson header.
    static constexpr int kLeading = 1;
    // Ours: the rows of member classrooms, and the classes named in one row.
    static constexpr int kMaxRows = 200;
    static constexpr int kMaxClassNames = 100;

signals:
    void showCourseDetail();
    void showStudent();

private:
    void LoadCourse();
    void Rebuild(const OLCRRoom& room);
    static OLCRInClassInfo MakeEntry(const OLCRAttendClass& attendClass, bool isMaster, bool currentMaster);
    void OnMicControl(bool on, const QString& eduUuid);
    void OnMicAnswer(const OLCRMicControlData& sent);
    void OnFinishClass();
    void WarnIfVisible(const QString& text);
    bool Visible() const;

    QPointer<QWidget> m_parentWidget;
    QPointer<OLCRInClassWidget> m_widget;  // the parent window may delete it first
    OLCRGetCourseInClassManager* m_courseManager = nullptr;
    OLCRGetInClassStatusManager* m_statusManager = nullptr;
    OLCRAttendClassStatusNotifyManager* m_attendManager = nullptr;
    OLCRMicControlManager* m_micManager = nullptr;
    QPointer<OLCRFinishClassWidgetController> m_finish;
    QMutex m_mutex;
    QList<OLCRInClassInfo> m_list;
};

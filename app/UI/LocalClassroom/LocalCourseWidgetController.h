#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRMessageBox.h"
#include "KRWidgetController.h"

class LocalCourseWidget;

// The local-course tab: keeps the class list, enters a class or a temporary course on the box and
// asks the teacher before it forces an entry that the box refuses while other lessons are open.
class LocalCourseWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kResultForceEnter = 1001005;
    static constexpr int kTempTerminalType = 3;

    explicit LocalCourseWidgetController(QWidget* parentWidget);
    ~LocalCourseWidgetController() override;

    QWidget* Widget() override;
    LocalCourseWidget* Page();
    void SetClassModelSyncData(QList<ClassModelSyncData> list);
    QList<ClassModelSyncData> ClassModel() const { return m_classModels; }
    // The force-entry question while it is open.
    KRMessageBox* MessageBox() const { return m_messageBox; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

public slots:
    void OnLocalCourseCheck(QString classId, QString subjectId, int terminalType);
    void OnTempCourseCheck();

signals:
    void enterCourseSuccessful();
    void createCourse();
    void applyCourse();

private:
    // The enter request's record for the lesson header's teacher.
    static HDKTEnterCourseData EnterData(const QString& classId, const QString& subjectId, int isTemp, int terminalType);
    void Enter(const HDKTEnterCourseData& data);
    void ShowForceEntry(int count);
    void OnForceEnter();
    void DropMessageBox();

    QPointer<QWidget> m_parentWidget;
    QPointer<KRMessageBox> m_messageBox;
    QPointer<LocalCourseWidget> m_page;
    HDKTEnterCourseManager* m_enterManager = nullptr;
    QList<ClassModelSyncData> m_classModels;
};

/*
 * Joins the pen list window to the requests behind it: one object takes the window's actions
 * through WQLBDeviceListWidget::Callback and the answers to its api managers through
 * ApiManagerCallback. Separate manager members stand for reading the list, receiving its pushes
 * and changing it, while the import window has a controller of its own.
 */
#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"
#include "WQLBDeviceListWidget.h"
#include "WQLBImportFileWidgetController.h"

class WQLBStudentPenModel;
class WQLBTeacherListGetManager;
class WQLBTeacherListNotifyManager;
class WQLBTeacherSetManager;

// The teacher-pen list window: the box's list, then every change it pushes; adding, editing and
// deleting are requests to the box, whose push brings the new list.
class WQLBDeviceListWidgetController : public KRWidgetController,
                                       public WQLBDeviceListWidget::Callback,
                                       public ApiManagerCallback {
    Q_OBJECT
public:
    WQLBDeviceListWidgetController();
    ~WQLBDeviceListWidgetController() override;

    QWidget* Widget() override;
    void OpenWindow();

    WQLBStudentPenModel* Model() const { return m_model; }
    // Null until an import controller is set and again once that object is deleted, so callers
    // check it at each use.
    WQLBImportFileWidgetController* ImportController() const { return m_import; }

    void OnImportClicked() override;
    void AddPen(QString id, QString name) override;
    void ModifyPen(WQLBDevice pen, QString newId, QString newName) override;
    void DeletePens(QStringList ids) override;
    int PenCount() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    WQLBTeacherSetManager* ChangeManager();
    void HideLoading();

    // The raw pointers here start null, so code that uses them must allow for a part that has not
    // been made yet.
    WQLBTeacherListGetManager* m_listManager = nullptr;
    WQLBTeacherListNotifyManager* m_pushManager = nullptr;
    WQLBTeacherSetManager* m_changeManager = nullptr;
    WQLBStudentPenModel* m_model = nullptr;
    QPointer<WQLBImportFileWidgetController> m_import;
    QPointer<WQLBDeviceListWidget> m_window;
};

/*
 * Declares the go-between of the group chooser and whoever opens it: ShowChooser starts a choice
 * and selectGroup reports it.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "SurfaceItem.h"

class QStandardItemModel;
class SendGroupSelectWidget;

// Lets the teacher pick the member groups to send files to, from the box's groups, kept current
// while the box's surface items change.
class SendGroupSelectWidgetController : public KRWidgetController,
                                        public ApiManagerCallback,
                                        public KRNotificationCallback {
    Q_OBJECT
public:
    // The dialog reads this role by its number when OK is pressed, so a change here must be made
    // there too.
    static constexpr int SurfaceRole = Qt::UserRole + 1;
    static constexpr int kGroupType = 8;

    explicit SendGroupSelectWidgetController(QWidget* parentWidget);
    ~SendGroupSelectWidgetController() override;

    QWidget* Widget() override;
    void ShowChooser();
    // Runs on each showing and on each change notification, and throws the current selection away.
    virtual void ReloadGroups();

    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override {}
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}
    void OnReceiveNotification(const KRNotification& notification) override;

    QStandardItemModel* Model() const { return m_model; }
    SendGroupSelectWidget* Dialog() const { return m_widget; }

signals:
    void selectGroup(QList<SurfaceItem> list);

protected:
    virtual void ConnectWidgetSignals();

private:
    // Becomes null by itself if the parent window is destroyed before this controller.
    QPointer<QWidget> m_parentWidget;
    // Null until Widget() is first called.
    SendGroupSelectWidget* m_widget = nullptr;
    QStandardItemModel* m_model = nullptr;
};

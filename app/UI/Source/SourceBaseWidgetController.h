#pragma once

#include <QList>
#include <functional>
#include <QPixmap>
#include <QRect>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotification.h"
#include "KRWidgetController.h"

class DataCenter;
class QStandardItemModel;
class SourceBaseWidget;

// The controller of one source list: it owns the list's widget, model and requests, fills the model
// from DataCenter and passes the list's clicks on.
class SourceBaseWidgetController : public KRWidgetController, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    explicit SourceBaseWidgetController(QObject* parent = nullptr);
    ~SourceBaseWidgetController() override;

    QWidget* Widget() override;
    virtual void RefreshList() {}
    virtual void WidgetConnect();

    // Role 263 of the rows shown on the box's display now.
    void UpdateScreenMode();
    // Role 1 of the rows that have a thumbnail.
    void UpdateThumbnails();
    // Rows shown on the box now: role 261 takes the id of the first entry of the box's file list
    // that same() matches and role 263 is set; the others get id -1.
    void MarkShownRows(const std::function<bool(const SurfaceItem& shown, const SurfaceItem& row)>& same);
    // The same for file rows: the box shows the same file (type 7, same path).
    void MarkShownFiles();
    void SetDateGrouping(bool grouping) { m_dateGrouping = grouping; }
    bool IsDateGrouping() const { return m_dateGrouping; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override {}
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override {}
    void OnReceiveNotification(const KRNotification& notification) override {}

    // The list's model; null in the base.
    virtual QStandardItemModel* Model() { return nullptr; }

signals:
    void sourceClicked(SurfaceItem surface, QRect rc, QPixmap pix);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);
    void swapShowRightPannel(bool show);

protected:
    static DataCenter* Data();
    // The answer rule of the lists' RemoteSurfaceOperateManager: an answer with result 0 is only
    // logged; a refusal or a failure shows its message as a warning.
    void OnSurfaceOperateAnswer(ApiResponse* response, bool failed);

    SourceBaseWidget* m_widget = nullptr;

private:
    bool m_dateGrouping = false;
};

#pragma once

#include <QList>
#include <QPointer>

#include "SourceBaseWidgetController.h"
#include "SourceFileWidgetCallback.h"

class SourceFileWidget;

// The file page of the source panel: the menu of file sources and, one per menu item, the page of
// that source (created together at the first choice, kept afterwards). The U disk can be unmounted.
class SourceFileWidgetController : public SourceBaseWidgetController, public SourceFileWidgetCallback {
    Q_OBJECT
public:
    static constexpr int kItemCount = 7;

    explicit SourceFileWidgetController(QObject* parent = nullptr);
    ~SourceFileWidgetController() override;

    QWidget* Widget() override;
    void RefreshList() override;
    void WidgetConnect() override;
    QWidget* WidgetForMenuItem(int itemId) override;
    SourceFileWidget* FileWidget() const { return m_fileWidget; }
    // The page controllers by item id (empty before the first choice).
    QList<SourceBaseWidgetController*> Children() const { return m_children; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

signals:
    void showAllPhotos();
    void showCloudSpace();

private:
    void CreateChildren();
    void Unmount();
    void ShowUnmountWarning(const QString& text);

    SourceFileWidget* m_fileWidget = nullptr;
    QList<SourceBaseWidgetController*> m_children;
    UnmountDiskManager* m_unmountManager = nullptr;
};

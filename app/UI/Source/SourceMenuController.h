#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include "CommonApi.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "SourceMenu.h"

class SourceBaseWidgetController;

// The source panel's controller: it owns the four lists (cast, group, group guest, file), passes
// their signals on, and offers the group or the group guest tab by the box's share state.
class SourceMenuController : public KRWidgetController, public SourceMenu::Callback, public KRNotificationCallback {
    Q_OBJECT
public:
    explicit SourceMenuController(QObject* parent = nullptr);
    ~SourceMenuController() override;

    QWidget* Widget() override;
    QWidget* WidgetAt(int index) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    SourceMenu* Menu() const { return m_menu; }
    SourceBaseWidgetController* ListController(int index) const { return m_lists.value(index); }

signals:
    void sourceClicked(SurfaceItem surface, QRect rc, QPixmap pix);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);
    void swapShowRightPannel(bool show);
    void shareClicked(bool checked, QStringList uuidList);
    void showPhotos();
    void showCloudSpace();

private:
    void CreateLists();
    void ApplyShareStatus();
    void OnSaveRequestJson();

    QList<SourceBaseWidgetController*> m_lists;
    SourceMenu* m_menu = nullptr;
};

#pragma once

#include "GroupCtrlPopupWidgetCallback.h"
#include "SourceBaseWidget.h"

class GroupCtrlPopupWidget;
class QAction;
class QMenu;
class QPushButton;
class SourceGroupDelegate;

// The group list: groups and the box's other sources in two sections, a context menu per row and
// the group-control button with its popup. An empty uuid in a signal means all groups.
class SourceGroupWidget : public SourceBaseWidget, public GroupCtrlPopupWidgetCallback {
    Q_OBJECT
public:
    explicit SourceGroupWidget(QWidget* parent = nullptr);

    SourceBaseDelegate* ItemDelegate() override;
    QPushButton* GroupCtrlButton();
    GroupCtrlPopupWidget* PopupWidget() const { return m_popup; }
    // The context menu for the row at the viewport point (null: no menu); the caller owns it.
    QMenu* CreateRightMenu(const QPoint& viewportPos);
    void ShowGroupCtrlPopup();

    void OnGroupCtrlClicked(int id) override;
    void OnWindowLayoutClicked(int mode, int location) override;
    void OnVolumeClicked(int id) override;

public slots:
    void OnItemClicked(QModelIndex index);
    void OnRightMenuRequested() override;

signals:
    void shareClicked(bool checked, QString uuid);
    void groupCtrlClicked(int id, QString uuid);
    void groupLayoutClicked(int mode, int location, QString uuid);
    void groupVolumeClicked(int id, QString uuid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GroupCtrlPopupWidget* Popup();
    QAction* Action(int textId);
    // Emits the command for uuid, after its confirmation when the command has one.
    void SendCommand(int id, const QString& uuid, int title, int message);

    SourceGroupDelegate* m_delegate = nullptr;
    QPushButton* m_ctrlButton = nullptr;
    QHash<int, QAction*> m_actions;
    GroupCtrlPopupWidget* m_popup = nullptr;
    bool m_swallowClick = false;
};

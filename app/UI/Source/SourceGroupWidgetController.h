/*
 * Joins the group list's widget and model to the box's data and to two request managers.
 * RefreshList brings data in; the private handlers take the widget's signals and send requests,
 * while share clicks are passed on as a signal.
 */
#pragma once

#include <QStringList>

#include "SourceBaseWidgetController.h"

class SourceBaseModel;
class SourceGroupWidget;

// The group list: the box's groups with their broadcast buttons, then its other group-list
// sources; group control (commands, window layouts, volume) to one group or to all.
class SourceGroupWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    // Splits the list: sources of this type form the groups section, the rest the other one.
    static constexpr int kGroupType = 8;
    // The share state in which the group-control button may be shown.
    static constexpr int kShareStateGroup = 1;

    explicit SourceGroupWidgetController(QObject* parent = nullptr);
    ~SourceGroupWidgetController() override;

    QWidget* Widget() override;
    void WidgetConnect() override;
    void RefreshList() override;
    QStandardItemModel* Model() override;
    SourceGroupWidget* GroupWidget() const { return m_groupWidget; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

signals:
    // In this controller the list holds exactly one uuid.
    void shareClicked(bool checked, QStringList uuidList);

private:
    void OnGroupCtrlClicked(int id, const QString& uuid);
    void OnGroupLayoutClicked(int mode, int location, const QString& uuid);
    void OnGroupVolumeClicked(int id, const QString& uuid);
    GroupControlManager* ClearedGroupControl();
    void SendGroupControl(const QString& uuid);
    void Operate(RemoteSurfaceOperateManager::TYPE type, const SurfaceItem& item);

    // Null until Widget() or RefreshList() has built it.
    SourceGroupWidget* m_groupWidget = nullptr;
    // Created at the first operation and deleted in the destructor, as is m_groupControl.
    RemoteSurfaceOperateManager* m_operateManager = nullptr;
    SourceBaseModel* m_model = nullptr;
    GroupControlManager* m_groupControl = nullptr;
};

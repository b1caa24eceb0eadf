/*
 * Declares the controller that owns the cast list's widget, model and operate manager and passes
 * data and requests between them and the DataCenter.
 */
#pragma once

#include "SourceBaseWidgetController.h"

class SourceBaseModel;
class SourceCastWidget;

// The cast list: the box's top, fixed, pen and normal sources, pinned ones first.
class SourceCastWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    explicit SourceCastWidgetController(QObject* parent = nullptr);
    ~SourceCastWidgetController() override;

    QWidget* Widget() override;
    void RefreshList() override;
    void WidgetConnect() override;
    void Operate(RemoteSurfaceOperateManager::TYPE type, QList<SurfaceItem> items);

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    QStandardItemModel* Model() override;
    // Null until Widget() or a RefreshList() that found a DataCenter has created it; unlike
    // Widget(), this does not create it.
    SourceCastWidget* CastWidget() const { return m_castWidget; }

private:
    void OnClear();

    // All three start null, are made on first use and are deleted by the destructor.
    SourceCastWidget* m_castWidget = nullptr;
    SourceBaseModel* m_model = nullptr;
    RemoteSurfaceOperateManager* m_operateManager = nullptr;
};

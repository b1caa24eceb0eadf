/*
 * Declares a page controller that also receives the answers to its own request. The answers end up
 * in m_stations, and GetData hands them to the page.
 */
#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "StaEntity.h"
#include "KRMessageBox.h"

class GetAssociateListManager;
class QTimer;

// The devices joined to the box's access point, asked at each showing and then at every interval
// while the dialog exists.
class StaListWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // Size in pixels to which Widget() fixes the page; the dialog is built around it.
    static constexpr int kWidth = 510;
    static constexpr int kHeight = 570;

    explicit StaListWidgetController(QWidget* parent);
    ~StaListWidgetController() override;

    QWidget* Widget() override;
    KRMessageBox* Dialog() const { return m_dialog; }
    void Open();

    QVariant GetData(int key) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // Null until the page is shown for the first time.
    QTimer* Timer() const { return m_timer; }

private:
    void Request();

    // The last accepted list; a refused or failed request leaves it as it was.
    QList<StaEntity> m_stations;
    QPointer<QWidget> m_parent;
    QTimer* m_timer = nullptr;
    QPointer<KRMessageBox> m_dialog;
    GetAssociateListManager* m_request = nullptr;
};

#pragma once

#include <QPointer>

#include "CastWidgetCallback.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"
#include "api_login.h"

#include "CastWidget.h"

// The sender screen after a cast-only login: turns the user's actions into signals for the central
// manager and keeps the cast toggle in step with the box's cast state.
class CastWidgetController : public KRWidgetController, public CastWidgetCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    explicit CastWidgetController(QObject* parent = nullptr);
    ~CastWidgetController() override;

    QWidget* Widget() override;
    CastWidget* Window() const { return m_widget; }
    // Shows the window with the cast state of now.
    void ShowSender();

    // CastWidgetCallback
    void OnShowPhotos() override;
    void OnShowAbout() override;
    void OnLocalIpChanged() override;
    void OnCastToCtrl() override;
    void OnCastStart() override;
    void OnCastStop() override;

    void OnReceiveNotification(const KRNotification& notification) override;

    static constexpr int kWidth = 910;
    static constexpr int kHeight = 505;

signals:
    void applyRemoteSucceed(LoginInfo& info);
    void showPhotos();
    void showAbout();
    void castStart();
    void castStop();
    void castToCtrl();

private:
    QPointer<CastWidget> m_widget;
};

/*
 * Opens the configured personal center address through a MessengerPageLoader and shows failures as
 * toasts, with a signal when the login token was refused.
 */
#include "PersonalCenterWidgetController.h"

#include "AppManager.h"
#include "KRLocalization.h"
#include "LocalSettings.h"
#include "MessengerPageLoader.h"
#include "WebBaseWidget.h"

namespace {
constexpr int kTextTitle = 359;
}  // namespace

PersonalCenterWidgetController::PersonalCenterWidgetController(QWidget* parentWidget, QObject* parent)
    : WebBaseWidgetController(parentWidget, parent) {
    Window()->SetTitle(kr::Text(kTextTitle));
    // The loader is a child of this controller and goes with it, so it needs no delete.
    m_loader = new MessengerPageLoader(
        Window(), []() { return AppManager::DefaultManager()->GetSettings()->GetModePersonalCenterUrl(); },
        [this](int code, const QString& message) { OnCallApiFailed(code, message); }, this);
}

void PersonalCenterWidgetController::LoadData() { m_loader->LoadData(); }

// Reached for a failed request and for an answer code other than 0 alike.
void PersonalCenterWidgetController::OnCallApiFailed(int errorCode, QString msg) {
    Window()->DismissLoading();
    Window()->ShowToast(msg);
    if (MessengerPageLoader::IsTokenInvalid(errorCode)) emit tokenInvalid();
}

/*
 * Opens the configured lesson statistics address through a MessengerPageLoader and shows failures
 * as toasts, with a signal when the login token was refused.
 */
#include "LessonStatisticsWidgetController.h"

#include "AppManager.h"
#include "KRLocalization.h"
#include "LocalSettings.h"
#include "MessengerPageLoader.h"
#include "WebBaseWidget.h"

namespace {
constexpr int kTextTitle = 358;
}  // namespace

LessonStatisticsWidgetController::LessonStatisticsWidgetController(QWidget* parentWidget, QObject* parent)
    : WebMenuWidgetController(parentWidget, parent) {
    Window()->SetTitle(kr::Text(kTextTitle));
    // The address is passed as a function, so the loader reads the setting at each load, not once
    // here.
    m_loader = new MessengerPageLoader(
        Window(), []() { return AppManager::DefaultManager()->GetSettings()->GetModeLessonStatisticsUrl(); },
        [this](int code, const QString& message) { OnCallApiFailed(code, message); }, this);
}

void LessonStatisticsWidgetController::LoadData() { m_loader->LoadData(); }

void LessonStatisticsWidgetController::OnCallApiFailed(int errorCode, QString msg) {
    // The loader leaves the loading state up when its request fails, so it is taken down here.
    Window()->DismissLoading();
    Window()->ShowToast(msg);
    if (MessengerPageLoader::IsTokenInvalid(errorCode)) emit tokenInvalid();
}

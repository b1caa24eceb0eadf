#include "ServerTestWidgetController.h"

#include "ServerTestPopWidget.h"
#include "SettingsText.h"

ServerTestWidgetController::ServerTestWidgetController(int mode, QWidget* parent)
    : KRWidgetController(parent), m_mode(mode), m_parent(parent) {}

ServerTestWidgetController::~ServerTestWidgetController() {
    delete m_manager;
    // The popup is a child of the opener's page: it goes with the test, not with the page.
    delete m_popup.data();
}

void ServerTestWidgetController::ShowAndTest() {
    Show();
    StartTest();
}

QWidget* ServerTestWidgetController::Widget() {
    if (!m_popup) {
        m_popup = new ServerTestPopWidget(m_mode, m_parent);
        const int rows = ServerTestPopWidget::TypesOf(m_mode).size();
        m_popup->setFixedSize(ServerTestPopWidget::kWidth,
                              rows * ServerTestPopWidget::kRowHeight + ServerTestPopWidget::kFrameHeight);
        m_popup->setTitle(settings_text::Text(1327));
        // A popup over its page: the page waits (and is shaded) while it shows.
        m_popup->setWindowModality(Qt::WindowModal);
        SetWidget(m_popup);
    }
    return m_popup;
}

void ServerTestWidgetController::StartTest() {
    QStringList items;
    for (int type : ServerTestPopWidget::TypesOf(m_mode)) items.append(QStringLiteral("%1").arg(type));
    if (!m_manager) {
        m_manager = new ServerTestManager;
        // The box pushes each item's progress: the request stands as a subscription.
        m_manager->SetRequestType(ApiManager::kRequestTypeSubscribe);
        m_manager->SetCallback(this);
    }
    m_manager->SetTypes(items);
    m_manager->OnTypesChanged();
    m_manager->LoadData();
}

void ServerTestWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_manager || !m_popup) return;
    auto* answer = static_cast<ServerTestResponse*>(response);
    // The subscription's own answer names no item; a refusal has no row either.
    if (answer->GetResult() != 0) return;
    m_popup->UpdateStatus(answer->GetCode(), answer->GetType(), answer->GetMessage());
}

void ServerTestWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

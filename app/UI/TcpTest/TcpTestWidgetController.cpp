/*
 * Creates the test dialog on first use, passes each text it emits to a raw request manager, and
 * appends the JSON of a successful answer to the dialog. The manager is made at the first send and
 * reused after that.
 */
#include "TcpTestWidgetController.h"

#include "CommonApi.h"
#include "TcpTestWidget.h"

TcpTestWidgetController::TcpTestWidgetController(QObject* parent)
    : KRWidgetController(parent), m_parentWindow(qobject_cast<QWidget*>(parent)) {}

TcpTestWidgetController::~TcpTestWidgetController() {
    // A tool that has sent nothing still has a null manager, which delete accepts.
    delete m_manager;
    delete KRWidgetController::Widget();
}

QWidget* TcpTestWidgetController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* tool = new TcpTestWidget(m_parentWindow);
        tool->setTitle(QStringLiteral("TCP test tool"));
        connect(tool, &TcpTestWidget::send, this, &TcpTestWidgetController::Send);
        SetWidget(tool);
    }
    return KRWidgetController::Widget();
}

TcpTestWidget* TcpTestWidgetController::Tool() { return static_cast<TcpTestWidget*>(Widget()); }

void TcpTestWidgetController::ShowTool() {
    Show();
    Widget()->show();
}

void TcpTestWidgetController::Send(const QString& data) {
    if (!m_manager) {
        m_manager = new RawTestApiManager;
        m_manager->SetCallback(this);
    }
    m_manager->LoadRawData(data);
}

void TcpTestWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_manager) return;
    // The base class's getter is asked here, not Widget(), so that an answer cannot create a
    // dialog.
    if (auto* tool = qobject_cast<TcpTestWidget*>(KRWidgetController::Widget())) tool->AppendAnswer(response->JsonString());
}

#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"

class RawTestApiManager;
class TcpTestWidget;

// The TCP test tool: sends the dialog's raw request texts to the box and appends each answer.
class TcpTestWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // A widget parent becomes the dialog's parent window.
    explicit TcpTestWidgetController(QObject* parent = nullptr);
    ~TcpTestWidgetController() override;

    QWidget* Widget() override;
    void ShowTool();
    TcpTestWidget* Tool();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    // Failed raw requests are not shown.
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}

private:
    void Send(const QString& data);

    QWidget* m_parentWindow = nullptr;
    RawTestApiManager* m_manager = nullptr;
};

#pragma once

#include "LoginBaseWidget.h"

class CastWidgetCallback;
class SenderWidget;

// The sender screen: the title menu of the start window over the sender content. Closing it asks
// to stop casting.
class CastWidget : public LoginBaseWidget {
    Q_OBJECT
public:
    explicit CastWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void SetCallback(CastWidgetCallback* callback);
    SenderWidget* Sender() const { return m_sender; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CastWidgetCallback* m_callback = nullptr;
    SenderWidget* m_sender = nullptr;
};

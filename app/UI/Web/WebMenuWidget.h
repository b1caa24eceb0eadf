#pragma once

#include "WebBaseWidget.h"

class QFrame;
class QPushButton;

// A web page window with a back and forward bar above the page.
class WebMenuWidget : public WebBaseWidget {
    Q_OBJECT
public:
    explicit WebMenuWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Builds the bar (once the view exists) and ties it to the page's history.
    void BuildMenu();
    QPushButton* BackButton() const { return m_back; }
    QPushButton* ForwardButton() const { return m_forward; }

public slots:
    void HandleWebActionChanged();

private:
    QFrame* m_bar = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
};

#pragma once

#include <QWidget>

#include "KRWidgetController.h"

// The remote member list page of the right panel (least form): an empty page that counts its
// subscriptions and can be closed.
class RemoteMemberlistWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit RemoteMemberlistWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) {
            auto* page = new QWidget();
            page->setObjectName("remote-memberlist");
            SetWidget(page);
        }
        return KRWidgetController::Widget();
    }
    void StartListen() { ++m_listenCount; }
    int ListenCount() const { return m_listenCount; }

signals:
    void closeMemberList();

private:
    int m_listenCount = 0;
};

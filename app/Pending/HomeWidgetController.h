#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"

// The main window (the live picture and its menus).
// It stands here, as an empty window, until its area builds it.
class HomeWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit HomeWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void ShowHome() {
        qDebug() << "[HomeWidgetController::ShowHome]";
        Show();
    }
    void HideHome() { Hide(); }
    void ShowMemberList() {}
    void OnCallCapture(bool) {}
    QObject* PlayerController() { return nullptr; }

signals:
    void showAbout();
    void logout(bool standBy);
};

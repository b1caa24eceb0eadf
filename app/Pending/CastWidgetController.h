#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"

// The sender screen.
// It stands here, as an empty window, until its area builds it.
class CastWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit CastWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void ShowSender() {
        qDebug() << "[CastWidgetController::ShowSender]";
        Show();
    }

signals:
    void showAbout();
    void castToCtrl();
    void showPhotos();
    void castStart();
    void castStop();
};

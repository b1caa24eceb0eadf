#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"

// The recording indicator.
// It stands here, as an empty window, until its area builds it.
class RecordWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit RecordWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void SetParentWindow(QWidget* parent) { m_parentWindow = parent; }
    QWidget* ParentWindow() const { return m_parentWindow; }
    void ShowCentered() { Show(); }

signals:
    void pause();
    void resume();
    void stop();

private:
    QPointer<QWidget> m_parentWindow;
};

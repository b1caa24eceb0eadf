#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"
#include "PhotoModel.h"

// The annotation tool over the box's screen.
// It stands here, as an empty window, until its area builds it.
class AnnotationController : public KRWidgetController {
    Q_OBJECT
public:
    explicit AnnotationController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void StartOrStop(bool start, int boardType) { m_running = start; m_boardType = boardType; }
    bool IsRunning() const { return m_running; }

signals:
    void stop();
    void startRecord(bool);
    void startShare(bool);
    void startScreenShot();
    void sendGroupFile(QList<PhotoModel> list, bool bAll);
    void startQRShare();

private:
    bool m_running = false;
    int m_boardType = 0;
};

#pragma once

#include <QDebug>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QPointer>
#include <QWidget>

#include "CommonApi.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"

// The annotation tool over the box's screen.
// It stands here, as an empty window, until its area builds it.
class AnnotationController : public KRWidgetController {
    Q_OBJECT
public:
    // What the annotation tool asks of the live display's owner.
    class ICallback {
    public:
        virtual ~ICallback() = default;
        virtual QSize GetPlayerSize() = 0;
        virtual void ReportScale() = 0;
        virtual void SetViewRect(QRect rect, int scale) = 0;
        virtual void AttachAnnotation(QWidget* view, QWidget* bar, bool show) = 0;
        virtual QImage GrabPlayerImage() = 0;
    };

    void SetCallback(ICallback* callback) { m_callback = callback; }
    ICallback* Callback() const { return m_callback; }
    // The live display's view moved or zoomed.
    void OnReceiveScaling(QPoint topLeft, int scale) { m_scaleTopLeft = topLeft; m_scale = scale; }
    void SetFeatureSupport(const FeatureSupport& feature) { m_feature = feature; }
    void SetShareBtnState(bool enabled) { m_shareEnabled = enabled; }
    int Scale() const { return m_scale; }
    QPoint ScaleTopLeft() const { return m_scaleTopLeft; }
    bool ShareEnabled() const { return m_shareEnabled; }
    FeatureSupport Feature() const { return m_feature; }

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
    ICallback* m_callback = nullptr;
    QPoint m_scaleTopLeft;
    int m_scale = 0;
    FeatureSupport m_feature;
    bool m_shareEnabled = false;
    bool m_running = false;
    int m_boardType = 0;
};

#pragma once

#include <QDebug>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QPointer>
#include <QWidget>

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
    void SetFeatureSupport(bool share, bool record, bool qrShare) { m_share = share; m_record = record; m_qrShare = qrShare; }
    void SetShareBtnState(bool sharing) { m_sharing = sharing; }
    int Scale() const { return m_scale; }
    bool Sharing() const { return m_sharing; }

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
    bool m_share = false;
    bool m_record = false;
    bool m_qrShare = false;
    bool m_sharing = false;
    bool m_running = false;
    int m_boardType = 0;
};

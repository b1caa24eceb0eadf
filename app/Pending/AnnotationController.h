#pragma once

#include <QDebug>
#include <QHBoxLayout>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "KRLocalization.h"

#include "CommonApi.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"

// The live picture as it was when annotating began, whole and centred.
class AnnotationHeldPicture : public QWidget {
public:
    explicit AnnotationHeldPicture(const QImage& image) : m_image(image) {
        setObjectName(QStringLiteral("annotation-view"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (m_image.isNull()) return;
        QSize size = m_image.size();
        size.scale(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// The annotation tool over the box's screen.
// It stands here until its area builds it: while the box annotates, the live picture is held as it
// was and a bar offers the one way out, so that the teacher is never left in a running annotation.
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
    ~AnnotationController() override {
        delete m_view;
        delete m_bar;
    }
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void StartOrStop(bool start, int boardType) {
        m_running = start;
        m_boardType = boardType;
        if (!m_callback) return;
        if (start) {
            if (!m_view) m_view = new AnnotationHeldPicture(m_callback->GrabPlayerImage());
            if (!m_bar) m_bar = MakeBar();
            // The way out names what runs: the whiteboard or the annotation.
            if (m_stopButton)
                m_stopButton->setText(kr::Text(boardType == kWhiteboard ? kTextCloseWhiteboard : kTextStop));
            m_callback->AttachAnnotation(m_view, m_bar, true);
        } else if (m_view) {
            m_callback->AttachAnnotation(m_view, m_bar, false);
        }
    }
    bool IsRunning() const { return m_running; }

signals:
    void stop();
    void startRecord(bool);
    void startShare(bool);
    void startScreenShot();
    void sendGroupFile(QList<PhotoModel> list, bool bAll);
    void startQRShare();

private:
    QWidget* MakeBar() {
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("annotation-bar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 8, 8, 8);
        row->addStretch();
        auto* stopButton = new QPushButton(kr::Text(kTextStop), bar);
        m_stopButton = stopButton;
        stopButton->setObjectName(QStringLiteral("annotation-stop-btn"));
        stopButton->setProperty("role", QStringLiteral("primary"));
        connect(stopButton, &QPushButton::clicked, this, &AnnotationController::stop);
        row->addWidget(stopButton);
        return bar;
    }

    // The box's board types; the texts of the bar's button.
    static constexpr int kWhiteboard = 2;
    static constexpr int kTextStop = 90540;
    static constexpr int kTextCloseWhiteboard = 90541;

    ICallback* m_callback = nullptr;
    QPointer<QPushButton> m_stopButton;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_bar;
    QPoint m_scaleTopLeft;
    int m_scale = 0;
    FeatureSupport m_feature;
    bool m_shareEnabled = false;
    bool m_running = false;
    int m_boardType = 0;
};

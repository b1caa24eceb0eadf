#pragma once

#include <QByteArray>

#include "KRWidget.h"

class QVBoxLayout;
class KRContainer;
class CameraTipWidget;
class YUVRenderWidget;
class HDMIUSBWidgetCallback;

// The live picture of one capture input of the box, with the camera status page in its place
// while there is no picture.
class HDMIUSBWidget : public KRWidget {
    Q_OBJECT
public:
    explicit HDMIUSBWidget(QWidget* parent = nullptr);
    ~HDMIUSBWidget() override;

    virtual void SetCallback(HDMIUSBWidgetCallback* callback) { m_callback = callback; }
    // 0: the picture when there is one, else the waiting page; 1 and 2: that status page.
    void SetStatus(int status);

    KRContainer* Container();
    CameraTipWidget* TipWidget();
    YUVRenderWidget* RenderWidget();

public slots:
    void OnReceiveFrame(QByteArray data, int w, int h);

private:
    void ShowPictureOrWaiting();

    HDMIUSBWidgetCallback* m_callback = nullptr;
    QVBoxLayout* m_layout = nullptr;
    KRContainer* m_container = nullptr;
    CameraTipWidget* m_tip = nullptr;
    YUVRenderWidget* m_render = nullptr;
};

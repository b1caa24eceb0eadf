#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QWidget>

#include "common_export.h"

// Shows decoded pictures (packed YUV 4:2:0: the Y plane, then U, then V, each row without padding)
// scaled to the whole widget; black until the first picture. Frames arrive on the GUI thread.
class COMMON_EXPORT YUVRenderWidget : public QWidget {
    Q_OBJECT
public:
    explicit YUVRenderWidget(QWidget* parent = nullptr);
    ~YUVRenderWidget() override;

    // The expected picture size (the stream size of the login); a change is applied by
    // OnFrameSizeChanged(), which drops a picture of another size.
    void SetFrameSize(const QSize& size) { m_frameSize = size; }
    void SetFrameWidth(int width) { m_frameSize.setWidth(width); }
    void SetFrameHeight(int height) { m_frameSize.setHeight(height); }
    QSize GetFrameSize() const { return m_frameSize; }
    void OnFrameSizeChanged();

    // While rendering is off, frames are ignored and the widget is black.
    void SetIsRender(bool render) { m_isRender = render; }
    bool GetIsRender() const { return m_isRender; }
    void OnIsRenderChanged();

    // True once a picture is shown.
    bool HasPicture() const { return !m_image.isNull(); }
    QImage CurrentImage() const { return m_image; }
    int FramesShown() const { return m_frames; }
    void Clear();

    // Turns one packed YUV 4:2:0 picture into RGB; null when the data is too short for the size.
    static QImage ConvertYUV420P(const QByteArray& data, int width, int height);

public slots:
    void OnRecvYUVFrame(QByteArray data, int width, int height);

signals:
    void firstFrameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_frameSize;
    bool m_isRender = true;
    QImage m_image;
    int m_frames = 0;
};

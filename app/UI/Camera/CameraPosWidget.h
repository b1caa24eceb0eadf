#pragma once

#include <atomic>

#include "KRWidget.h"

class AdjustPosToolWidget;
class CameraPosWidgetCallback;
class CameraTipWidget;
class KRContainer;
class PosListWidget;
class QHBoxLayout;
class QVBoxLayout;
class YUVRenderWidget;

// A camera's live picture with the floating direction pad and, by content type, a position list
// beside it or the list alone. While there is no picture (or the camera reports a problem) the
// status page stands in for the picture.
class CameraPosWidget : public KRWidget {
    Q_OBJECT
public:
    enum CONTENT_TYPE { WIDGET_NONE = 0, WIDGET_PREVIEW = 1, WIDGET_POS_LIST = 2, WIDGET_PREVIEW_POS_LIST = 3 };

    explicit CameraPosWidget(CONTENT_TYPE type, QWidget* parent = nullptr);
    ~CameraPosWidget() override;

    CONTENT_TYPE ContentType() const { return m_type; }
    int Status() const { return m_status; }

    virtual void SetCallback(CameraPosWidgetCallback* callback);
    void SetStatus(int status);
    void SetPositionName(const QString& text, bool hasPosition);
    void SetPadAllowed(bool allowed) { m_padAllowed = allowed; }
    void SetHideNameAndSave(bool hide) { m_hideNameAndSave = hide; }

    // The closing rule of a window around this view: types 1 and 3 decline the first request.
    // Returns whether this request is accepted.
    bool TakeCloseRequest();

    YUVRenderWidget* PreviewWidget();
    PosListWidget* ListWidget();
    AdjustPosToolWidget* PadWidget();
    CameraTipWidget* TipWidget();
    KRContainer* Container();

    // Whether the view is visible, kept current on the GUI thread for the decoder thread.
    bool IsShownForDecoder() const { return m_shown.load(); }

public slots:
    void OnRecvYUVFrame(QByteArray data, int w, int h);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool HasPicture() const;
    void PlacePad();
    QHBoxLayout* HLayout();
    QVBoxLayout* VLayout();

    const CONTENT_TYPE m_type;
    int m_status = 0;
    CameraPosWidgetCallback* m_callback = nullptr;
    QHBoxLayout* m_hLayout = nullptr;
    QVBoxLayout* m_vLayout = nullptr;
    KRContainer* m_container = nullptr;
    CameraTipWidget* m_tip = nullptr;
    YUVRenderWidget* m_preview = nullptr;
    AdjustPosToolWidget* m_pad = nullptr;
    PosListWidget* m_list = nullptr;
    bool m_padAllowed = false;
    bool m_askedOnce = false;
    bool m_hideNameAndSave = false;
    std::atomic<bool> m_shown{false};
};

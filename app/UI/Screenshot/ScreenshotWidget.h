#pragma once

#include "KRFrameLessWidget.h"

class QLabel;
class QPushButton;

// The small preview of a saved screenshot in a corner of the live display, with "send to groups"
// and a close button.
class ScreenshotWidget : public KRFrameLessWidget {
    Q_OBJECT
public:
    explicit ScreenshotWidget(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    QLabel* PictureLabel() const { return m_picture; }
    QPushButton* SendButton() const { return m_sendButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

    static constexpr int kWidth = 242;
    static constexpr int kHeight = 188;

signals:
    void sendGroupFile();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceCloseButton();

    QLabel* m_picture = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

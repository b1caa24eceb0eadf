#pragma once

#include "KRWidget.h"

class QLabel;

// The camera position window of one display surface, in its least form: the camera's name.
class CameraPosWidget : public KRWidget {
    Q_OBJECT
public:
    // The content the window shows: the camera's positions.
    static constexpr int CONTENT_TYPE = 1;

    explicit CameraPosWidget(QWidget* parent = nullptr);
    ~CameraPosWidget() override;

    void SetCameraName(const QString& name);
    QString CameraName() const;

private:
    QLabel* m_name = nullptr;
};

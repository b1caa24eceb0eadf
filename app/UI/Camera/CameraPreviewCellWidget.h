#pragma once

#include "CameraItem.h"
#include "KRWidget.h"

class QLabel;
class KRContainer;

// One picture of the tracking pair: the embedded picture above a bar with the camera's role and
// stream.
class CameraPreviewCellWidget : public KRWidget {
    Q_OBJECT
public:
    explicit CameraPreviewCellWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void SetCamera(CameraItem camera);
    CameraItem Camera() const { return m_camera; }
    KRContainer* Container() const { return m_container; }
    QLabel* Caption() const { return m_caption; }
    // The caption of a camera: its role (teacher or student, when it has one) and its stream.
    static QString CaptionOf(const CameraItem& camera);

private:
    KRContainer* m_container = nullptr;
    QLabel* m_caption = nullptr;
    CameraItem m_camera;
};

#pragma once

#include "CameraItem.h"
#include "ModalBaseWidget.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class KRContainer;

// The window of a camera preview: the embedded picture in a container and, for the box's capture
// input, a cast button with a tip beside it. It never takes a close itself: its controller decides
// when the window may go.
class CameraPreviewWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 500;  // px the camera's name may take in the title

    CameraPreviewWidget(QWidget* parent, Qt::WindowFlags flags);

    void SetCastMode(bool cast);
    bool CastMode() const { return m_castMode; }
    void SetCamera(CameraItem camera);
    CameraItem Camera() const { return m_camera; }
    void AddPage(QWidget* page);

    KRContainer* Container();
    QPushButton* CastButton();
    QLabel* TipLabel();
    // A message beside the cast button; empty hides its plate.
    void SetTipText(const QString& text);

signals:
    void renameCamera(QString name);
    void castCamera(CameraItem camera);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCastClicked();

    CameraItem m_camera;
    bool m_castMode = false;
    QVBoxLayout* m_layout = nullptr;
    KRContainer* m_container = nullptr;
    QPushButton* m_castButton = nullptr;
    QLabel* m_tipLabel = nullptr;
};

#pragma once

#include "KRWidget.h"
#include "OrientationButton.h"

class AdjustPosToolWidgetCallback;
class QLabel;
class QPushButton;

// The direction pad that floats over the camera picture: four direction areas, zoom in and out,
// store the current view, and the current position's name.
class AdjustPosToolWidget : public KRWidget {
    Q_OBJECT
public:
    explicit AdjustPosToolWidget(QWidget* parent = nullptr);
    ~AdjustPosToolWidget() override;

    virtual void SetCallback(AdjustPosToolWidgetCallback* callback);
    void SetName(const QString& name);
    void SetSaveState(bool enabled, bool visible);

    QLabel* NameLabel();
    OrientationButton* DirectionPad();
    QPushButton* ZoomInButton();
    QPushButton* ZoomOutButton();
    QPushButton* SaveButton();

public slots:
    void onOrientationBtnPressed(OrientationButton::MOUSE_AREA area);
    void onZoomInBtnPressed();
    void onZoomOutBtnPressed();
    void onBtnReleased();
    void onSaveBtnClicked();

private:
    void Move(bool hold, int x, int y, int z);

    AdjustPosToolWidgetCallback* m_pCallback = nullptr;
    QLabel* m_name = nullptr;
    OrientationButton* m_pad = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_save = nullptr;
};

/*
 * Lays out two camera cells side by side in one modal window; the constructor makes both through
 * their accessors, which afterwards hand out the same cells.
 */
#include "TrackCameraPreviewWidget.h"

#include <QHBoxLayout>

#include "CameraPreviewCellWidget.h"

TrackCameraPreviewWidget::TrackCameraPreviewWidget(QWidget* parent)
    : ModalBaseWidget(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(20, 100, 20, 100);
    layout->setSpacing(10);
    layout->addWidget(MainCell());
    layout->addWidget(SecondCell());
    // The cells are made without a parent; installing the layout makes them children of this
    // window.
    setLayout(layout);
}

CameraPreviewCellWidget* TrackCameraPreviewWidget::MainCell() {
    if (!m_mainCell) m_mainCell = new CameraPreviewCellWidget;
    return m_mainCell;
}

CameraPreviewCellWidget* TrackCameraPreviewWidget::SecondCell() {
    if (!m_secondCell) m_secondCell = new CameraPreviewCellWidget;
    return m_secondCell;
}

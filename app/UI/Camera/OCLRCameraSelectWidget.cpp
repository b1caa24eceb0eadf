/*
 * Wraps a camera list in a message box with OK and Cancel, and passes cameras in and the selection
 * out through that list.
 */
#include "OCLRCameraSelectWidget.h"

#include "SettingCameraListWidget.h"

namespace {
constexpr int kChooserMode = 2;
}  // namespace

OCLRCameraSelectWidget::OCLRCameraSelectWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    // Creates the list now, so the box has its content even if it is shown before SetCameras is
    // called.
    ListWidget();
}

SettingCameraListWidget* OCLRCameraSelectWidget::ListWidget() {
    if (!m_list) {
        m_list = new SettingCameraListWidget(kChooserMode);
        m_list->setFixedSize(kListWidth, kListHeight);
        setWidget(m_list);
    }
    return m_list;
}

QList<CameraItem> OCLRCameraSelectWidget::SelectedCameras() { return ListWidget()->SelectedCameras(); }

void OCLRCameraSelectWidget::SetCameras(QList<CameraItem> cameras) { ListWidget()->SetCameras(cameras); }

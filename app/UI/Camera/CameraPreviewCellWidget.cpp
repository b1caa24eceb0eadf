/*
 * Builds a preview cell, a picture container above a centred caption bar, and fills the caption
 * from a camera. The constructor creates the label, so SetCamera can write to it without a null
 * check.
 */
#include "CameraPreviewCellWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

namespace {
constexpr int kTextStudent = 1296;
constexpr int kTextTeacher = 1297;
constexpr int kTextMainStream = 1298;
constexpr int kTextSubStream = 1299;
constexpr int kBarHeight = 40;
}  // namespace

CameraPreviewCellWidget::CameraPreviewCellWidget(QWidget* parent, Qt::WindowFlags flags) : KRWidget(parent, flags) {
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("camera_preview_cell_widget.qss")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_container = new KRContainer(this);
    // Only the container has a stretch factor, so it takes the height left by the bar and the
    // spacing: a cell 300 high leaves 300 - 40 - 10 = 250.
    layout->addWidget(m_container, 1);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("bottom-widget"));
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(15, 0, 15, 0);
    m_caption = new QLabel(bar);
    m_caption->setObjectName(QStringLiteral("name-widget"));
    // Equal stretches on both sides keep the caption centred whatever its length.
    row->addStretch();
    row->addWidget(m_caption);
    row->addStretch();
    layout->addWidget(bar);
}

// A camera with neither role gets the stream text alone, so the caption always names a stream.
QString CameraPreviewCellWidget::CaptionOf(const CameraItem& camera) {
    QString text;
    if (camera.GetLabel() == CameraItem::LABEL_TEACHER) text += kr::Text(kTextTeacher);
    if (camera.GetLabel() == CameraItem::LABEL_STUDENT) text += kr::Text(kTextStudent);
    text += kr::Text(camera.IsSub() ? kTextSubStream : kTextMainStream);
    return text;
}

void CameraPreviewCellWidget::SetCamera(CameraItem camera) {
    m_camera = camera;
    m_caption->setText(CaptionOf(camera));
}

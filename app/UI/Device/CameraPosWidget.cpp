/*
 * Shows a camera's name centred in a small window; the label itself holds the name, so reading it
 * back returns what was last set.
 */
#include "CameraPosWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 240;
}

CameraPosWidget::CameraPosWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("CameraPosWidget"));
    resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    // Made in the constructor, so the setter and getter can use it unchecked.
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("camera-name"));
    m_name->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_name);
}

CameraPosWidget::~CameraPosWidget() = default;

void CameraPosWidget::SetCameraName(const QString& name) { m_name->setText(name); }

QString CameraPosWidget::CameraName() const { return m_name->text(); }

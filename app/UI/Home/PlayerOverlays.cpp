/*
 * Builds three overlays of the live display: a delete target with icon and text, a button that
 * restores the full view, and a layer that paints lines. The button's click goes to the callback
 * and does nothing until one is set. Lines stay in box space and are mapped to pixels at each
 * paint, so a resize needs no new list.
 */
#include "PlayerOverlays.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "KRLocalization.h"
#include "OperateWidget.h"
#include "PlayerWidgetCallback.h"
#include "KRTheme.h"

RemoveWidget::RemoveWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("RemoveWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(5);
    layout->addStretch();
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/icon_delete_white_normal.png"))
                        .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(icon);
    auto* text = new QLabel(KRLocalization::ShareInstance()->krString(633), this);
    text->setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel{color: @white;}")));
    layout->addWidget(text);
    layout->addStretch();
}

void RemoveWidget::SetBackgroundColor(const QString& color) {
    m_color = color;
    // The selector names KRWidget, so the colour fills this widget and not its labels.
    setStyleSheet(QStringLiteral("KRWidget{background-color: %1}").arg(color));
}

ScaleDisPlayWidget::ScaleDisPlayWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("ScaleDisPlayWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("ScaleBtn"));
    layout->addWidget(m_button);
    layout->addStretch();
    connect(m_button, &QPushButton::clicked, this, &ScaleDisPlayWidget::OnScaleBtnClicked);
}

void ScaleDisPlayWidget::SetText(const QString& text) { m_button->setText(text); }

void ScaleDisPlayWidget::OnScaleBtnClicked() {
    if (m_callback) {
        // The rectangle spans the whole box space, so one click leaves any zoom, wherever the view
        // stood.
        m_callback->SetTransRect(QRect(0, 0, OperateWidget::kBoxSpace, OperateWidget::kBoxSpace),
                                 OperateWidget::kFullScale);
    }
}

GreenLineWidget::GreenLineWidget(QWidget* parent) : KRWidget(parent) {
    // Mouse events go to the widget beneath, so the lines don't block its operation.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void GreenLineWidget::SetLines(const QList<QLine>& lines) {
    m_lines = lines;
    update();
}

void GreenLineWidget::paintEvent(QPaintEvent* event) {
    KRWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(QPen(QColor(QStringLiteral("#4FE3C1")), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a widget 960 pixels wide, x 32768 of the 65536 maps to about 480.
    const QRect box(0, 0, OperateWidget::kBoxSpace, OperateWidget::kBoxSpace);
    for (const QLine& line : m_lines) {
        painter.drawLine(QLine(OperateWidget::MapPointToRect(line.p1(), box, rect()),
                               OperateWidget::MapPointToRect(line.p2(), box, rect())));
    }
    // A one pixel pen draws a rectangle one pixel wider and higher than its size; without the -1
    // the right and bottom edges would be cut off.
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

#include "CourseContainerWidget.h"

#include <QPushButton>

#include "KRContainer.h"
#include "KRHeadView.h"

CourseContainerWidget::CourseContainerWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {}

KRContainer* CourseContainerWidget::Body() {
    if (!m_body) {
        m_body = new KRContainer(this);
        m_body->setFixedSize(kBodyWidth, kBodyHeight);
    }
    return m_body;
}

void CourseContainerWidget::setHeadCloseButtonEnabled(bool enabled) {
    if (QPushButton* close = HeadView()->ButtonAt(KRHeadView::CloseButton)) close->setEnabled(enabled);
}

bool CourseContainerWidget::IsHeadCloseButtonEnabled() {
    QPushButton* close = HeadView()->ButtonAt(KRHeadView::CloseButton);
    return close && close->isEnabled();
}

/*
 * Builds a message box around one container of fixed size, made on the first call of Body(), and
 * gives access to the title bar's close button.
 */
#include "CourseContainerWidget.h"

#include <QLayout>
#include <QPushButton>

#include "KRContainer.h"
#include "KRHeadView.h"

CourseContainerWidget::CourseContainerWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setWidget(Body());
    // The body keeps its size in the middle of the wider dialog.
    for (int i = 0; layout() && i < layout()->count(); ++i) {
        // setAlignment changes nothing in a layout that does not hold the body directly, so trying
        // each nested layout is harmless.
        if (QLayout* inner = layout()->itemAt(i)->layout()) inner->setAlignment(Body(), Qt::AlignHCenter);
    }
}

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
    // Also false when the title bar has no such button.
    return close && close->isEnabled();
}

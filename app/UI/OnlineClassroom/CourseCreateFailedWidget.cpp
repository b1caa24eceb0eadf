/*
 * Builds the static failure page: a picture, a fixed hint and a result line stacked from the top,
 * with a stretch taking the space left below them. The result line is the one part that changes
 * later, through ResultLabel().
 */
#include "CourseCreateFailedWidget.h"

#include <QLabel>
#include <QVBoxLayout>

#include "KRLocalization.h"

CourseCreateFailedWidget::CourseCreateFailedWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addSpacing(10);
    auto* picture = new QLabel(this);
    picture->setFixedSize(200, 200);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(QStringLiteral(":/create_course_failed.png")));
    auto* tip = new QLabel(KRLocalization::ShareInstance()->krString(1441), this);
    tip->setObjectName(QStringLiteral("create-tip-label"));
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignCenter);
    // Holds only the prefix and a colon for now; the controller replaces the whole text with
    // prefix and code, as in "prefix: 7".
    m_result = new QLabel(QStringLiteral("%1:").arg(KRLocalization::ShareInstance()->krString(1442)), this);
    m_result->setObjectName(QStringLiteral("create-tip-label"));
    m_result->setWordWrap(true);
    m_result->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    // Wrapped text takes the page's width, centred in it: a centred label would be as narrow as its hint.
    layout->addWidget(tip);
    layout->addWidget(m_result);
    layout->addStretch();
}

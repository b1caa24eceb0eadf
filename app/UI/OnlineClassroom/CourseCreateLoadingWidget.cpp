/*
 * Builds the waiting page from an animated picture and a hint, and sets the style sheet that
 * covers both labels.
 */
#include "CourseCreateLoadingWidget.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"

CourseCreateLoadingWidget::CourseCreateLoadingWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_animation = new QLabel(this);
    m_animation->setFixedSize(200, 200);
    m_animation->setAlignment(Qt::AlignCenter);
    // The movie is a child of the page and is freed with it. It runs from construction on, and
    // nothing here pauses it while another page is in front.
    m_movie = new QMovie(QStringLiteral(":/create_course_loading.gif"), QByteArray(), this);
    m_animation->setMovie(m_movie);
    m_movie->start();
    auto* tip = new QLabel(KRLocalization::ShareInstance()->krString(1440), this);
    tip->setObjectName(QStringLiteral("create-tip-label"));
    tip->setWordWrap(true);
    tip->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    // Wrapped text takes the page's width, centred in it: a centred label would be as narrow as its hint.
    layout->addWidget(tip);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("course_create_widget.qss")));
}

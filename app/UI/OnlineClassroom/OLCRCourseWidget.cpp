/*
 * Shows the lessons as a scrolling column of cards that SetLessonList rebuilds from scratch. The
 * empty page is built once and survives each rebuild, while the cards are deleted and made anew.
 * Clicks on the cards leave through this widget's own signals, so its user need not know the
 * cards.
 */
#include "OLCRCourseWidget.h"

#include <QLabel>
#include <QLayoutItem>
#include <QPixmap>
#include <QScroller>
#include <QVBoxLayout>

#include "CourseItemWidget.h"
#include "KRLocalization.h"
#include "ListBound.h"

namespace {
constexpr int kCardSpacing = 10;
constexpr int kPictureWidth = 76;
constexpr int kPictureHeight = 62;
constexpr int kMessageWidth = 220;
constexpr int kMessageHeight = 60;
}  // namespace

// The given widget is only remembered for HudParent and does not become the Qt parent, so the
// creator must place or delete this widget.
OLCRCourseWidget::OLCRCourseWidget(QWidget* parent) : QScrollArea(nullptr), m_parentWidget(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("online-course-content"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kCardSpacing);
    setWidget(m_content);
    setObjectName(QStringLiteral("OLCRCourseWidget"));
    // With the scroll bar hidden, this lets a touch drag move the column.
    QScroller::grabGesture(this, QScroller::TouchGesture);
    // Needs the content and layout made above; it starts the tab with the empty page and no join
    // card.
    SetLessonList({}, false);
}

QWidget* OLCRCourseWidget::EmptyWidget() {
    if (!m_empty) {
        m_empty = new QWidget;
        m_empty->setObjectName(QStringLiteral("empty-widget"));
        // Hidden explicitly, so that adding it to a layout does not show it; SetLessonList decides
        // that.
        m_empty->hide();
        m_empty->setContentsMargins(0, 0, 0, 0);
        auto* layout = new QVBoxLayout(m_empty);
        layout->setContentsMargins(0, 20, 0, 0);
        layout->setSpacing(14);
        auto* picture = new QLabel(m_empty);
        picture->setFixedSize(kPictureWidth, kPictureHeight);
        picture->setPixmap(QPixmap(QStringLiteral(":/olcr_course_no_lesson.png")));
        picture->setScaledContents(true);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        auto* message = new QLabel(m_empty);
        message->setObjectName(QStringLiteral("empty-msg-label"));
        message->setTextFormat(Qt::PlainText);
        message->setText(KRLocalization::ShareInstance()->krString(922));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setFixedSize(kMessageWidth, kMessageHeight);
        layout->addWidget(message, 0, Qt::AlignHCenter);
    }
    return m_empty;
}

void OLCRCourseWidget::SetLessonList(QList<OLCRLessonDetail> lessons, bool withJoinCard) {
    QWidget* empty = EmptyWidget();
    // takeAt hands over the layout item, which does not own its widget, so both are deleted. The
    // empty page is spared for reuse, and the stretch has no widget, which makes that delete a
    // no-op.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (item->widget() != empty) delete item->widget();
        delete item;
    }
    for (const OLCRLessonDetail& lesson : list_bound::Bounded(lessons, kMaxCards, "online lesson cards")) {
        auto* card = new CourseItemWidget(CourseItemWidget::TYPE_ONLINE_CLASS, m_content);
        connect(card, &CourseItemWidget::onlineCourse, this, &OLCRCourseWidget::enterCourse);
        card->SetItemData(lesson);
        m_layout->addWidget(card);
    }
    if (withJoinCard) {
        auto* join = new CourseItemWidget(CourseItemWidget::TYPE_JOIN_COURSE, m_content);
        connect(join, &CourseItemWidget::joinCourse, this, &OLCRCourseWidget::joinCourse);
        m_layout->addWidget(join);
    }
    // Three lessons with a join card give three lesson cards, the join card, the hidden empty page
    // and the stretch. The stretch comes last to take up spare height and keep the cards at the
    // top.
    m_layout->addWidget(empty);
    m_layout->addStretch();
    // Depends on the lessons alone, so the empty page can appear below a join card.
    empty->setVisible(lessons.isEmpty());
}

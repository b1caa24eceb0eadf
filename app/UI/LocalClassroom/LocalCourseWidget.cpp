/*
 * Fills a touch-scrollable page with course cards and passes their clicks on as its own signals.
 * Each new class list rebuilds the whole column, so no card outlives the list it was made from.
 * The class cards come first, followed by the temporary and new course cards where the lesson's
 * mode allows them.
 */
#include "LocalCourseWidget.h"

#include <QLayoutItem>
#include <QScroller>
#include <QVBoxLayout>

#include "CourseItemWidget.h"
#include "DataCenter.h"
#include "ListBound.h"
#include "OVManager.h"

namespace {
constexpr int kLocalClassesOnly = 2;
constexpr int kCardSpacing = 10;
}  // namespace

LocalCourseWidget::LocalCourseWidget(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setObjectName(QStringLiteral("LocalCourseWidget"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("local-course-content"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kCardSpacing);
    // The scroll area takes ownership of the content widget, which was created without a parent.
    // The layout is already in place by now.
    setWidget(m_content);
    QScroller::grabGesture(this, QScroller::TouchGesture);
}

void LocalCourseWidget::SetClassModels(QList<ClassModelSyncData> list) {
    // The class list may be handed again while the page stays open: no card shows twice.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted. For a stretch widget() is
        // null, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    for (const ClassModelSyncData& model : list_bound::Bounded(list, kMaxCards, "local class cards")) {
        auto* card = new CourseItemWidget(CourseItemWidget::TYPE_LOCAL_CLASS, m_content);
        connect(card, &CourseItemWidget::localCourse, this, &LocalCourseWidget::enterCourse);
        EduCloudSubjectInfo subject;
        subject.SetClassId(model.GetClassId());
        subject.OnClassIdChanged();
        subject.SetSubjectId(model.GetCourseId());
        subject.OnSubjectIdChanged();
        subject.SetSubjectName(model.GetCourseName());
        subject.OnSubjectNameChanged();
        card->SetItemData(model.GetEduClassInfo(), subject);
        m_layout->addWidget(card);
    }
    // In this mode the column ends with the class cards, without the two extra cards and the
    // stretches.
    if (OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData().GetCourseMode() == kLocalClassesOnly) return;
    auto* temp = new CourseItemWidget(CourseItemWidget::TYPE_TEMP_COURSE, m_content);
    connect(temp, &CourseItemWidget::tempCourse, this, &LocalCourseWidget::tempCourse);
    m_layout->addWidget(temp);
    // This stretch and the one after the last card divide the spare height, which sets the new
    // course card apart from the cards above.
    m_layout->addStretch();
    auto* create = new CourseItemWidget(CourseItemWidget::TYPE_NEW_COURSE, m_content);
    connect(create, &CourseItemWidget::createCourse, this, &LocalCourseWidget::createCourse);
    m_layout->addWidget(create);
    m_layout->addStretch();
}

#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "CommonApi.h"
#include "WarningToastHost.h"

class QVBoxLayout;

// The online-course tab: today's online lessons as cards, the card that joins a course by its
// number, and the empty page while there are no lessons.
class OLCRCourseWidget : public QScrollArea, public WarningToastHost {
    Q_OBJECT
public:
    // Ours: a page of cards a teacher can still scroll through.
    static constexpr int kMaxCards = 500;
    explicit OLCRCourseWidget(QWidget* parent);

    // Rebuilds the cards: one per lesson, then the join card when asked for, then the empty page
    // (shown exactly when there is no lesson).
    void SetLessonList(QList<OLCRLessonDetail> lessons, bool withJoinCard);
    // The widget the busy indicator covers.
    QWidget* HudParent() const { return m_parentWidget; }
    QWidget* Content() const { return m_content; }
    QWidget* EmptyWidget();

signals:
    void joinCourse();
    void enterCourse(OLCRLessonDetail lesson);

private:
    QPointer<QWidget> m_parentWidget;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_empty = nullptr;
};

#pragma once

#include <QPointer>

#include "CommonApi.h"
#include "ModalBaseWidget.h"

class CoursePreviewWidget;
class CustomSegmentWidget;
class QListView;
class QScrollArea;
class QVBoxLayout;

// The lesson statistics window: in an online lesson a bar of segments (all classrooms, then each
// classroom), the summary strip and the grid of question cards.
class CourseDetailWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 275;
    static constexpr int kFixedHeight = 30 + 40 + 60;  // header row, segment bar, strip

    CourseDetailWidget(QWidget* parent, Qt::WindowFlags flags);
    ~CourseDetailWidget() override;

    QListView* GetListView();
    // The content's height for count questions, two cards a row.
    void UpdateListViewHeight(int count);
    void SetCourseInfo(KTCourseInfoData info, OLCRAttendClass member);

    QVBoxLayout* MainLayout();
    QScrollArea* ScrollArea();
    QWidget* ContentWidget();
    CoursePreviewWidget* PreviewWidget();
    CustomSegmentWidget* SegmentWidget();

signals:
    void jumpCurrentQuestion();
    void jumpSignin();
    void showQuestion(HDKTLessonQuestionData que);
    void segmentClicked(int id);

private:
    void OnClicked(const QModelIndex& index);

    QPointer<QVBoxLayout> m_layout;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_content;
    QPointer<CoursePreviewWidget> m_preview;
    QPointer<QListView> m_list;
    QPointer<CustomSegmentWidget> m_segment;
};

#pragma once

#include <QPointer>

#include "KRWidget.h"

class CourseCreateEditWidget;
class CourseCreateFailedWidget;
class CourseCreateLoadingWidget;
class KRContainer;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The course creation page: the inputs, the loading page or the failure page above a bar with
// the create and close buttons.
class CourseCreateContainerWidget : public KRWidget {
    Q_OBJECT
public:
    explicit CourseCreateContainerWidget(QWidget* parent);

    KRContainer* Container();
    CourseCreateEditWidget* EditWidget();
    CourseCreateLoadingWidget* LoadingWidget();
    CourseCreateFailedWidget* FailedWidget();
    QWidget* BottomBar();
    QPushButton* CreateButton();
    QPushButton* CloseButton();

signals:
    // Duration in minutes.
    void createCourse(QString courseId, QString classId, int duration, int roomCount);

private:
    QPointer<KRContainer> m_container;
    QPointer<CourseCreateEditWidget> m_edit;
    QPointer<CourseCreateLoadingWidget> m_loading;
    QPointer<CourseCreateFailedWidget> m_failed;
    QPointer<QWidget> m_bottom;
    QPointer<QPushButton> m_create;
    QPointer<QPushButton> m_close;
};

#pragma once

#include "KRWidget.h"

class QLabel;
class QMovie;

// The waiting page while the box creates the course.
class CourseCreateLoadingWidget : public KRWidget {
    Q_OBJECT
public:
    explicit CourseCreateLoadingWidget(QWidget* parent);
    QLabel* AnimationLabel() const { return m_animation; }
    QMovie* Movie() const { return m_movie; }

private:
    QLabel* m_animation = nullptr;
    QMovie* m_movie = nullptr;
};

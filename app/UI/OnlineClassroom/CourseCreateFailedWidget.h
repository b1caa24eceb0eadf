#pragma once

#include "KRWidget.h"

class QLabel;

// The page shown when the box refused the course, with its code.
class CourseCreateFailedWidget : public KRWidget {
    Q_OBJECT
public:
    explicit CourseCreateFailedWidget(QWidget* parent);
    QLabel* ResultLabel() const { return m_result; }

private:
    QLabel* m_result = nullptr;
};

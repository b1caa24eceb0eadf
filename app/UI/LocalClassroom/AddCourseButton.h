#pragma once

#include <QPushButton>

class QFrame;
class QLabel;

// The in-class panel's add-course button: a plus sign and its text, centred.
class AddCourseButton : public QPushButton {
    Q_OBJECT
public:
    explicit AddCourseButton(QWidget* parent = nullptr);

    QLabel* TextLabel() const { return m_text; }

private:
    QFrame* m_icon = nullptr;
    QLabel* m_text = nullptr;
};

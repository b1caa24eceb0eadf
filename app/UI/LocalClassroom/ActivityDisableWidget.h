#pragma once

#include "KRMessageBox.h"

class QLabel;

// Says why an activity cannot start now (by mode), with at most one button that offers the next
// step: 0 no lesson yet, 1 no course entered, 7 the box refused a new lesson; 2 to 6 other reasons.
class ActivityDisableWidget : public KRMessageBox {
    Q_OBJECT
public:
    ActivityDisableWidget(int mode, QWidget* parent = nullptr);

    int Mode() const { return m_mode; }
    QLabel* IconLabel() const { return m_icon; }
    QLabel* TextLabel() const { return m_text; }
    QWidget* Content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildContent();
    // Wraps the text only when it is wider than the widest line, in the font it is shown in.
    void FitText();

    int m_mode = 0;
    QWidget* m_content = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
};

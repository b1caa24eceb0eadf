#pragma once

#include "KRMessageBox.h"

class KRContainer;

// The course choice dialog: one page at a time in a body of fixed size.
class CourseContainerWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kBodyWidth = 408;
    static constexpr int kBodyHeight = 380;

    explicit CourseContainerWidget(QWidget* parent);

    KRContainer* Body();
    // Switches the title bar's close button (off while a page waits for the box).
    void setHeadCloseButtonEnabled(bool enabled);
    bool IsHeadCloseButtonEnabled();

private:
    KRContainer* m_body = nullptr;
};

#pragma once

#include "PopupWidget.h"

class QButtonGroup;
class QHBoxLayout;

// The activity menu: one button per activity under three headings; a click reports the
// activity's type by menuClicked.
class ActivitySelectWidget : public PopupWidget {
    Q_OBJECT
public:
    explicit ActivitySelectWidget(QWidget* parent = nullptr);
    ~ActivitySelectWidget() override;

    QButtonGroup* ButtonGroup();

signals:
    void menuClicked(int id);

private:
    QWidget* BuildContent();
    QHBoxLayout* HeadingRow(int textId, bool raisedLines);

    QWidget* m_content = nullptr;
    QButtonGroup* m_group = nullptr;
};

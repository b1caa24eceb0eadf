#pragma once

#include "PopupWidget.h"

class QButtonGroup;

// The activity popup: ten classroom activities; a choice reports its id (0 to 9).
class ActivitySelectWidget : public PopupWidget {
    Q_OBJECT
public:
    static constexpr int kEntryCount = 10;

    explicit ActivitySelectWidget(QWidget* parent = nullptr);
    ~ActivitySelectWidget() override;

    QButtonGroup* ButtonGroup() const { return m_group; }

signals:
    void menuClicked(int id);

private:
    QButtonGroup* m_group = nullptr;
};

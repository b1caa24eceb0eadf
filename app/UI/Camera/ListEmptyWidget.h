#pragma once

#include "KRWidget.h"

class QLabel;
class QPushButton;

// The page shown when a camera has no preset positions, with an add button.
class ListEmptyWidget : public KRWidget {
    Q_OBJECT
public:
    explicit ListEmptyWidget(QWidget* parent = nullptr);
    ~ListEmptyWidget() override;

    QLabel* EmptyIcon();
    QPushButton* AddButton();

private:
    QLabel* m_icon = nullptr;
    QPushButton* m_add = nullptr;
};

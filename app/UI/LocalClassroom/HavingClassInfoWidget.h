#pragma once

#include "KRWidget.h"

class QLabel;

// One block of the in-class panel: a title over its sub-title.
class HavingClassInfoWidget : public KRWidget {
    Q_OBJECT
public:
    explicit HavingClassInfoWidget(QWidget* parent = nullptr);

    QLabel* TitleLabel();
    QLabel* SubTitleLabel();

private:
    QLabel* m_title = nullptr;
    QLabel* m_subTitle = nullptr;
};

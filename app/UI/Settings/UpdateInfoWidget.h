#pragma once

#include "KRWidget.h"

class QLabel;

// What an upgrade brings: a title with the version beside it, a line and the description.
class UpdateInfoWidget : public KRWidget {
    Q_OBJECT
public:
    explicit UpdateInfoWidget(QWidget* parent = nullptr);

    QLabel* TitleLabel() const { return m_title; }
    QLabel* VersionLabel() const { return m_version; }
    QLabel* DescriptionLabel() const { return m_description; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_description = nullptr;
};

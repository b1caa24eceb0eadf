#pragma once

#include "KRWidget.h"

class DownloadProgressBar;
class QLabel;

// The used and total space of the cloud account under the cloud space menu: a caption, a bar
// with the used share and "used/total".
class CloudSpaceUsageWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 10;

    explicit CloudSpaceUsageWidget(QWidget* parent = nullptr);

    // A total of 0, or a share above the bar's range, keeps the bar's value.
    void SetUsage(qint64 total, qint64 used);

    QLabel* DataLabel() const { return m_data; }
    DownloadProgressBar* Bar() const { return m_bar; }

private:
    QLabel* m_caption = nullptr;
    DownloadProgressBar* m_bar = nullptr;
    QLabel* m_data = nullptr;
};

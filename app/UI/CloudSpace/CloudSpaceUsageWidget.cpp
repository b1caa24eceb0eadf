/*
 * Shows the used share of the cloud space as a bar between a caption and the figures. The
 * constructor builds all three once; SetUsage then changes only the figures and the bar, and can
 * be called any number of times.
 */
#include "CloudSpaceUsageWidget.h"

#include <QLabel>
#include <QVBoxLayout>
#include <limits>

#include "CommonTool.h"
#include "DownloadProgressBar.h"
#include "KRLocalization.h"
#include "KRTheme.h"

namespace {
constexpr int kTextCaption = 1599;
}  // namespace

CloudSpaceUsageWidget::CloudSpaceUsageWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("CloudSpaceUsageWidget"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    // Caption, bar and figures share the column's margin on both sides.
    layout->setContentsMargins(KRTheme::PageMargin(), 0, KRTheme::PageMargin(), 0);
    m_caption = new QLabel(KRLocalization::ShareInstance()->krString(kTextCaption), this);
    m_caption->setObjectName(QStringLiteral("space-pre-label"));
    m_bar = new DownloadProgressBar(this);
    m_bar->setFixedHeight(kBarHeight);
    // The bar counts in whole percent, which is what SetUsage computes.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setBackgroundColor(KRTheme::Color("line"));
    m_bar->setForegroundColor(KRTheme::Color("accent"));
    m_data = new QLabel(this);
    m_data->setObjectName(QStringLiteral("space-data-label"));
    layout->addStretch();
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    layout->addWidget(m_data);
    layout->addStretch();
}

void CloudSpaceUsageWidget::SetUsage(qint64 total, qint64 used) {
    m_data->setText(QStringLiteral("%1 / %2").arg(CommonTool::CalculateSize(used), CommonTool::CalculateSize(total)));
    // Guards the division below; the figures above are already updated by then.
    if (total == 0)
        return;
    // Truncated toward zero; a value outside the range leaves the bar as it was (QProgressBar).
    const double share = double(used) * 100 / double(total);
    // Tested before the cast, because converting a double outside the range of int is undefined.
    // With 1 used of 3, the share of 33.3 sets the bar to 33.
    if (share >= double(std::numeric_limits<int>::min()) && share <= double(std::numeric_limits<int>::max()))
        m_bar->setValue(int(share));
}

/*
 * Shows the total and used size of memory or disk as a title, a text and a bar.
 * CreateContentWidget() lays out the parts, and UpdateIntData() fills them from single values. The
 * total should come before the used size, because the percentage is worked out from the total
 * known at that moment.
 */
#include "MemoryInspectCellWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "DownloadProgressBar.h"
#include "InspectByteFormat.h"
#include "KRLocalization.h"
#include "KRTheme.h"

namespace {
// Sub types that tell UpdateIntData() which of the two sizes a model carries.
constexpr int kSubTotal = 1;
constexpr int kSubUsed = 2;
constexpr int kUsedText = 1552;
constexpr int kMemoryTitle = 1553;
constexpr int kDiskTitle = 1554;
constexpr int kSpacing = 10;
constexpr int kBarRightMargin = 30;
constexpr int kPercent = 100;
}  // namespace

MemoryInspectCellWidget::MemoryInspectCellWidget(int type, QWidget* parent) : DeviceInspectBaseCellWidget(type, parent) {
    // Virtual calls made from here reach this class's overrides; during the base constructor they
    // would not.
    BuildLayout();
}

QLabel* MemoryInspectCellWidget::DataLabel() {
    // Made on first use, so layout and updates get the same label whichever asks first. The dashes
    // stand until a used size arrives.
    if (!m_data) {
        m_data = new QLabel(QStringLiteral("--"), this);
        m_data->setObjectName(QStringLiteral("data-label"));
    }
    return m_data;
}

DownloadProgressBar* MemoryInspectCellWidget::UsageBar() {
    if (!m_bar) {
        m_bar = new DownloadProgressBar(this);
        m_bar->setObjectName(QStringLiteral("used-progress"));
        m_bar->setContentsMargins(0, 0, kBarRightMargin, 0);
        m_bar->setRange(0, kPercent);
        m_bar->setValue(0);
        m_bar->setTextVisible(false);
        m_bar->setBackgroundColor(KRTheme::Color("line"));
        m_bar->setForegroundColor(KRTheme::Color("accent"));
    }
    return m_bar;
}

QWidget* MemoryInspectCellWidget::CreateContentWidget() {
    auto* content = new KRWidget(this);
    auto* column = new QVBoxLayout(content);
    // The rows start under the title's text (-1: the style's margins elsewhere).
    column->setContentsMargins(kContentIndent, -1, -1, -1);
    column->setSpacing(kSpacing);
    column->addStretch();
    auto* row = new QHBoxLayout();
    row->addWidget(PreLabel(kUsedText));
    row->addWidget(DataLabel());
    row->addStretch();
    column->addLayout(row);
    column->addWidget(UsageBar());
    column->addStretch();
    return content;
}

void MemoryInspectCellWidget::UpdateIntData(const InspectIntDataModel& model) {
    // Models meant for a cell of another type are ignored.
    if (model.GetItemType() != GetType()) return;
    if (model.GetSubType() == kSubTotal) {
        m_total = model.GetValue();
        const int title = GetType() == TypeDisk ? kDiskTitle : kMemoryTitle;
        TitleLabel()->setText(QStringLiteral("%1: %2").arg(kr::Text(title), FormatByteSize(m_total)));
    } else if (model.GetSubType() == kSubUsed) {
        DataLabel()->setText(FormatByteSize(model.GetValue()));
        // Computed in double and cut to whole percent: 2999 of 8000 gives 37. An unknown or zero
        // total gives 0 and avoids a division by zero.
        const int percent = m_total > 0 ? int(double(model.GetValue()) * kPercent / double(m_total)) : 0;
        // Keeps the bar in range, for example at 100 when the used size exceeds the total.
        UsageBar()->setValue(qBound(0, percent, kPercent));
        UsageBar()->update();
    }
}

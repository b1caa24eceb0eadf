/*
 * Shows processor clock and usage in one cell, from integer readings handed to UpdateIntData. The
 * sub-type of a reading decides where it goes: the clock into the title, the usage into both the
 * number and a rolling history that is redrawn as a line. The label and the line view are made on
 * first use, so it does not matter whether the layout or a reading asks for them first.
 */
#include "CPUInspectCellWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "CustomLineView.h"
#include "KRLocalization.h"
#include "KRTheme.h"

namespace {
constexpr int kSubClock = 1;
constexpr int kSubUsage = 2;
constexpr int kUsageText = 1564;
constexpr int kPoints = 30;
// The scale tops out at twice the full usage, so the line keeps to the lower half of the cell.
constexpr qlonglong kScaleTop = 200;
constexpr int kTopSpacing = 8;
constexpr int kRowSpacing = 10;
constexpr double kKilo = 1000;
const char kLineName[] = "cpu-inspect";
const char kLineColor[] = "accent";
}  // namespace

CPUInspectCellWidget::CPUInspectCellWidget(int type, QWidget* parent) : DeviceInspectBaseCellWidget(type, parent) {
    // Virtual calls made from here reach this class's overrides; from the base constructor they
    // would not.
    BuildLayout();
}

QLabel* CPUInspectCellWidget::DataLabel() {
    if (!m_data) {
        m_data = new QLabel(QStringLiteral("--"), this);
        m_data->setObjectName(QStringLiteral("data-label"));
    }
    return m_data;
}

CustomLineView* CPUInspectCellWidget::LineView() {
    if (!m_line) {
        m_line = new CustomLineView(this);
        m_line->setObjectName(QStringLiteral("cpu-line-view"));
        m_line->SetMaxCount(kPoints);
        m_line->SetYLabelWidth(0);
        m_line->SetYLabelHeight(0);
        m_line->SetBackgroudLineVisiable(false);
        m_line->SetYTitles({}, {kScaleTop});
    }
    return m_line;
}

QWidget* CPUInspectCellWidget::CreateContentWidget() {
    auto* content = new KRWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(kTopSpacing);
    auto* row = new QHBoxLayout();
    row->setSpacing(kRowSpacing);
    row->addSpacing(kContentIndent);
    row->addWidget(PreLabel(kUsageText));
    row->addWidget(DataLabel());
    row->addStretch();
    column->addLayout(row);
    column->addWidget(LineView(), 1);
    return content;
}

void CPUInspectCellWidget::UpdateIntData(const InspectIntDataModel& model) {
    if (model.GetItemType() != GetType()) return;
    if (model.GetSubType() == kSubClock) {
        // Two divisions by 1000 bring the reading to GHz: 3600000 becomes 3.6.
        const double ghz = double(model.GetValue()) / kKilo / kKilo;
        TitleLabel()->setText(QStringLiteral("CPU: %1 GHz").arg(QLocale().toString(ghz, 'f', 1)));
    } else if (model.GetSubType() == kSubUsage) {
        DataLabel()->setText(QStringLiteral("%1%").arg(int(model.GetValue())));
        // The first reading is preceded by 30 zeros, so the line has its full count of points from
        // the start. After that each new value pushes out the oldest and the size stays at 30.
        if (m_history.isEmpty()) {
            for (int i = 0; i < kPoints; ++i) m_history.append(0);
        }
        m_history.append(model.GetValue());
        while (m_history.size() > kPoints) m_history.removeFirst();
        LineView()->DrawLine(QString::fromLatin1(kLineName), m_history, KRTheme::Color(kLineColor));
    }
}

/*
 * Shows two sound levels in an inspection cell, each as a caption with a dB value beside it. The
 * layout places the two labels, and UpdateIntData later writes into them, choosing the label by
 * the item type of the model.
 */
#include "AudioInspectCellWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFirstLine = 601;
constexpr int kSecondLine = 602;
constexpr int kFirstText = 1565;
constexpr int kSecondText = 1566;
constexpr int kSpacing = 10;
}  // namespace

AudioInspectCellWidget::AudioInspectCellWidget(int type, QWidget* parent) : DeviceInspectBaseCellWidget(type, parent) {
    // Called here and not left to the base constructor, during which virtual calls would not reach
    // this class.
    BuildLayout();
}

QLabel* AudioInspectCellWidget::LevelLabel() {
    auto* label = new QLabel(QStringLiteral("0 dB"), this);
    label->setObjectName(QStringLiteral("data-label"));
    return label;
}

// Made on first request, so the layout and an update get the same label whichever asks first.
QLabel* AudioInspectCellWidget::FirstLevelLabel() {
    if (!m_first) m_first = LevelLabel();
    return m_first;
}

QLabel* AudioInspectCellWidget::SecondLevelLabel() {
    if (!m_second) m_second = LevelLabel();
    return m_second;
}

QWidget* AudioInspectCellWidget::CreateContentWidget() {
    auto* content = new KRWidget(this);
    auto* column = new QVBoxLayout(content);
    // The rows start under the title's text (-1: the style's margins elsewhere).
    column->setContentsMargins(kContentIndent, -1, -1, -1);
    column->setSpacing(kSpacing);
    column->addStretch();
    auto* first = new QHBoxLayout();
    first->addWidget(PreLabel(kFirstText));
    first->addWidget(FirstLevelLabel());
    first->addStretch();
    column->addLayout(first);
    auto* second = new QHBoxLayout();
    second->addWidget(PreLabel(kSecondText));
    second->addWidget(SecondLevelLabel());
    second->addStretch();
    column->addLayout(second);
    auto* more = new QHBoxLayout();
    more->addStretch();
    more->addWidget(ShowMoreButton());
    column->addLayout(more);
    column->addStretch();
    return content;
}

void AudioInspectCellWidget::UpdateIntData(const InspectIntDataModel& model) {
    // The levels carry their line's own item type, not the cell's.
    const QString text = QStringLiteral("%1 dB").arg(model.GetValue());
    // Item type 601 with value -20 sets the first label to "-20 dB"; 602 sets the second, and
    // other types change nothing.
    if (model.GetItemType() == kFirstLine) FirstLevelLabel()->setText(text);
    else if (model.GetItemType() == kSecondLine) SecondLevelLabel()->setText(text);
}

/*
 * Shows recording layouts as an exclusive group of buttons in a grid and reports the user's
 * choice. GroupId ties a mode and sub-mode to a button id, which AddButton uses to register a
 * button and CheckLayout to find it again. Clicks go out as modeClicked.
 */
#include "RecordFormatOperateWidget.h"

#include <QButtonGroup>
#include <QGridLayout>

#include "SurfaceLayoutButton.h"

namespace {
constexpr int kSpacing = 5;
}  // namespace

RecordFormatOperateWidget::RecordFormatOperateWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("record-format-widget"));
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    AddButton(1, 0, 0, 0);
    AddButton(2, 0, 0, 1);
    AddButton(2, 1, 0, 2);
    AddButton(2, 2, 1, 0);
    AddButton(3, 1, 1, 1);
}

// Mode 2 takes ids 1 to 3, so sub-mode 2 gives 3. A new button needs its own id here, or
// CheckLayout cannot find it.
int RecordFormatOperateWidget::GroupId(int mode, int subMode) {
    if (mode == 1) return 0;
    if (mode == 2 && subMode >= 0 && subMode <= 2) return 1 + subMode;
    if (mode == 3 && subMode == 1) return 4;
    return -1;
}

void RecordFormatOperateWidget::AddButton(int mode, int subMode, int row, int column) {
    // The group is made with the first button, so the click signal is connected once.
    if (!m_group) {
        m_group = new QButtonGroup(this);
        m_group->setExclusive(true);
        connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
                &RecordFormatOperateWidget::OnButtonClicked);
    }
    auto* button = new SurfaceLayoutButton(mode, subMode, this);
    m_group->addButton(button, GroupId(mode, subMode));
    m_layout->addWidget(button, row, column);
}

SurfaceLayoutButton* RecordFormatOperateWidget::Button(int groupId) const {
    return m_group ? qobject_cast<SurfaceLayoutButton*>(m_group->button(groupId)) : nullptr;
}

void RecordFormatOperateWidget::CheckLayout(int mode, int subMode) {
    const int id = GroupId(mode, subMode);
    if (id < 0) return;
    // setChecked does not raise buttonClicked, so a layout set from code emits no modeClicked.
    if (SurfaceLayoutButton* button = Button(id)) button->setChecked(true);
}

void RecordFormatOperateWidget::OnButtonClicked(QAbstractButton* button) {
    auto* layout = qobject_cast<SurfaceLayoutButton*>(button);
    if (layout) emit modeClicked(layout->Mode(), layout->SubMode());
}

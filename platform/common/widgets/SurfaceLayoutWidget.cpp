#include "SurfaceLayoutWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>

#include "KRLocalization.h"

namespace {
struct ModeEntry {
    int key;
    int mode;
    int subMode;
    const char* name;
    const char* label;  // empty: the automatic mode's text
};
constexpr ModeEntry kModes[] = {
    {0, 0, 0, "mode-auto-btn", ""},  {1, 1, 0, "mode-1-btn", "1"}, {2, 2, 0, "mode-2-btn", "2"},
    {3, 2, 1, "mode-2-pip-btn", "1+1"}, {4, 3, 0, "mode-3-btn", "3"}, {5, 4, 0, "mode-4-btn", "4"},
    {6, 6, 0, "mode-6-btn", "6"},    {7, 9, 0, "mode-9-btn", "9"},
};
constexpr int kColumns = 4;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 54;
constexpr int kTileGap = 10;  // as the window layouts' grid
constexpr int kAutoTextId = 90120;
}  // namespace

SurfaceLayoutWidget::SurfaceLayoutWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("SurfaceLayoutWidget"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kTileGap);
    // The tiles keep one gap across and down and stand together in the middle of a wider popup.
    grid->setAlignment(Qt::AlignCenter);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    int index = 0;
    for (const ModeEntry& entry : kModes) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(*entry.label ? QString::fromLatin1(entry.label) : kr::Text(kAutoTextId));
        button->setCheckable(true);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        m_group->addButton(button, entry.key);
        grid->addWidget(button, index / kColumns, index % kColumns);
        ++index;
    }
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int key) {
        // The box's answer sets the check; a click only asks.
        if (QAbstractButton* b = m_group->button(key)) b->setChecked(!b->isChecked());
        for (const ModeEntry& entry : kModes) {
            if (entry.key == key) emit modeClicked(entry.mode, entry.subMode);
        }
    });
    SetMaxMode(kDefaultMaxMode);
}

SurfaceLayoutWidget::~SurfaceLayoutWidget() = default;

void SurfaceLayoutWidget::SetMaxMode(int maxMode) {
    m_maxMode = maxMode;
    for (const ModeEntry& entry : kModes) {
        m_group->button(entry.key)->setVisible(entry.mode <= maxMode);
    }
}

void SurfaceLayoutWidget::SetButtonChecked(int mode, int subMode) {
    const int key = GetKeyCode(mode, subMode);
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(m_group->id(b) == key);
}

void SurfaceLayoutWidget::ClearButtonCheckState() {
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(false);
}

int SurfaceLayoutWidget::GetKeyCode(int mode, int subMode) {
    for (const ModeEntry& entry : kModes) {
        if (entry.mode == mode && entry.subMode == subMode) return entry.key;
    }
    return -1;
}

QPushButton* SurfaceLayoutWidget::Button(int key) const { return qobject_cast<QPushButton*>(m_group->button(key)); }

QPushButton* SurfaceLayoutWidget::CheckedButton() const {
    for (QAbstractButton* b : m_group->buttons()) {
        if (b->isChecked()) return qobject_cast<QPushButton*>(b);
    }
    return nullptr;
}

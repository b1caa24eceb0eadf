#include "BottomMenuWidget.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedLayout>

#include "KRLocalization.h"
#include "PixmapButton.h"

namespace {
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 50;
constexpr int kExitButtonWidth = 80;
constexpr int kMargin = 5;
// Narrow margin and spacing: the English labels need the room (their buttons grow past 60 px).
constexpr int kSpacing = 4;
constexpr int kEditLeadSpacing = 76;
// The class button stands apart from the row of tools even when the window leaves no room to spare.
constexpr int kClassGap = 6;
constexpr int kToggleIds[] = {0, 1, 2, 3, 4, 9, 10};

QHBoxLayout* PageLayout(QWidget* page) {
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(kMargin, 0, kMargin, 0);
    row->setSpacing(kSpacing);
    return row;
}
}  // namespace

BottomMenuWidget::BottomMenuWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("MenuWidget"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);

    auto* main = new KRWidget(this);
    QHBoxLayout* row = PageLayout(main);
    auto* classButton = new PixmapButton(main);
    classButton->setObjectName(QStringLiteral("olcr-begin-btn"));
    classButton->setText(kr::Text(872));
    classButton->setCheckable(true);
    classButton->SetMinimumButtonWidth(kButtonWidth);
    classButton->setFixedHeight(kButtonHeight);
    classButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_group->addButton(classButton, 0);
    row->addWidget(classButton);
    row->addSpacerItem(new QSpacerItem(kClassGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(AddButton(main, 5, "capture-btn", 504, false, kButtonWidth));
    row->addWidget(AddButton(main, 4, "record-btn", 501, true, kButtonWidth));
    row->addWidget(AddButton(main, 3, "share-btn", 500, true, kButtonWidth));
    row->addWidget(AddButton(main, 6, "layout-btn", 505, true, kButtonWidth));
    row->addWidget(AddButton(main, 1, "annotation-btn", 498, true, kButtonWidth));
    row->addWidget(AddButton(main, 2, "whiteboard-btn", 499, true, kButtonWidth));
    row->addWidget(AddButton(main, 7, "activity-btn", 1049, true, kButtonWidth));
    row->addWidget(AddButton(main, 8, "more-btn", 506, true, kButtonWidth));

    auto* edit = new KRWidget(this);
    QHBoxLayout* editRow = PageLayout(edit);
    editRow->addSpacing(kEditLeadSpacing);
    editRow->addStretch();
    editRow->addWidget(AddButton(edit, 10, "layout-auto-btn", 508, true, kButtonWidth));
    editRow->addWidget(AddButton(edit, 9, "layout-1-btn", 507, true, kButtonWidth));
    editRow->addStretch();
    editRow->addWidget(AddButton(edit, 11, "layout-exit-btn", 509, false, kExitButtonWidth));

    m_pages->addWidget(main);
    m_pages->addWidget(edit);
    m_pages->setCurrentIndex(MainPage);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &BottomMenuWidget::OnButtonClicked);
}

BottomMenuWidget::~BottomMenuWidget() = default;

QPushButton* BottomMenuWidget::AddButton(QWidget* page, int id, const char* name, int textId, bool checkable,
                                         int width) {
    auto* button = new PixmapButton(page);
    button->setText(kr::Text(textId));
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(checkable);
    // The width is a minimum: a longer text widens its button rather than being cut (the size
    // hint, which the layout keeps as the least width, is never below the text).
    button->SetMinimumButtonWidth(width);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_group->addButton(button, id);
    return button;
}

QPushButton* BottomMenuWidget::MenuButton(int id) const { return qobject_cast<QPushButton*>(m_group->button(id)); }

void BottomMenuWidget::ShowPage(int page) { m_pages->setCurrentIndex(page); }

void BottomMenuWidget::OnButtonClicked(int id) {
    QAbstractButton* button = m_group->button(id);
    if (!button) return;
    if (std::find(std::begin(kToggleIds), std::end(kToggleIds), id) != std::end(kToggleIds)) {
        button->setChecked(!button->isChecked());
        emit bottomMenuClicked(id, button->isChecked());
        return;
    }
    emit bottomMenuClicked(id, button->isChecked());
}

/*
 * Fills a popup with a grid of equal buttons and passes a click on as menuClicked with the
 * button's id. That id ties everything together: it picks the text, the object name, the grid cell
 * and the reported value.
 */
#include "ActivitySelectWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRWidget.h"

namespace {
constexpr int kColumns = 5;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 50;
constexpr int kMargin = 18;
constexpr int kFirstTextId = 90110;  // ours: the activities' names follow one another
}  // namespace

ActivitySelectWidget::ActivitySelectWidget(QWidget* parent) : PopupWidget(parent) {
    auto* content = new KRWidget();
    content->setObjectName(QStringLiteral("ActivitySelectWidget"));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_group = new QButtonGroup(this);
    // Id 7, for example, takes text 90117 and goes to row 7 / 5 = 1, column 7 % 5 = 2. Reordering
    // entries changes the ids that listeners receive.
    for (int id = 0; id < kEntryCount; ++id) {
        auto* button = new QPushButton(kr::Text(kFirstTextId + id), content);
        button->setObjectName(QStringLiteral("activity-%1-btn").arg(id));
        button->setFixedSize(kButtonWidth, kButtonHeight);
        m_group->addButton(button, id);
        grid->addWidget(button, id / kColumns, id % kColumns);
    }
    GetContainer()->AddWidget(content);
    // buttonClicked is overloaded in this Qt, so the int form is named explicitly.
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &ActivitySelectWidget::menuClicked);
}

ActivitySelectWidget::~ActivitySelectWidget() = default;

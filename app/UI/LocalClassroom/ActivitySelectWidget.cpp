/*
 * Fills a popup with activity tiles from a static table: each group gives a heading row and a row
 * of buttons. The table holds text ids, which are looked up while the content is built in the
 * constructor. Every tile joins one button group under its activity id, and the group's click
 * signal is wired straight to menuClicked, so a new activity needs only a table entry.
 */
#include "ActivitySelectWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRWidget.h"
#include "KRQssReader.h"
#include "KRTextWrap.h"

namespace {
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 50;
constexpr int kMargin = 18;
constexpr int kRowSpacing = 16;
constexpr int kSpacing = 10;
constexpr int kCaptionInset = 4;  // ours: between a caption and its tile's edge

struct Entry {
    const char* objectName;
    int textId;
    // The value menuClicked reports. It has to be unique across all groups, as they share one
    // button group, and it is independent of the order on screen: the first row holds 0, 7, 5, 6.
    int id;
};

struct Group {
    int headingId;
    bool raisedLines;
    QList<Entry> entries;
};

const QList<Group>& Groups() {
    static const QList<Group> groups{
        {1520, true, {{"signin-btn", 1026, 0}, {"vote-btn", 1056, 7}, {"random-btn", 1063, 5}, {"answer-btn", 1065, 6}}},
        {1521,
         true,
         {{"single-btn", 1052, 1},
          {"multiple-btn", 1053, 2},
          {"truefalse-btn", 1054, 3},
          {"math-btn", 1055, 4},
          {"shortAnswer-btn", 1076, 9}}},
        {1522, false, {{"write-btn", 1075, 8}}},
    };
    return groups;
}
}  // namespace

ActivitySelectWidget::ActivitySelectWidget(QWidget* parent) : PopupWidget(parent) {
    m_content = BuildContent();
    GetContainer()->AddWidget(m_content);
}

ActivitySelectWidget::~ActivitySelectWidget() = default;

// Created on first use because BuildContent needs it while the constructor is still running.
// Connecting signal to signal passes the id on unchanged.
QButtonGroup* ActivitySelectWidget::ButtonGroup() {
    if (!m_group) {
        m_group = new QButtonGroup(this);
        // The tiles start actions and are not a choice between states, so none has to stay
        // selected.
        m_group->setExclusive(false);
        connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &ActivitySelectWidget::menuClicked);
    }
    return m_group;
}

QWidget* ActivitySelectWidget::BuildContent() {
    auto* content = new KRWidget();
    content->setObjectName(QStringLiteral("ActivitySelectWidget"));
    content->setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("activity_select_widget.qss")));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kRowSpacing);
    for (const Group& group : Groups()) {
        layout->addLayout(HeadingRow(group.headingId, group.raisedLines));
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kSpacing);
        for (const Entry& entry : group.entries) {
            auto* button = new QPushButton(kr::Text(entry.textId), content);
            button->setObjectName(QLatin1String(entry.objectName));
            button->setFixedSize(kButtonWidth, kButtonHeight);
            // A caption wider than the tile takes two lines (the tile's size is fixed).
            button->ensurePolished();
            // Polishing comes first so that the metrics belong to the styled font; the object name
            // is set earlier still, so rules by name count too. The room for text is 64 - 2 * 4 =
            // 56 pixels.
            button->setText(KRTextWrap::TwoLines(button->text(), button->fontMetrics(), kButtonWidth - 2 * kCaptionInset));
            ButtonGroup()->addButton(button, entry.id);
            row->addWidget(button);
        }
        // Takes the spare width so that short rows stay left-aligned: five tiles need 5 * 64 + 4 *
        // 10 = 360 pixels, a single one 64.
        row->addStretch();
        layout->addLayout(row);
    }
    return content;
}

// Builds a title between two lines. The labels have no parent at first; they get one when the
// caller adds this row to the content's layout.
QHBoxLayout* ActivitySelectWidget::HeadingRow(int textId, bool raisedLines) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    auto line = [raisedLines]() {
        auto* label = new QLabel();
        label->setObjectName(QStringLiteral("line-label"));
        if (raisedLines) label->setFrameStyle(QFrame::Box | QFrame::Raised);
        return label;
    };
    auto* title = new QLabel(kr::Text(textId));
    title->setObjectName(QStringLiteral("title-label"));
    row->addSpacing(kSpacing);
    row->addStretch();
    // Both lines have stretch 1, so they share the free width equally and keep the title in the
    // middle.
    row->addWidget(line(), 1);
    row->addWidget(title);
    row->addWidget(line(), 1);
    row->addStretch();
    row->addSpacing(kSpacing);
    return row;
}

/*
 * A message box that sets up a vote: how many options it has, whether several may be chosen, and
 * the lower and upper bound for that choice. The controls are made on first use by accessors that
 * call each other for their parents, so a container stores its pointer before it fills itself.
 * SetOptionCount() refills both bounds, whose handlers then keep them in order. Once the dialog is
 * done, VoteExtData() reads the result straight from the controls.
 */
#include "VoteOptionWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QShowEvent>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"

namespace {
constexpr int kMinimumWidth = 370;
constexpr int kSpacing = 15;
constexpr int kRowSpacing = 20;
// The bounds' row is set closer than the others; AlignTitles() makes up for the difference, so
// both spacings have to stay in step with it.
constexpr int kBoundSpacing = 10;

// A round count button: its picture, and a paler one while it cannot be used.
// The theme's one stepper look.
void MakeCountButton(QPushButton* button, const QString& sign, bool up) {
    button->setText(sign);
    // Style sheet rules on properties are matched when the button is polished. Changing these
    // properties later would need a repolish to show.
    button->setProperty("role", QStringLiteral("stepper"));
    button->setProperty("step", up ? QStringLiteral("up") : QStringLiteral("down"));
}

QLabel* TextLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Besides styling, Body() finds the title of the bounds' row by this name.
    label->setObjectName(QStringLiteral("text-label"));
    return label;
}
}  // namespace

VoteOptionWidget::VoteOptionWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setWidget(Body());
    setTitle(kr::Text(1056));
    setObjectName(QStringLiteral("VoteOptionWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("vote_option_widget.qss")));
    addButton(kr::Text(1051), QMessageBox::AcceptRole);
    addButton(kr::Text(3), QMessageBox::RejectRole);
    // The bound lists are empty until this call fills them.
    SetOptionCount(kInitialOptions);
    // Matches the switch, which starts unchecked; from here on its click handler shows and hides
    // the row.
    MultipleRow()->hide();
    AlignTitles();
}

void VoteOptionWidget::showEvent(QShowEvent* event) {
    // Measured again now: a parent's style sheet may have given the titles another font since.
    if (!event->spontaneous()) AlignTitles();
    KRMessageBox::showEvent(event);
}

void VoteOptionWidget::AlignTitles() {
    // The rows' controls start at one left edge: each title as wide as the widest, the bounds' title
    // wider by what its row's closer spacing gives back.
    int width = 0;
    // Needs the three titles that Body() collects. Polishing first puts the style sheet's font in
    // effect before the text is measured. The width comes from the text and not from the label's
    // size, so repeated calls do not make it grow.
    for (QLabel* title : m_titles) {
        title->ensurePolished();
        const QMargins m = title->contentsMargins();
        // As the label measures its own text.
        const int text = title->fontMetrics().boundingRect(QRect(), int(title->alignment()), title->text()).width();
        width = qMax(width, text + m.left() + m.right());
    }
    m_titles.at(0)->setMinimumWidth(width);
    m_titles.at(1)->setMinimumWidth(width);
    // With a widest title of 100, the first two rows start their controls at 100 + 20 = 120, and
    // this one at 110 + 10 = 120.
    m_titles.at(2)->setMinimumWidth(width + kRowSpacing - kBoundSpacing);
}

QWidget* VoteOptionWidget::Body() {
    if (m_body) return m_body;
    // Stored before any row is built: the accessors below call Body() for their parent and would
    // otherwise recurse without end.
    m_body = new QWidget(this);
    m_body->setMinimumWidth(kMinimumWidth);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(70, 33, 70, 33);
    column->setSpacing(kSpacing);

    auto* countRow = new QHBoxLayout();
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->setSpacing(kRowSpacing);
    QLabel* countTitle = TextLabel(kr::Text(1057), m_body);
    countRow->addWidget(countTitle);
    countRow->addWidget(ReduceButton());
    countRow->addWidget(CountLabel());
    countRow->addWidget(PlusButton());
    countRow->addStretch();
    column->addLayout(countRow);

    auto* switchRow = new QHBoxLayout();
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(kRowSpacing);
    QLabel* switchTitle = TextLabel(kr::Text(1058), m_body);
    switchRow->addWidget(switchTitle);
    switchRow->addWidget(SwitchButton());
    switchRow->addStretch();
    column->addLayout(switchRow);

    column->addWidget(MultipleRow());
    // The bounds' row holds two labels of this name; the search returns the first one created,
    // which is the title.
    m_titles = {countTitle, switchTitle, MultipleRow()->findChild<QLabel*>(QStringLiteral("text-label"))};
    column->addStretch();
    return m_body;
}

QPushButton* VoteOptionWidget::ReduceButton() {
    if (!m_reduce) {
        m_reduce = new QPushButton(Body());
        m_reduce->setObjectName(QStringLiteral("reduce-btn"));
        MakeCountButton(m_reduce, QStringLiteral("-"), false);
        connect(m_reduce, &QPushButton::clicked, this, [this] { SetOptionCount(m_optionCount - 1); });
    }
    return m_reduce;
}

QPushButton* VoteOptionWidget::PlusButton() {
    if (!m_plus) {
        m_plus = new QPushButton(Body());
        m_plus->setObjectName(QStringLiteral("plus-btn"));
        MakeCountButton(m_plus, QStringLiteral("+"), true);
        connect(m_plus, &QPushButton::clicked, this, [this] { SetOptionCount(m_optionCount + 1); });
    }
    return m_plus;
}

QLabel* VoteOptionWidget::CountLabel() {
    if (!m_count) m_count = TextLabel(QString::number(m_optionCount), Body());
    return m_count;
}

QRadioButton* VoteOptionWidget::SwitchButton() {
    if (!m_switch) {
        m_switch = new QRadioButton(Body());
        m_switch->setObjectName(QStringLiteral("switch-button"));
        // A switch, not one of a group of choices.
        m_switch->setAutoExclusive(false);
        // clicked comes from the user alone, so setting the switch from code would not show the
        // row. Titles are aligned before adjustSize(), so that the new size takes their widths
        // into account.
        connect(m_switch, &QRadioButton::clicked, this, [this](bool checked) {
            MultipleRow()->setVisible(checked);
            AlignTitles();
            adjustSize();
        });
    }
    return m_switch;
}

QWidget* VoteOptionWidget::MultipleRow() {
    if (!m_multipleRow) {
        // Stored first for the same reason as m_body: LowerBound() and UpperBound() ask for this
        // row as their parent.
        m_multipleRow = new QWidget(Body());
        auto* row = new QHBoxLayout(m_multipleRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kBoundSpacing);
        row->addWidget(TextLabel(kr::Text(1059), m_multipleRow));
        row->addWidget(LowerBound());
        row->addWidget(TextLabel(kr::Text(1060), m_multipleRow));
        row->addWidget(UpperBound());
    }
    return m_multipleRow;
}

QComboBox* VoteOptionWidget::LowerBound() {
    if (!m_lower) {
        m_lower = new QComboBox(MultipleRow());
        connect(m_lower, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &VoteOptionWidget::OnLowerChanged);
    }
    return m_lower;
}

QComboBox* VoteOptionWidget::UpperBound() {
    if (!m_upper) {
        m_upper = new QComboBox(MultipleRow());
        connect(m_upper, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &VoteOptionWidget::OnUpperChanged);
    }
    return m_upper;
}

void VoteOptionWidget::SetOptionCount(int count) {
    // The cut-offs 1 and 7 are written out, so they have to move together with kMinOptions and
    // kMaxOptions.
    m_optionCount = count <= 1 ? kMinOptions : (count >= 7 ? kMaxOptions : count);
    ReduceButton()->setEnabled(m_optionCount > kMinOptions);
    PlusButton()->setEnabled(m_optionCount < kMaxOptions);
    QStringList entries{kr::Text(1062)};
    // The entry without a number takes index 0, so index i stands for i options. With four options
    // there are five entries, and index 3 means three.
    for (int i = 1; i <= m_optionCount; ++i) entries << kr::Text(1061).arg(i);
    for (QComboBox* bound : {LowerBound(), UpperBound()}) {
        // Refilling puts both bounds back on their first entry, whatever was chosen before. The
        // change handlers run meanwhile with -1 and 0, which moves neither bound.
        bound->clear();
        bound->addItems(entries);
    }
    CountLabel()->setText(QString::number(m_optionCount));
}

// Raising the lower bound to 4 with the upper at 2 lifts the upper to 4. That calls
// OnUpperChanged(4), which finds the two equal and stops, so the handlers do not chase each other.
void VoteOptionWidget::OnLowerChanged(int index) {
    if (UpperBound()->currentIndex() < index) UpperBound()->setCurrentIndex(index);
}

// The reverse case: an upper bound set to 2 pulls a lower bound of 4 down to 2.
void VoteOptionWidget::OnUpperChanged(int index) {
    // The first entry of the upper bound means no bound: the lower one stays.
    if (index > 0 && LowerBound()->currentIndex() > index) LowerBound()->setCurrentIndex(index);
}

HDKTVoteExtData VoteOptionWidget::VoteExtData() {
    HDKTVoteExtData data;
    data.SetIsMultiChoice(SwitchButton()->isChecked());
    data.OnIsMultiChoiceChanged();
    // The indexes serve directly as counts, thanks to the order of entries made in
    // SetOptionCount(). Both are read whatever the switch says.
    data.SetMinItemCount(LowerBound()->currentIndex());
    data.OnMinItemCountChanged();
    data.SetMaxItemCount(UpperBound()->currentIndex());
    data.OnMaxItemCountChanged();
    return data;
}

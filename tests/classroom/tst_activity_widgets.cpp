// The activity menu, the vote options and the unavailable notice on their own.
#include <QtTest>

#include <memory>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "ActivityDisableWidget.h"
#include "ActivitySelectWidget.h"
#include "VoteOptionWidget.h"

// Drives the activity menu, the vote option dialog and the unavailable notice directly through
// their accessors, with no box or classroom manager behind them. A table-driven case gets its rows
// from the function with the _data suffix, which Qt Test runs first and whose columns QFETCH reads
// by name. Texts are compared as "#" ids, which needs ORVANTA_TEXT_IDS to be set for the run; the
// last two cases lift that setting while they build a widget, so that real text widths can be
// measured. QMargins becomes a metatype here so that a table can have it as a column.
Q_DECLARE_METATYPE(QMargins)

namespace {
// The menu's push buttons in the order its layouts hold them.
QList<QPushButton*> ButtonsInLayoutOrder(QLayout* layout) {
    QList<QPushButton*> out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // A nested layout is walked at the place where it sits, so the result follows the layout
        // and not the order of creation that findChildren would give. Spacers have neither a
        // layout nor a widget; the cast then gets null and they drop out.
        if (item->layout()) out += ButtonsInLayoutOrder(item->layout());
        if (auto* b = qobject_cast<QPushButton*>(item->widget())) out << b;
    }
    return out;
}

QStringList Entries(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}
}  // namespace

class TestActivityWidgets : public QObject {
    Q_OBJECT
private slots:
    void menuEmitsIdsInLayoutOrder();
    void voteOpensWithFourOptions();
    void voteCountClamps_data();
    void voteCountClamps();
    void voteBoundsKeptInOrder_data();
    void voteBoundsKeptInOrder();
    void voteSwitchShowsBounds();
    void noticeModes_data();
    void noticeModes();
    void voteValuesShareOneEdge();
    void shortNoticeOnOneLine();
};

// Clicks each button once in layout order, so the order of the recorded signals can be compared
// with the order of the buttons.
void TestActivityWidgets::menuEmitsIdsInLayoutOrder() {
    ActivitySelectWidget menu;
    QWidget* content = menu.findChild<QWidget*>("ActivitySelectWidget");
    QVERIFY(content);
    const QList<QPushButton*> buttons = ButtonsInLayoutOrder(content->layout());
    QCOMPARE(buttons.size(), 10);
    QSignalSpy clicked(&menu, &ActivitySelectWidget::menuClicked);
    QStringList names;
    for (QPushButton* b : buttons) {
        QVERIFY(!b->isCheckable());
        QCOMPARE(b->size(), QSize(64, 50));
        names << b->objectName();
        b->click();
    }
    QList<int> ids;
    for (const QList<QVariant>& args : clicked) ids << args.first().toInt();
    // This list and the names below pair up by position: the second button, vote-btn, sends 7 and
    // the last, write-btn, sends 8. Moving a button in the layout means moving its entry in both
    // lists.
    QCOMPARE(ids, (QList<int>{0, 7, 5, 6, 1, 2, 3, 4, 9, 8}));
    QCOMPARE(names, (QStringList{"signin-btn", "vote-btn", "random-btn", "answer-btn", "single-btn", "multiple-btn",
                                 "truefalse-btn", "math-btn", "shortAnswer-btn", "write-btn"}));
    QCOMPARE(buttons.first()->text(), QString("#1026"));
    // Three headings, between two lines each.
    QStringList headings;
    for (QLabel* l : content->findChildren<QLabel*>("title-label")) headings << l->text();
    QCOMPARE(headings, (QStringList{"#1520", "#1521", "#1522"}));
    QCOMPARE(content->findChildren<QLabel*>("line-label").size(), 6);
}

void TestActivityWidgets::voteOpensWithFourOptions() {
    VoteOptionWidget vote;
    QCOMPARE(vote.objectName(), QString("VoteOptionWidget"));
    QCOMPARE(vote.title(), QString("#1056"));
    QCOMPARE(vote.OptionCount(), 4);
    QCOMPARE(vote.CountLabel()->text(), QString("4"));
    QVERIFY(vote.ReduceButton()->isEnabled() && vote.PlusButton()->isEnabled());
    // The theme's one stepper.
    for (QPushButton* b : {vote.ReduceButton(), vote.PlusButton()})
        QCOMPARE(b->property("role").toString(), QStringLiteral("stepper"));
    QCOMPARE(vote.ReduceButton()->text() + vote.PlusButton()->text(), QStringLiteral("-+"));
    QVERIFY(vote.MultipleRow()->isHidden());
    // Four options give five entries: one for "no bound" at index 0, then one for each of 1 to 4.
    // In id mode the number put into the text does not show, so those four read alike.
    QCOMPARE(Entries(vote.LowerBound()), (QStringList{"#1062", "#1061", "#1061", "#1061", "#1061"}));
    QCOMPARE(vote.LowerBound()->currentIndex(), 0);
    QCOMPARE(vote.UpperBound()->currentIndex(), 0);
    HDKTVoteExtData ext = vote.VoteExtData();
    // Comparing the whole object also catches a key that is added or missing, not just a wrong
    // value.
    QCOMPARE(ext.JsonObject(), (QJsonObject{{"IsMultiChoice", false}, {"MinItemCount", 0}, {"MaxItemCount", 0}}));
}

void TestActivityWidgets::voteCountClamps_data() {
    QTest::addColumn<QList<int>>("clicks");  // +1 plus, -1 reduce
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reduceEnabled");
    QTest::addColumn<bool>("plusEnabled");
    // Each row starts from the opening count of 4, so two clicks reach an end: 4 - 2 = 2 turns the
    // reduce button off, and 4 + 2 = 6 turns the plus button off.
    QTest::newRow("down to 3") << QList<int>{-1} << 3 << true << true;
    QTest::newRow("down to 2") << QList<int>{-1, -1} << 2 << false << true;
    QTest::newRow("up to 5") << QList<int>{1} << 5 << true << true;
    QTest::newRow("up to 6") << QList<int>{1, 1} << 6 << true << false;
}

void TestActivityWidgets::voteCountClamps() {
    QFETCH(QList<int>, clicks);
    QFETCH(int, count);
    QFETCH(bool, reduceEnabled);
    QFETCH(bool, plusEnabled);
    VoteOptionWidget vote;
    // Both bounds are moved off index 0 before the clicks; otherwise the reset to the first entry
    // checked below would pass without anything having happened.
    vote.UpperBound()->setCurrentIndex(3);
    vote.LowerBound()->setCurrentIndex(2);
    for (int c : clicks) (c > 0 ? vote.PlusButton() : vote.ReduceButton())->click();
    QCOMPARE(vote.OptionCount(), count);
    QCOMPARE(vote.CountLabel()->text(), QString::number(count));
    QCOMPARE(vote.ReduceButton()->isEnabled(), reduceEnabled);
    QCOMPARE(vote.PlusButton()->isEnabled(), plusEnabled);
    // Every change of the count puts both bounds back on their first entry.
    QCOMPARE(vote.LowerBound()->count(), count + 1);
    QCOMPARE(vote.LowerBound()->currentIndex(), 0);
    QCOMPARE(vote.UpperBound()->currentIndex(), 0);
    // Beyond the ends the count stays put.
    vote.SetOptionCount(count < 4 ? 1 : 9);
    // Counts 2 and 3 ask for 1 and must land on 2; counts 5 and 6 ask for 9 and must land on 6.
    QCOMPARE(vote.OptionCount(), count < 4 ? 2 : 6);
}

void TestActivityWidgets::voteBoundsKeptInOrder_data() {
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<bool>("upperLast");  // which one is chosen last
    QTest::addColumn<int>("lowerAfter");
    QTest::addColumn<int>("upperAfter");
    // The bound chosen last wins and drags the other along. Upper 2 followed by lower 3 gives 3
    // and 3; lower 3 followed by upper 1 gives 1 and 1.
    QTest::newRow("lower above upper raises it") << 3 << 2 << false << 3 << 3;
    QTest::newRow("upper below lower lowers it") << 3 << 1 << true << 1 << 1;
    // Index 0 means no upper bound, so it does not count as smaller than 3 and the lower bound
    // stays.
    QTest::newRow("upper without bound keeps lower") << 3 << 0 << true << 3 << 0;
    QTest::newRow("in order") << 1 << 4 << true << 1 << 4;
}

void TestActivityWidgets::voteBoundsKeptInOrder() {
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(bool, upperLast);
    QFETCH(int, lowerAfter);
    QFETCH(int, upperAfter);
    VoteOptionWidget vote;
    // The order of the two calls is what the row tests, since the second choice is the one that
    // triggers the adjustment.
    if (upperLast) {
        vote.LowerBound()->setCurrentIndex(lower);
        vote.UpperBound()->setCurrentIndex(upper);
    } else {
        vote.UpperBound()->setCurrentIndex(upper);
        vote.LowerBound()->setCurrentIndex(lower);
    }
    QCOMPARE(vote.LowerBound()->currentIndex(), lowerAfter);
    QCOMPARE(vote.UpperBound()->currentIndex(), upperAfter);
    // The index of the entry is itself the bound that is sent, which is why index 0 has to stay
    // the "no bound" entry.
    QCOMPARE(vote.VoteExtData().GetMinItemCount(), lowerAfter);
    QCOMPARE(vote.VoteExtData().GetMaxItemCount(), upperAfter);
}

void TestActivityWidgets::voteSwitchShowsBounds() {
    VoteOptionWidget vote;
    // A child reports isVisible() only when its window is shown too, so without this the first
    // check after the click would fail.
    vote.show();
    vote.SwitchButton()->click();
    QVERIFY(vote.MultipleRow()->isVisible());
    QVERIFY(vote.VoteExtData().GetIsMultiChoice());
    vote.SwitchButton()->click();
    QVERIFY(!vote.MultipleRow()->isVisible());
    QVERIFY(!vote.VoteExtData().GetIsMultiChoice());
}

void TestActivityWidgets::noticeModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QString>("title");
    // A notice with a button has no bottom margin of its own; one without a button closes with 50
    // below the text.
    const QMargins withButton(120, 50, 120, 0);
    const QMargins plain(120, 50, 120, 50);
    QTest::newRow("0") << 0 << "none-course-icon" << "#1080" << "#872" << withButton << "#1049";
    QTest::newRow("1") << 1 << "none-course-icon" << "#1081" << "#1020" << withButton << "#1049";
    QTest::newRow("2") << 2 << "none-feedback-icon" << "#1082" << "" << plain << "#1049";
    QTest::newRow("3") << 3 << "none-feedback-icon" << "#1082" << "" << plain << "#1049";
    QTest::newRow("4") << 4 << "none-feedback-icon" << "#1084" << "" << plain << "#1049";
    QTest::newRow("5") << 5 << "none-feedback-icon" << "#1085" << "" << plain << "#1049";
    QTest::newRow("6") << 6 << "none-feedback-icon" << "#1083" << "" << plain << "#1049";
    QTest::newRow("7") << 7 << "no-hdkt-permission-icon" << "#1088" << "#1021" << QMargins(20, 50, 20, 0) << "";
    // A mode outside 0 to 7 must still build: no icon name, no text, no button, but the plain
    // margins and the usual title.
    QTest::newRow("other") << 8 << "" << "" << "" << plain << "#1049";
}

void TestActivityWidgets::noticeModes() {
    QFETCH(int, mode);
    QFETCH(QString, icon);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QMargins, margins);
    QFETCH(QString, title);
    ActivityDisableWidget notice(mode);
    QCOMPARE(notice.objectName(), QString("ActivityDisableWidget"));
    QCOMPARE(notice.Mode(), mode);
    QCOMPARE(notice.IconLabel()->objectName(), icon);
    QCOMPARE(notice.TextLabel()->text(), text);
    QCOMPARE(notice.TextLabel()->alignment(), Qt::AlignCenter);
    QCOMPARE(notice.Content()->layout()->contentsMargins(), margins);
    QCOMPARE(notice.title(), title);
    QStringList buttons;
    for (QPushButton* b : notice.findChildren<QPushButton*>()) {
        // Push buttons without a text id are passed over, so just the answer button of the mode is
        // compared.
        if (!b->text().isEmpty() && b->text().startsWith('#')) buttons << b->text();
    }
    QCOMPARE(buttons, button.isEmpty() ? QStringList() : QStringList{button});
    if (button.isEmpty()) return;
    // The one button stands in the middle, under the centred picture and words.
    notice.open();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QPushButton* shown = nullptr;
    for (QPushButton* b : notice.findChildren<QPushButton*>()) {
        if (b->text() == button) shown = b;
    }
    QVERIFY(shown);
    // Both centres are mapped into the dialog's coordinates, as the button and the label may have
    // different parents. Two pixels of slack absorb the rounding of odd widths.
    const int middle = shown->mapTo(&notice, shown->rect().center()).x();
    const int textMiddle = notice.TextLabel()->mapTo(&notice, notice.TextLabel()->rect().center()).x();
    QVERIFY2(qAbs(middle - textMiddle) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(middle).arg(textMiddle)));
}

namespace {
// A window with a style sheet of its own, as the home window the dialogs open over has.
struct StyledParent {
    StyledParent() {
        window.setStyleSheet(QStringLiteral("QPushButton { font-size: 11px; }"));
        window.resize(900, 700);
        window.show();
    }
    // Parent of the dialogs under test. Each case declares it before the dialog's unique_ptr, so
    // the dialog is destroyed first and is not deleted twice by parent and pointer.
    QWidget window;
};

// Builds a widget with the English texts rather than the ids the other cases show.
template <typename Make>
auto WithEnglishTexts(Make make) {
    // The setting is put back as soon as make returns, so just the texts chosen during
    // construction are English and the cases that follow see ids again.
    const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
    qunsetenv("ORVANTA_TEXT_IDS");
    auto made = make();
    qputenv("ORVANTA_TEXT_IDS", ids);
    return made;
}
}  // namespace

// The stepper, the switch and the lower bound start at one left edge, in the fonts the dialog
// shows its English titles in.
void TestActivityWidgets::voteValuesShareOneEdge() {
    StyledParent parent;
    QVERIFY(QTest::qWaitForWindowExposed(&parent.window));
    auto vote = WithEnglishTexts([&parent] { return std::make_unique<VoteOptionWidget>(&parent.window); });
    // Switched before opening, so the row with the bounds already takes part when the dialog is
    // first laid out.
    vote->SwitchButton()->click();
    vote->open();
    QVERIFY(QTest::qWaitForWindowExposed(vote.get()));
    QTRY_VERIFY(vote->MultipleRow()->isVisible());
    // As wide as on a full screen (a small one caps the box's first size).
    vote->resize(vote->sizeHint().expandedTo(vote->size()));
    // A resize reaches the inner rows through later layout events, so the width is polled before
    // edges are measured.
    QTRY_VERIFY(vote->MultipleRow()->width() >= vote->MultipleRow()->sizeHint().width());
    const auto left = [&vote](QWidget* w) { return w->mapTo(vote.get(), QPoint(0, 0)).x(); };
    QWidget* reduce = vote->findChild<QPushButton*>(QStringLiteral("reduce-btn"));
    QWidget* lower = vote->MultipleRow()->findChild<QComboBox*>();
    QVERIFY(reduce && lower);
    // Makes sure real words are in use; the ids are shorter and would make the measured edges
    // meaningless.
    QVERIFY(!vote->findChild<QLabel*>(QStringLiteral("text-label"))->text().startsWith('#'));
    // The switch is drawn from its own left edge.
    QRadioButton* toggle = vote->SwitchButton();
    QStyleOptionButton option;
    option.initFrom(toggle);
    // The edges below are those of the widgets; they match what is seen only if the indicator
    // starts at 0 inside its own widget.
    QCOMPARE(toggle->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, toggle).left(), 0);
    QCOMPARE(left(toggle), left(reduce));
    QCOMPARE(left(lower), left(reduce));
}

// A notice that fits the dialog's width stays on one line.
void TestActivityWidgets::shortNoticeOnOneLine() {
    StyledParent parent;
    QVERIFY(QTest::qWaitForWindowExposed(&parent.window));
    auto notice = WithEnglishTexts([&parent] { return std::make_unique<ActivityDisableWidget>(0, &parent.window); });
    QLabel* text = notice->TextLabel();
    QVERIFY(!text->text().startsWith('#'));
    notice->open();
    QVERIFY(QTest::qWaitForWindowExposed(notice.get()));
    QTRY_VERIFY(text->isVisible());
    // Less than two line spacings high means one line: with a spacing of 16, a height of 31 passes
    // and 32 fails. The width check below then rules out one line that is cut off.
    QVERIFY2(text->height() < 2 * text->fontMetrics().lineSpacing(),
             qPrintable(QStringLiteral("%1 px high, %2 px wide").arg(text->height()).arg(text->width())));
    QVERIFY(text->width() >= text->fontMetrics().horizontalAdvance(text->text()));
}

QTEST_MAIN(TestActivityWidgets)
#include "tst_activity_widgets.moc"

// The answer histogram on its own: bar counts per question type, bar presses and their signal, the
// right-answer buttons and the colours they give the bars, and the height of a bar.
#include <QtTest>

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CommonApi.h"
#include "HistogramButton.h"
#include "HistogramWidget.h"
#include "NumberInputPopupWidget.h"

namespace {
// The vote data is attached whatever the type, so a vote with several choices needs type 7
// together with multiVote. The other types are built with multiVote left at false.
HDKTLessonQuestionData Question(int type, int stems, bool multiVote = false) {
    HDKTLessonQuestionData q;
    q.SetQuestionType(type);
    q.SetStemItemCount(stems);
    HDKTVoteExtData vote;
    vote.SetIsMultiChoice(multiVote);
    q.SetVoteExt(vote);
    return q;
}

// One bar's statistics. counts holds one number per record with the latest record first, so {0, 3}
// is nobody now and three before the redo. Every record gets the same total here; statisticsItems
// covers records whose totals differ.
HDKTAnswerStatistics Entry(const QString& name, QList<int> counts, int total, bool right = false) {
    HDKTAnswerStatistics s;
    s.SetAnswerName(name);
    s.SetIsRight(right);
    // Init comes before each SetItemCount because a count goes with the total of the last Init; a
    // later Init leaves the items already counted as they were. An empty counts list skips the
    // loop, and the entry then has a name but no record.
    for (int k = 0; k < counts.size(); ++k) {
        s.Init(counts.size(), total);
        s.SetItemCount(k, counts.at(k));
    }
    return s;
}

// One entry for each of the eight columns: the names fill the slots from 0, slot 7 is "U" for the
// students who have not answered, and a slot without a name stays a default entry. Each named bar
// has one vote out of total. Give at most six names to keep slot 6 free for the invalid bar; a
// name in slot 7 would be overwritten, and a ninth would run past the vector.
QVector<HDKTAnswerStatistics> Entries(const QStringList& names, int total = 4, const QString& right = QString()) {
    QVector<HDKTAnswerStatistics> out(8);
    for (int i = 0; i < names.size(); ++i) out[i] = Entry(names.at(i), {1}, total, names.at(i) == right);
    out[7] = Entry(QStringLiteral("U"), {0}, total);
    return out;
}

// Asks isHidden and not isVisible, because barCounts never shows its widget, and the children of a
// window that is not shown are all invisible. isHidden tells only which columns the widget itself
// has put away.
QList<int> VisibleColumns(HistogramWidget& h) {
    QList<int> out;
    for (int i = 0; i < 8; ++i) {
        if (!h.Column(i)->isHidden()) out << i;
    }
    return out;
}

// Compares the colour stops only, so a gradient with other start and end points, as for a bar of
// another height, still counts as green.
bool IsGreen(HistogramButton* bar) { return bar->Gradient().stops() == HistogramButton::GreenGradient().stops(); }
}  // namespace

// Each slot builds its own HistogramWidget or HistogramButton and feeds it directly, without a
// controller or a box. What the box would answer is played by calling the setters, and what the
// widget would ask of the box is read from its signals with QSignalSpy.
class TestHistogram : public QObject {
    Q_OBJECT
private slots:
    void barCounts_data();
    void barCounts();
    void optionCountButtons_data();
    void optionCountButtons();
    void barPresses_data();
    void barPresses();
    void reapplyRepeatsTheSelection();
    void voteShowsCountsAndNames();
    void rightAnswerColours();
    void numberAnswerPopup();
    void numberPopupKeepsTyping();
    void barHeights_data();
    void barHeights();
    void emptyBarsAreNotFilled_data();
    void emptyBarsAreNotFilled();
    void barsStandOnTheBaseLine_data();
    void barsStandOnTheBaseLine();
    void statisticsItems();
};

// Columns 0 to 5 are options, 6 is the invalid bar (other numbers for type 4) and 7 the
// uncommitted one. The options stop at six: nine stems give 0 to 5. With all six in use no letter
// is left over to be invalid, so column 6 goes. True/false shows two options whatever its stem
// count, and it and the vote have no column 6.
void TestHistogram::barCounts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stems");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("firstAnswer");
    QTest::newRow("single 1") << 1 << 1 << QList<int>{0, 1, 6, 7} << "A";
    QTest::newRow("single 4") << 1 << 4 << QList<int>{0, 1, 2, 3, 6, 7} << "A";
    QTest::newRow("single 9") << 1 << 9 << QList<int>{0, 1, 2, 3, 4, 5, 7} << "A";
    QTest::newRow("multiple 6") << 2 << 6 << QList<int>{0, 1, 2, 3, 4, 5, 7} << "A";
    QTest::newRow("number 1") << 4 << 1 << QList<int>{0, 6, 7} << "0";
    QTest::newRow("true/false 4") << 3 << 4 << QList<int>{0, 1, 7} << "1";
    QTest::newRow("true/false 1") << 3 << 1 << QList<int>{0, 1, 7} << "1";
    QTest::newRow("vote 3") << 7 << 3 << QList<int>{0, 1, 2, 7} << "1";
}

// The widget is never shown; texts, object names and hidden flags are set by SetQuestionData
// alone. The count label is held against BarCount, so the row with nine stems needs no number of
// its own.
void TestHistogram::barCounts() {
    QFETCH(int, type);
    QFETCH(int, stems);
    QFETCH(QList<int>, columns);
    QFETCH(QString, firstAnswer);
    HistogramWidget h;
    h.SetQuestionData(Question(type, stems));
    QCOMPARE(VisibleColumns(h), columns);
    QCOMPARE(h.AnswerButton(0)->text(), firstAnswer);
    QCOMPARE(h.AnswerCountLabel()->text(), QString::number(h.BarCount()));
    if (type == 3) {
        QCOMPARE(h.AnswerButton(0)->objectName(), QStringLiteral("answer-true-btn"));
        QCOMPARE(h.AnswerButton(1)->objectName(), QStringLiteral("answer-false-btn"));
    }
    // Column 6 has two meanings, told apart by the label's object name: numbers that have no bar
    // of their own for type 4, and invalid answers for the others.
    QCOMPARE(h.InvalidLabel()->objectName(), type == 4 ? QStringLiteral("other-label") : QStringLiteral("invalid-label"));
    QCOMPARE(!h.OptionCountRow()->isHidden(), type == 1 || type == 2);
    QCOMPARE(!h.NumberAnswerRow()->isHidden(), type == 4);
}

// The option count runs from 2 to 6: at 2 only plus can be pressed, at 6 only minus, and between
// them both.
void TestHistogram::optionCountButtons_data() {
    QTest::addColumn<int>("stems");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<bool>("plus");
    QTest::newRow("2") << 2 << false << true;
    QTest::newRow("4") << 4 << true << true;
    QTest::newRow("6") << 6 << true << false;
}

// A press on a stepper only asks for a new count through setAnswerCount. The widget's own count
// stays until the question data is set again.
void TestHistogram::optionCountButtons() {
    QFETCH(int, stems);
    QFETCH(bool, reduce);
    QFETCH(bool, plus);
    HistogramWidget h;
    h.SetQuestionData(Question(1, stems));
    QCOMPARE(h.ReduceButton()->isEnabled(), reduce);
    QCOMPARE(h.PlusButton()->isEnabled(), plus);
    // The theme's one stepper.
    for (QPushButton* b : {h.ReduceButton(), h.PlusButton()})
        QCOMPARE(b->property("role").toString(), QStringLiteral("stepper"));
    QCOMPARE(h.ReduceButton()->text() + h.PlusButton()->text(), QStringLiteral("-+"));
    QSignalSpy count(&h, &HistogramWidget::setAnswerCount);
    // Both requests start from the unchanged count: with 4 stems plus asks for 5, and minus then
    // asks for 3, not 4. A widget that counted along by itself would fail here.
    if (plus) h.PlusButton()->click();
    if (reduce) h.ReduceButton()->click();
    QList<int> asked;
    for (const QList<QVariant>& args : count) asked << args.at(0).toInt();
    QList<int> expected;
    if (plus) expected << stems + 1;
    if (reduce) expected << stems - 1;
    QCOMPARE(asked, expected);
    // The chart waits for the box: the count has not changed.
    QCOMPARE(h.BarCount(), stems);

    // A question that may not be changed here shows no option row and no active answer buttons.
    HistogramWidget follower;
    // Operation is switched off before the question arrives, so SetQuestionData has to respect the
    // flag when it lays out the option row and the answer buttons.
    follower.SetOperateEnable(false);
    follower.SetQuestionData(Question(1, stems));
    QVERIFY(follower.OptionCountRow()->isHidden());
    QVERIFY(!follower.AnswerButton(0)->isEnabled());
}

// presses are the bars clicked in turn and checked the bars still down afterwards. The last three
// columns are the arguments of the last selectHistogram signal: the chosen answers, the invalid
// flag and the uncommitted flag. Type 70 exists only in this table and stands for a type 7 vote
// with several choices.
void TestHistogram::barPresses_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QStringList>("lastList");
    QTest::addColumn<bool>("lastInvalid");
    QTest::addColumn<bool>("lastUncommitted");
    QTest::newRow("single A then C") << 1 << QList<int>{0, 2} << QList<int>{2} << QStringList{"C"} << false << false;
    QTest::newRow("multiple A then C") << 2 << QList<int>{0, 2} << QList<int>{0, 2} << QStringList{"A", "C"} << false
                                       << false;
    QTest::newRow("multiple vote") << 70 << QList<int>{1, 0} << QList<int>{0, 1} << QStringList{"1", "2"} << false << false;
    QTest::newRow("invalid releases options") << 2 << QList<int>{0, 2, 6} << QList<int>{6} << QStringList() << true
                                              << false;
    QTest::newRow("option releases invalid") << 1 << QList<int>{6, 1} << QList<int>{1} << QStringList{"B"} << false
                                             << false;
    QTest::newRow("uncommitted") << 1 << QList<int>{7} << QList<int>{7} << QStringList() << false << true;
    QTest::newRow("uncommitted releases invalid") << 1 << QList<int>{6, 7} << QList<int>{7} << QStringList() << false
                                                  << true;
    QTest::newRow("pressed twice: nothing") << 1 << QList<int>{0, 0} << QList<int>{} << QStringList() << false << false;
    QTest::newRow("uncommitted released") << 1 << QList<int>{7, 7} << QList<int>{} << QStringList() << false << false;
}

// The rows fix which bars exclude each other. Options add up only where several choices are
// allowed, and the invalid and uncommitted bars release whatever else is down, as an option
// releases them. A second press releases the bar itself.
void TestHistogram::barPresses() {
    QFETCH(int, type);
    QFETCH(QList<int>, presses);
    QFETCH(QList<int>, checked);
    QFETCH(QStringList, lastList);
    QFETCH(bool, lastInvalid);
    QFETCH(bool, lastUncommitted);
    HistogramWidget h;
    const bool multiVote = type == 70;
    h.SetQuestionData(Question(multiVote ? 7 : type, 4, multiVote));
    h.SetStatistics(multiVote ? Entries({"1", "2", "3", "4"}) : Entries({"A", "B", "C", "D", "E", "F"}));
    QSignalSpy select(&h, &HistogramWidget::selectHistogram);
    for (int id : presses) h.Bar(id)->click();
    // Each press sends exactly one signal, also when it releases other bars on the way: 0, 2, 6
    // gives three signals and not one for every bar that changes.
    QCOMPARE(select.count(), presses.size());
    QList<int> pressed;
    for (int i = 0; i < 8; ++i) {
        if (h.Bar(i)->isChecked()) pressed << i;
    }
    QCOMPARE(pressed, checked);
    // The answers come in column order and not in the order of the presses: the vote row presses 1
    // and then 0 and still gets "1", "2".
    QCOMPARE(select.last().at(0).toStringList(), lastList);
    QCOMPARE(select.last().at(1).toBool(), lastInvalid);
    QCOMPARE(select.last().at(2).toBool(), lastUncommitted);
}

// ReapplySelection sends the current selection again through the same signal as a press, so one
// click and one repeat make two signals with equal contents. A listener whose list was rebuilt can
// be filled again this way.
void TestHistogram::reapplyRepeatsTheSelection() {
    HistogramWidget h;
    h.SetQuestionData(Question(1, 4));
    h.SetStatistics(Entries({"A", "B", "C", "D"}));
    QSignalSpy select(&h, &HistogramWidget::selectHistogram);
    h.ReapplySelection();
    QCOMPARE(select.count(), 0);  // nothing pressed: nothing to repeat
    h.Bar(1)->click();
    h.ReapplySelection();
    QCOMPARE(select.count(), 2);
    QCOMPARE(select.last().at(0).toStringList(), QStringList{"B"});
}

// A vote has no right answer to choose, so all its answer buttons are off, the hidden ones too.
// Its options are numbered from 1 until statistics arrive, and after that they carry the names of
// the entries.
void TestHistogram::voteShowsCountsAndNames() {
    HistogramWidget h;
    h.SetQuestionData(Question(7, 3));
    for (int i = 0; i < 6; ++i) {
        QVERIFY(!h.AnswerButton(i)->isEnabled());
        QCOMPARE(h.AnswerButton(i)->text(), QString::number(i + 1));
    }
    for (int i = 0; i < 8; ++i) QVERIFY(h.Bar(i)->ShowCount());
    h.resize(800, 300);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    h.SetStatistics(Entries({"A", "B", "C"}));
    QCOMPARE(h.AnswerButton(0)->text(), QStringLiteral("A"));
    // The name is kept in the Answer property as well as in the text, and both have to follow the
    // statistics.
    QCOMPARE(h.AnswerButton(2)->property("Answer").toString(), QStringLiteral("C"));

    HistogramWidget single;
    single.SetQuestionData(Question(1, 4));
    QVERIFY(!single.Bar(0)->ShowCount());
}

// Green marks the right bars once a right answer is set, and the invalid bar loses it like any
// wrong option. With no right answer set there is nothing to tell apart, and all eight bars are
// green. Buttons and colours change at the click, without waiting for an answer from outside.
void TestHistogram::rightAnswerColours() {
    HistogramWidget h;
    h.SetQuestionData(Question(1, 4));
    h.SetStatistics(Entries({"A", "B", "C", "D"}, 4, "B"));
    QVERIFY(h.AnswerButton(1)->isChecked());
    QVERIFY(IsGreen(h.Bar(1)));
    QVERIFY(!IsGreen(h.Bar(0)));
    QVERIFY(!IsGreen(h.Bar(6)));

    QSignalSpy right(&h, &HistogramWidget::selectRightAnswer);
    h.AnswerButton(2)->click();  // single choice: C replaces B
    QCOMPARE(right.last().at(0).toStringList(), QStringList{"C"});
    QVERIFY(!h.AnswerButton(1)->isChecked());
    QVERIFY(IsGreen(h.Bar(2)) && !IsGreen(h.Bar(1)));
    h.AnswerButton(2)->click();  // the only right answer unchecked: cleared, all green
    QCOMPARE(right.last().at(0).toStringList(), QStringList());
    for (int i = 0; i < 8; ++i) QVERIFY(IsGreen(h.Bar(i)));

    HistogramWidget multiple;
    multiple.SetQuestionData(Question(2, 4));
    multiple.SetStatistics(Entries({"A", "B", "C", "D"}));
    QSignalSpy rights(&multiple, &HistogramWidget::selectRightAnswer);
    // C is clicked before A, yet the signal lists A, C: the right answers are gathered in option
    // order.
    multiple.AnswerButton(2)->click();
    multiple.AnswerButton(0)->click();
    QCOMPARE(rights.last().at(0).toStringList(), (QStringList{"A", "C"}));
}

// The number path differs from the answer buttons: confirming in the popup only sends
// setMathAnswer, and the field keeps the old number until SetMathAnswer brings the new one. The
// popup opens with the current answer, here 12.5.
void TestHistogram::numberAnswerPopup() {
    HistogramWidget h;
    h.SetQuestionData(Question(4, 4));
    h.resize(800, 320);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    h.SetMathAnswer(QStringLiteral("12.5"));
    QCOMPARE(h.AnswerCorrectButton()->text(), QStringLiteral("12.5"));
    QSignalSpy math(&h, &HistogramWidget::setMathAnswer);
    h.AnswerCorrectButton()->click();
    QVERIFY(h.NumberPopup());
    QTRY_VERIFY(h.NumberPopup()->isVisible());
    QCOMPARE(h.NumberPopup()->Text(), QStringLiteral("12.5"));
    h.NumberPopup()->SetText(QStringLiteral("7"));
    h.NumberPopup()->ConfirmButton()->click();
    QCOMPARE(math.count(), 1);
    QCOMPARE(math.first().at(0).toString(), QStringLiteral("7"));
    // Only the box's answer changes what the button shows.
    QCOMPARE(h.MathAnswer(), QStringLiteral("12.5"));
}

// A second click on the right-answer field while its popup is open closes the popup and opens
// no second one; what was typed and not yet sent is there when it opens again.
void TestHistogram::numberPopupKeepsTyping() {
    HistogramWidget h;
    h.SetQuestionData(Question(4, 4));
    h.resize(800, 320);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    QPushButton* field = h.AnswerCorrectButton();
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QVERIFY(h.NumberPopup());
    QTRY_VERIFY(h.NumberPopup()->isVisible());
    // The input has to take the focus by itself when the popup opens. keyClicks delivers the keys
    // straight to the input, so the typing below would pass even without focus.
    QTRY_VERIFY(h.NumberPopup()->Input()->hasFocus());
    QTest::keyClicks(h.NumberPopup()->Input(), QStringLiteral("42"));
    QCOMPARE(h.NumberPopup()->Text(), QStringLiteral("42"));

    // Through the window, as the platform delivers it: the open popup takes the press first.
    const QPoint onField = field->mapTo(&h, field->rect().center());
    // A click sent to the field itself would go past the popup. Sent to the window handle it takes
    // the normal route, on which an open popup sees the press before the widget under it.
    QTest::mouseClick(h.windowHandle(), Qt::LeftButton, Qt::NoModifier, onField);
    QTRY_VERIFY(!h.NumberPopup()->isVisible());
    // Runs what the click may have queued, so that a delayed second opening would show up in the
    // next check.
    QCoreApplication::processEvents();
    QVERIFY2(!h.NumberPopup()->isVisible(), "the click that closed the popup opened it again");
    // The platforms that replay a closing press on the widget under it (X11) are told not to.
    QVERIFY(h.NumberPopup()->testAttribute(Qt::WA_NoMouseReplay));
    QCOMPARE(h.findChildren<NumberInputPopupWidget*>().size(), 1);
    QCOMPARE(h.NumberPopup()->Text(), QStringLiteral("42"));

    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QTRY_VERIFY(h.NumberPopup()->isVisible());
    QCOMPARE(h.NumberPopup()->Text(), QStringLiteral("42"));
    // The box's own answer replaces the draft.
    h.NumberPopup()->Dismiss();
    h.SetMathAnswer(QStringLiteral("7"));
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QTRY_VERIFY(h.NumberPopup()->isVisible());
    QCOMPARE(h.NumberPopup()->Text(), QStringLiteral("7"));
}

// A bar is the height of an empty one plus its share of 141. With several records the empty height
// is 5 and the width 67: 4 of 4 gives 141 + 5 = 146. A total of 0 must not be divided by and
// leaves the bare 11 or 5.
void TestHistogram::barHeights_data() {
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::newRow("one record, no answers") << QList<int>{0} << 0 << 11 << 40;
    QTest::newRow("several records, no answers") << QList<int>{0, 0} << 0 << 5 << 67;
    // 178 - 37 = 141 pixels for all students; 2 of 4 is 70, plus the 11 of an empty bar.
    QTest::newRow("one record, half") << QList<int>{2} << 4 << 81 << 40;
    QTest::newRow("several records, all") << QList<int>{4, 1} << 4 << 146 << 67;
}

void TestHistogram::barHeights() {
    QFETCH(QList<int>, counts);
    QFETCH(int, total);
    QFETCH(int, height);
    QFETCH(int, width);
    HistogramButton bar(nullptr);
    bar.SetStatistics(Entry(QStringLiteral("A"), counts, total));
    QCOMPARE(bar.maximum(), total);
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.width(), width);
    QCOMPARE(bar.BarRect().height(), height);
}

// A bar that nobody chose is no bar: nothing is filled, whatever room its percent keeps.
void TestHistogram::emptyBarsAreNotFilled_data() {
    // The latest record alone decides whether a bar is filled: {0, 3} stays empty although three
    // chose it before the redo, and {3, 0} is filled.
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("filled");
    QTest::newRow("no answers yet") << QList<int>{0} << 0 << false;
    QTest::newRow("0 %") << QList<int>{0} << 4 << false;
    QTest::newRow("half") << QList<int>{2} << 4 << true;
    QTest::newRow("0 % now, some before") << QList<int>{0, 3} << 4 << false;
    QTest::newRow("some now, 0 % before") << QList<int>{3, 0} << 4 << true;
}

void TestHistogram::emptyBarsAreNotFilled() {
    QFETCH(QList<int>, counts);
    QFETCH(int, total);
    QFETCH(bool, filled);
    // Being pressed must not fill an empty bar, so each row runs with the bar both released and
    // checked.
    for (bool checked : {false, true}) {
        HistogramButton bar(nullptr);
        bar.SetStatistics(Entry(QStringLiteral("A"), counts, total));
        bar.setChecked(checked);
        QCOMPARE(!bar.FilledRect().isEmpty(), filled);
        // The filled part lies within the bar's room, with one pixel of leeway at the lower edge.
        if (filled) QVERIFY(bar.BarRect().adjusted(0, 0, 0, 1).contains(bar.FilledRect()));
    }
}

// The rows take both extremes: no answers, where a bar has only its empty height, and every
// student, where it is tallest and could pass the top of the area. Type 4 is there because its
// column 6 has another label.
void TestHistogram::barsStandOnTheBaseLine_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("total");
    QTest::newRow("single, no answers") << 1 << QList<int>{0} << 0;
    QTest::newRow("single, every student") << 1 << QList<int>{12} << 12;
    QTest::newRow("number, every student") << 4 << QList<int>{12} << 12;
    QTest::newRow("several records") << 1 << QList<int>{12, 3} << 12;
}

// The option bars and the invalid and uncommitted bars (labels under them, not buttons) all end on
// the base line and never reach above the bar area.
void TestHistogram::barsStandOnTheBaseLine() {
    QFETCH(int, type);
    QFETCH(QList<int>, counts);
    QFETCH(int, total);
    HistogramWidget h;
    h.SetQuestionData(Question(type, 4));
    QVector<HDKTAnswerStatistics> entries(8);
    // All eight entries get the same counts, so the invalid and uncommitted bars are as tall as
    // the options and have to meet the same limits.
    for (int i = 0; i < 8; ++i) entries[i] = Entry(QString::number(i), counts, total);
    h.SetStatistics(entries);
    h.resize(860, 500);
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    auto* area = h.findChild<HistogramContainer*>();
    QVERIFY(area);
    const QList<int> columns = VisibleColumns(h);
    QVERIFY(columns.contains(6) && columns.contains(7));
    for (int i : columns) {
        HistogramButton* bar = h.Bar(i);
        const QRect painted = bar->BarRect();
        // The bars sit in different parents, so their edges are mapped into the shared container
        // before they are compared. The bottom of a QRect is its last row of pixels, which is why
        // it must lie above kBaseLineY, by at most three pixels.
        const int top = bar->mapTo(area, painted.topLeft()).y();
        const int bottom = bar->mapTo(area, painted.bottomLeft()).y();
        QVERIFY2(bottom < HistogramContainer::kBaseLineY, qPrintable(QStringLiteral("bar %1 ends at %2").arg(i).arg(bottom)));
        QVERIFY2(bottom >= HistogramContainer::kBaseLineY - 3, qPrintable(QStringLiteral("bar %1 floats at %2").arg(i).arg(bottom)));
        QVERIFY(top >= 0);
    }
}

// Checks the counting type without any widget: each item keeps the total in force when it was set,
// an index past the size given to Init is ignored, and the percent is rounded. A default item
// shows 0% and does not divide by its total.
void TestHistogram::statisticsItems() {
    HDKTAnswerStatistics s;
    s.Init(2, 7);
    s.SetItemCount(0, 3);
    s.Init(2, 5);  // the earlier record counts out of its own total
    s.SetItemCount(1, 5);
    s.SetItemCount(2, 9);  // no such item
    const QList<HDKTAnswerStatisticsItem> items = s.GetStatisticsList();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).GetCount(), 3);
    QCOMPARE(items.at(0).GetTotal(), 7);
    QCOMPARE(items.at(0).GetPercent(), QStringLiteral("43%"));  // 42.9, to the nearest
    QCOMPARE(items.at(1).GetTotal(), 5);
    QCOMPARE(items.at(1).GetPercent(), QStringLiteral("100%"));
    QCOMPARE(HDKTAnswerStatisticsItem().GetPercent(), QStringLiteral("0%"));
    // Halves go up; eleven of twelve is 92, not 91.
    const QList<QPair<QPair<int, int>, QString>> cases{{{1, 8}, "13%"}, {{11, 12}, "92%"}, {{1, 200}, "1%"}, {{1, 201}, "0%"}};
    // 1 of 8 is 12.5 and shows 13%, 11 of 12 is 91.7 and shows 92%, and 1 of 200 is exactly 0.5
    // and shows 1%. 1 of 201 falls just short of a half and shows 0%.
    for (const auto& c : cases) {
        HDKTAnswerStatisticsItem item;
        item.SetCount(c.first.first);
        item.SetTotal(c.first.second);
        QCOMPARE(item.GetPercent(), c.second);
    }
}

// Makes the QApplication that the widgets need and runs the slots. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestHistogram)
#include "tst_histogram.moc"

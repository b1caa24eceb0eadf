/*
 * Checks the password dialog by itself in its three modes: 0 sets a password, 1 changes it, 2
 * checks it. The tests open a fresh dialog through Open, fill its inputs by tag through Type, and
 * read back the Ok button, the inputs or the signals sent. A test with a _data twin runs once for
 * each row of that table. The dialog sits in one member that Open replaces and cleanup empties, so
 * a row starts without texts or errors from the row before.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "SettingsFixture.h"
#include "KRInput.h"
#include "PasswordWidget.h"

using settings_test::Text;

// The administrator password dialog on its own: its inputs by mode, the Ok rule, the lengths,
// the local checks of Ok, and the room made for the box's error and tip.
class TestPasswordWidget : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PasswordWidget> m_w;

    // Must run before the other helpers, which use m_w unchecked. The call to open() does not
    // block, so the wait is what makes sure the window is on screen before keys and clicks are
    // sent. A failed QVERIFY leaves only this helper, not the calling test.
    void Open(int mode) {
        m_w = std::make_unique<PasswordWidget>(mode);
        m_w->open();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    QPushButton* Ok() const { return m_w->button(QMessageBox::Ok); }
    // A tag the mode has no input for is skipped, so a test can pass texts for all tags in any
    // mode: in mode 2 a new password is simply dropped. setText emits textChanged but not
    // textEdited, so the Ok rule has to react to the former.
    void Type(int tag, const QString& text) {
        if (KRInput* input = m_w->InputWithTag(tag)) input->lineEdit()->setText(text);
    }
    // Keeps the order of Inputs(), so comparing the result checks the order on screen as well as
    // which inputs exist.
    QList<int> Tags() const {
        QList<int> tags;
        for (KRInput* input : m_w->Inputs()) tags << input->userData().toInt();
        return tags;
    }

private slots:
    void initTestCase() {
        shell::PrepareEnvironment(QStringLiteral("tst_password_widget"), 0);
    }
    // Qt Test calls this after each data row, also after a failed one.
    void cleanup() { m_w.reset(); }

    void inputsOfEachMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("tags");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("placeholders");
        QTest::newRow("set") << 0 << Text(320) << QList<int>{1, 2, 3} << QStringList{Text(34), Text(37), Text(315)}
                             << QStringList{Text(35), Text(38), Text(316)};
        QTest::newRow("change") << 1 << Text(321) << QList<int>{0, 1, 2, 3}
                                << QStringList{Text(40), Text(43), Text(37), Text(315)}
                                << QStringList{Text(41), Text(44), Text(38), Text(316)};
        // Texts 34 and 35 label tag 0 here but tag 1 in set mode, so the labels depend on the mode
        // and not on the tag alone.
        QTest::newRow("check") << 2 << Text(318) << QList<int>{0} << QStringList{Text(34)} << QStringList{Text(35)};
    }
    void inputsOfEachMode() {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QList<int>, tags);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, placeholders);
        Open(mode);
        QCOMPARE(m_w->title(), title);
        QCOMPARE(Tags(), tags);
        for (int i = 0; i < tags.size(); ++i) {
            KRInput* input = m_w->InputWithTag(tags.at(i));
            QCOMPARE(input->title(), titles.at(i));
            QCOMPARE(input->lineEdit()->placeholderText(), placeholders.at(i));
            QCOMPARE(input->lineEdit()->echoMode(), tags.at(i) == 3 ? QLineEdit::Normal : QLineEdit::Password);
        }
        // focusWidget() gives the child that last asked for focus, whether or not the window is
        // active, so this holds without a window manager.
        QCOMPARE(m_w->focusWidget(), m_w->Inputs().first()->lineEdit());
        QVERIFY(m_w->findChild<QFrame*>(QStringLiteral("content")));
        QVERIFY(!Ok()->isEnabled());
        // Tag 1 is absent in check mode and tag 4 in the other two. The null returned for them is
        // what Type relies on.
        QVERIFY(!m_w->InputWithTag(mode == 2 ? 1 : 4));
    }

    void okFollowsTheInputs_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("check: a character") << 2 << " a " << "" << "" << true;
        QTest::newRow("check: spaces only") << 2 << "   " << "" << "" << false;
        QTest::newRow("change: all typed") << 1 << "old" << "new" << "new" << true;
        QTest::newRow("change: current of spaces") << 1 << "  " << "new" << "new" << false;
        QTest::newRow("change: new of spaces") << 1 << "old" << "  " << "x" << false;
        QTest::newRow("change: no confirmation") << 1 << "old" << "new" << "" << false;
        // The confirmation counts as typed even when it is one space, while the current and new
        // passwords need something besides spaces. A mismatch is left for the click on Ok to find.
        QTest::newRow("change: confirmation of a space") << 1 << "old" << "new" << " " << true;
        QTest::newRow("set: confirmation of a space") << 0 << "" << "new" << " " << true;
        QTest::newRow("set: new of spaces") << 0 << "" << "   " << "x" << false;
    }
    void okFollowsTheInputs() {
        QFETCH(int, mode);
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(bool, enabled);
        Open(mode);
        Type(PasswordWidget::kCurrentTag, current);
        Type(PasswordWidget::kNewTag, fresh);
        Type(PasswordWidget::kConfirmTag, confirmation);
        QCOMPARE(Ok()->isEnabled(), enabled);
    }

    void lengthLimits_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("new password") << 1 << 1 << 17 << 16;
        QTest::newRow("confirmation") << 0 << 2 << 17 << 16;
        // All 40 characters stay: the limit of 16 holds for a new password and its confirmation,
        // not for the one already in use.
        QTest::newRow("current password") << 1 << 0 << 40 << 40;
        QTest::newRow("tip") << 1 << 3 << 101 << 100;
    }
    void lengthLimits() {
        QFETCH(int, mode);
        QFETCH(int, tag);
        QFETCH(int, typed);
        QFETCH(int, kept);
        Open(mode);
        QLineEdit* edit = m_w->InputWithTag(tag)->lineEdit();
        edit->setFocus();
        // Sends the characters one by one as key events, so the limit acts as it does for a user:
        // of 17 typed, the last is dropped.
        QTest::keyClicks(edit, QString(typed, QLatin1Char('a')));
        QCOMPARE(edit->text().size(), kept);
    }

    void okChecksLocally_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("error");  // empty: onApply
        // The tip is filled here so that only the differing case can cause the error; the rows
        // without a tip have equal passwords for the same reason.
        QTest::newRow("set: letter case differs") << 0 << "Abc" << "abc" << "tip" << Text(323);
        QTest::newRow("change: letter case differs") << 1 << "Abc" << "abc" << "tip" << Text(323);
        QTest::newRow("set: no tip") << 0 << "abc" << "abc" << "" << Text(322);
        QTest::newRow("change: tip of spaces") << 1 << "abc" << "abc" << "   " << Text(322);
        QTest::newRow("set: good") << 0 << "abc" << "abc" << "tip" << "";
        QTest::newRow("change: good") << 1 << "abc" << "abc" << "tip" << "";
        QTest::newRow("check: good") << 2 << "" << "" << "" << "";
    }
    void okChecksLocally() {
        QFETCH(int, mode);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QString, tip);
        QFETCH(QString, error);
        Open(mode);
        Type(PasswordWidget::kCurrentTag, QStringLiteral("old"));
        Type(PasswordWidget::kNewTag, fresh);
        Type(PasswordWidget::kConfirmTag, confirmation);
        Type(PasswordWidget::kTipTag, tip);
        // What the box said about an earlier try goes with a good entry.
        m_w->SetError(QStringLiteral("earlier error"));
        m_w->SetTip(QStringLiteral("earlier tip"));
        // The spies start after the inputs are filled, so they count only what the click causes.
        QSignalSpy applied(m_w.get(), &PasswordWidget::onApply);
        QSignalSpy accepted(m_w.get(), &KRMessageBox::accepted);
        QVERIFY(Ok()->isEnabled());
        QTest::mouseClick(Ok(), Qt::LeftButton);
        // Error and tip belong to the last input, which is the tip input in modes 0 and 1 and the
        // current password in mode 2.
        KRInput* last = m_w->Inputs().last();
        QCOMPARE(applied.count(), error.isEmpty() ? 1 : 0);
        QCOMPARE(last->error(), error.isEmpty() ? QString() : error);
        if (error.isEmpty()) QCOMPARE(last->tip(), QString());
        // Ok only reports through onApply. The dialog neither accepts nor closes by itself, since
        // the box may still refuse the password.
        QCOMPARE(accepted.count(), 0);
        QVERIFY(m_w->isVisible());
    }

    void textsOfTheInputs() {
        Open(1);
        Type(PasswordWidget::kCurrentTag, QStringLiteral(" old "));
        Type(PasswordWidget::kNewTag, QStringLiteral(" new "));
        Type(PasswordWidget::kTipTag, QStringLiteral(" a tip "));
        QCOMPARE(m_w->FirstInputText(), QStringLiteral("old"));
        QCOMPARE(m_w->SecondInputText(), QStringLiteral("new"));
        QCOMPARE(m_w->FourthInputText(), QStringLiteral("a tip"));
        // Check mode has only the current password, so the accessors for the second and fourth
        // inputs must give an empty string instead of failing.
        Open(2);
        Type(PasswordWidget::kCurrentTag, QStringLiteral("x"));
        QCOMPARE(m_w->SecondInputText(), QString());
        QCOMPARE(m_w->FourthInputText(), QString());
        m_w->SetError(QStringLiteral("e"));
        m_w->SetTip(QStringLiteral("t"));
        QCOMPARE(m_w->Inputs().last()->error(), QStringLiteral("e"));
        QCOMPARE(m_w->Inputs().last()->tip(), QStringLiteral("t"));
    }

    // Each try and each refusal shows the dialog again: the room for the error and tip lines is
    // made once, so that repeated refusals do not stretch it.
    void refusalsDoNotStretchTheDialog() {
        Open(2);
        const int opened = m_w->height();
        QList<int> heights;
        for (int i = 0; i < 3; ++i) {
            Type(PasswordWidget::kCurrentTag, QStringLiteral("wrong%1").arg(i));
            // A new spy in each pass keeps the expected count at 1 instead of growing with the
            // tries.
            QSignalSpy applied(m_w.get(), &PasswordWidget::onApply);
            QTest::mouseClick(Ok(), Qt::LeftButton);
            QCOMPARE(applied.count(), 1);
            m_w->SetError(Text(324));
            m_w->SetTip(Text(317));
            // The dialog grows later, from the event loop; a height read before that could still
            // be the old one.
            QTRY_VERIFY(!m_w->GrowPending());
            QVERIFY(m_w->isVisible());
            heights << m_w->height();
        }
        // Without this check, three equal heights could also mean that the dialog never made room
        // at all.
        QVERIFY2(heights.first() > opened, qPrintable(QStringLiteral("%1 %2").arg(opened).arg(heights.first())));
        QCOMPARE(heights, (QList<int>{heights.first(), heights.first(), heights.first()}));
    }
};

// Writes main() with an application object. The .moc is included below it because the Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(TestPasswordWidget)
#include "tst_password_widget.moc"

/*
 * Drives the password dialog through its widgets and checks captions, the Apply button's state,
 * the error texts and the emitted signals. Each test, and each data row, gets a newly opened
 * dialog that is destroyed afterwards, so no entry or error carries over. Tests fill the two
 * inputs, click a button, then read the confirmation input's error and the signal spies.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "ShellFixture.h"
#include "KRInput.h"
#include "UserModifyPwdWidget.h"

namespace {
// Text(1282) gives "#1282": captions are compared by string id, so the tests don't depend on any
// wording.
QString Text(int id) { return QStringLiteral("#%1").arg(id); }
}  // namespace

class TestPasswordDialog : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<UserModifyPwdWidget> m_w;

    KRInput* Password() { return m_w->Input(UserModifyPwdWidget::kNewPassword); }
    KRInput* Confirmation() { return m_w->Input(UserModifyPwdWidget::kConfirmation); }
    // setText() emits textChanged but not textEdited, so a dialog listening only for the latter
    // would miss these entries.
    void Type(const QString& password, const QString& confirmation) {
        Password()->lineEdit()->setText(password);
        Confirmation()->lineEdit()->setText(confirmation);
    }

private slots:
    void initTestCase() { shell::PrepareEnvironment(QStringLiteral("tst_password_dialog"), 0); }
    void init() {
        m_w = std::make_unique<UserModifyPwdWidget>();
        // open() returns at once, where exec() would hold the test in the dialog's own event loop.
        m_w->open();
    }
    void cleanup() { m_w.reset(); }

    void builtAsAsked() {
        QCOMPARE(m_w->title(), Text(1278));
        QCOMPARE(Password()->lineEdit()->placeholderText(), Text(35));
        QCOMPARE(Confirmation()->lineEdit()->placeholderText(), Text(38));
        QCOMPARE(Password()->lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(!m_w->ApplyButton()->isEnabled());
        QCOMPARE(m_w->ApplyButton()->text(), Text(2));
        QCOMPARE(m_w->SkipButton()->text(), Text(1279));
        // Looked up by object name, as is the tip label, so renaming either child breaks this
        // test.
        QVERIFY(m_w->findChild<QFrame*>("content"));
        QCOMPARE(m_w->findChild<QLabel*>("tip-label")->text(), Text(1283));
    }

    void applyChecks_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("error");  // empty: accepted
        QTest::newRow("letters and digits") << "abcd1234" << "abcd1234" << "";
        QTest::newRow("sixteen") << "abcdefgh12345678" << "abcdefgh12345678" << "";
        QTest::newRow("digits only") << "12345678" << "12345678" << Text(1282);
        QTest::newRow("letters only") << "abcdefgh" << "abcdefgh" << Text(1282);
        QTest::newRow("seven") << "abc1234" << "abc1234" << Text(1282);
        QTest::newRow("seventeen") << "abcdefgh123456789" << "abcdefgh123456789" << Text(1282);
        QTest::newRow("underscore") << "abcd_123" << "abcd_123" << Text(1282);
        QTest::newRow("space") << "abcd 1234" << "abcd 1234" << Text(1282);
        // Seven ASCII characters and the accented one make eight, so the length is allowed and
        // only the accented letter can cause the refusal.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("abcd123\u00e9") << QString::fromUtf8("abcd123\u00e9")
                                          << Text(1282);
        QTest::newRow("case differs") << "Abcd1234" << "abcd1234" << Text(323);
        // Equal entries, yet refused: the spaces count as characters here, although PasswordText()
        // trims them.
        QTest::newRow("surrounding spaces") << " abcd1234 " << " abcd1234 " << Text(1282);
        QTest::newRow("confirmation of spaces") << "abcd1234" << "   " << Text(323);
        // The password breaks the character rule as well, but the mismatch is the error shown, so
        // the comparison comes first.
        QTest::newRow("both of spaces after a word") << "abcd1234  " << "abcd1234" << Text(323);
    }
    void applyChecks() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, error);
        QSignalSpy applied(m_w.get(), &UserModifyPwdWidget::onApply);
        // An accepted row expects no error, so this one must be gone by the end; without it the
        // row couldn't show that old errors are cleared.
        Confirmation()->setError("stale");
        Type(password, confirmation);
        // Enabled for refused rows too: the entries are judged on the click.
        QVERIFY(m_w->ApplyButton()->isEnabled());
        QTest::mouseClick(m_w->ApplyButton(), Qt::LeftButton);
        QCOMPARE(Confirmation()->error(), error);
        QCOMPARE(applied.size(), error.isEmpty() ? 1 : 0);
        QVERIFY(m_w->isVisible());
    }

    void applyButtonFollowsTheEntries_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("password of spaces") << "    " << "abcd1234" << false;
        QTest::newRow("no confirmation") << "abcd1234" << "" << false;
        // Spaces are enough for the confirmation but not for the password, as the second row
        // shows.
        QTest::newRow("confirmation of spaces") << "abcd1234" << "  " << true;
        QTest::newRow("both") << "abcd1234" << "x" << true;
    }
    void applyButtonFollowsTheEntries() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, enabled);
        Type(password, confirmation);
        QCOMPARE(m_w->ApplyButton()->isEnabled(), enabled);
    }

    void passwordTextIsTrimmed() {
        Type("  abcd1234 ", "  abcd1234 ");
        QCOMPARE(m_w->PasswordText(), QString("abcd1234"));
    }

    void skipStaysOpen() {
        QSignalSpy skipped(m_w.get(), &UserModifyPwdWidget::onSkip);
        QSignalSpy closed(m_w.get(), &KRMessageBox::finished);
        QTest::mouseClick(m_w->SkipButton(), Qt::LeftButton);
        QCOMPARE(skipped.size(), 1);
        QVERIFY(closed.isEmpty());
        QVERIFY(m_w->isVisible());
    }
};

QTEST_MAIN(TestPasswordDialog)
#include "tst_password_dialog.moc"

// The discovery window: what it lists from the box's answer, the role question, the credentials
// box and the add request with its answers, against an in-process simulated box.
#include <QApplication>
#include <QListView>
#include <QMovie>
#include <QStandardItemModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "CapturedLog.h"
#include "../settings_pages/SettingsFixture.h"
#include "BaseValidator.h"
#include "BoxCameraList.h"
#include "CameraAuthWidget.h"
#include "CameraDiscoveredDelegate.h"
#include "CameraDiscoveredWidget.h"
#include "CameraDiscoveredWidgetController.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "TestNet.h"

using settings_test::Text;
using settings_test::ToastText;

namespace {
constexpr int kWait = 10000;
constexpr int kBox = 94;
// Qt::UserRole is 256, so this is role 257, which the rows are read by below.
constexpr int kRecordRole = Qt::UserRole + 1;
const char kSecret[] = "s3cret pass";  // spaces kept: a password is sent as typed
// Installed once for the whole run, so it gathers what earlier tests logged as well; a test that
// searches it has to clear it first.
CapturedLog g_log;

// A network camera: source type 0, with an address. Category 0 stands for a camera in no category
// yet, and property is the role it holds: 1 main, 2 second, 4 casting.
QJsonObject Net(const QString& uuid, int category = 0, int property = 1) {
    return CameraItemJson(uuid, QStringLiteral("Net %1").arg(uuid), 0, category, property,
                          testnet::Address(9));
}
// A capture input: the tests pass source type 1 or 2, or 7 for a type the window does not know. It
// gets no address, unlike a network camera.
QJsonObject Input(const QString& uuid, int source, int category = 0, int property = 1) {
    return CameraItemJson(uuid, QStringLiteral("Input %1").arg(uuid), source, category, property);
}
}  // namespace

// Each test goes the same way: Discover sets the box's answer and makes the window ask for it,
// Click picks a row, and the test then compares the window with the requests the box logged. One
// box serves the whole run, while the controller and its window last for one test or data row, so
// whatever a test changes in the box has to be undone in cleanup.
class TestCameraDiscovery : public QObject {
    Q_OBJECT
private:
    settings_test::Box m_box;
    // Guarded because cleanup deletes the controller: the pointer then turns null by itself, which
    // is how Discover knows to make a new one.
    QPointer<CameraDiscoveredWidgetController> m_ctrl;

    BoxSimulator* Box() { return m_box.box.get(); }
    CameraDiscoveredWidget* Window() { return m_ctrl->Window(); }

    // A discovery of this category and mode whose first answer has arrived.
    CameraDiscoveredWidgetController* Discover(const QJsonArray& found, int category = 1, int mode = 1) {
        // The answer has to be in place before the window asks, or the search would bring back the
        // previous one.
        SetDiscoveredCameras(Box(), found);
        // Made only at a test's first call. Later calls in the same test search again in the same
        // window, and their category and mode have no effect.
        if (!m_ctrl) m_ctrl = new CameraDiscoveredWidgetController(category, mode);
        // Counted before the search starts, so that the wait below is for this request and not for
        // an earlier one.
        const int asked = m_box.Logged("CameraDiscoveredDevices").size();
        m_ctrl->StartDiscover();
        // On failure the QTRY macros return without a value, which a function returning a pointer
        // cannot do; the lambda gives them a void function to leave. A timeout therefore marks the
        // test failed, but Discover still runs on to its end.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDiscoveredDevices").size(), asked + 1, kWait); }();
        // The count above shows only that the request reached the box; the round trip leaves time
        // for the answer to come back before rows are read.
        m_box.RoundTrip();
        return m_ctrl;
    }
    // Role 257 of every row: a heading's text or a camera's uuid.
    QStringList Rows() {
        QStringList out;
        QStandardItemModel* model = m_ctrl->Model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QVariant v = model->index(row, 0).data(kRecordRole);
            // A heading keeps a plain string in this role and a camera row a CameraItem, so the
            // type of the value tells the two apart.
            out.append(v.type() == QVariant::String ? v.toString() : v.value<CameraItem>().GetUuid());
        }
        return out;
    }
    // Gives the first match when a uuid is listed twice, and -1 when it is missing, which Click
    // would turn into an invalid index.
    int RowOf(const QString& uuid) { return Rows().indexOf(uuid); }
    // Calls the window's slot directly, so neither a shown window nor a mouse position is needed.
    void Click(int row) { Window()->OnListViewClicked(m_ctrl->Model()->index(row, 0)); }
    // Null when the click led to something else, such as the role question, so callers check the
    // result before using it.
    CameraAuthWidget* OpenAuth(const QString& uuid) {
        Click(RowOf(uuid));
        return Window()->AuthWidget();
    }
    // Real key presses, so the field's validator takes part; they add to the text already there,
    // so clear a field first to replace it.
    void Type(KRInput* input, const QString& text) {
        input->lineEdit()->setFocus();
        QTest::keyClicks(input->lineEdit(), text);
        QCoreApplication::processEvents();  // the button state follows queued
    }
    // Fills the credentials box and presses Ok; waits for the add request on the box.
    void Apply(CameraAuthWidget* auth, const QString& account = QStringLiteral("  admin "),
               const QString& password = QString::fromLatin1(kSecret)) {
        Type(auth->AccountInput(), account);
        Type(auth->PasswordInput(), password);
        QVERIFY(auth->AcceptEnabled());
        // Taken before the click, so that exactly one new request is waited for even when the box
        // has logged others.
        const int sent = m_box.Logged("CameraDeviceSet").size();
        auth->button(QMessageBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDeviceSet").size(), sent + 1, kWait);
        // Lets the box's answer arrive, so that callers can compare its effects straight after
        // Apply.
        m_box.RoundTrip();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(kBox));
        CapturedLog::Install(&g_log);
    }
    void cleanupTestCase() {
        delete m_ctrl.data();
        m_box.box.reset();
        CapturedLog::Uninstall();
    }
    // Runs after each test and each data row. Refusals and stored cameras live in the shared box,
    // so without this a refused add or a stored camera would carry over and upset the next row's
    // counts.
    void cleanup() {
        delete m_ctrl.data();
        Box()->ClearRefusals();
        Box()->SetState("camerastored", QJsonObject(), false);
        m_box.Settle();
    }

    void searchingPage_data() {
        QTest::addColumn<QJsonArray>("found");
        QTest::addColumn<int>("category");
        QTest::newRow("nothing found") << QJsonArray() << 1;
        // The same inputs are listed under a heading in category 1; in category 2 they are left
        // out, so nothing remains to show.
        QTest::newRow("inputs only, tracking") << QJsonArray{Input("h", 1), Input("u", 2)} << 2;
        // The camera's category equals the window's own, 1, so it counts as already added and is
        // left out.
        QTest::newRow("all in this category") << QJsonArray{Net("n", 1)} << 1;
    }
    // Nothing to list: the searching page with its animation running.
    void searchingPage() {
        QFETCH(QJsonArray, found);
        QFETCH(int, category);
        Discover(found, category);
        QCOMPARE(Window()->Container()->CurrentWidget(), Window()->EmptyPage());
        QCOMPARE(Window()->Movie()->state(), QMovie::Running);
        QCOMPARE(m_ctrl->Model()->rowCount(), 0);
        // A later answer with a camera shows the list and stops the animation.
        Discover({Net("n2")}, category);
        QCOMPARE(Window()->Container()->CurrentWidget(), Window()->ListPage());
        QCOMPARE(Window()->Movie()->state(), QMovie::NotRunning);
    }

    // A box that refuses the search says why; the list stays as it was.
    void refusedSearchSaysWhy() {
        Discover({Net("n")});
        // One heading and one camera.
        QCOMPARE(Rows().size(), 2);
        Box()->RefuseRequest("CameraDiscoveredDevices", 7, QStringLiteral("search busy"));
        // The box's list is empty by now, so a refusal handled like an ordinary answer would clear
        // the rows and bring up the searching page; the two rows must stay.
        Discover({});
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Window()), QStringLiteral("search busy"), kWait);
        QCOMPARE(Rows().size(), 2);
        QCOMPARE(Window()->Container()->CurrentWidget(), Window()->ListPage());
    }

    void listing_data() {
        QTest::addColumn<QJsonArray>("found");
        QTest::addColumn<QStringList>("rows");
        // Inputs come first, with source type 1 before 2 although the answer has them the other
        // way round; network cameras follow in the answer's order.
        QTest::newRow("both kinds")
            << QJsonArray{Net("n1"), Input("u", 2), Input("h", 1), Net("n2")}
            << QStringList{Text(659), "h", "u", Text(660), "n1", "n2"};
        // The window's category is 1, so "mine" and the input "h" both drop out. With no input
        // left, heading 659 is not shown either.
        QTest::newRow("this category never listed")
            << QJsonArray{Net("mine", 1), Net("other", 2), Input("h", 1, 1)}
            << QStringList{Text(660), "other"};
        // Entries of one uuid merge into a single row when the first has a category; the next case
        // shows that two without one stay two rows.
        QTest::newRow("categorised first, then again without")
            << QJsonArray{Net("twice", 2), Net("twice", 0)} << QStringList{Text(660), "twice"};
        QTest::newRow("uncategorised twice") << QJsonArray{Net("dup"), Net("dup")}
                                             << QStringList{Text(660), "dup", "dup"};
        QTest::newRow("unknown source type") << QJsonArray{Input("x", 7), Net("n")} << QStringList{Text(660), "n"};
    }
    void listing() {
        QFETCH(QJsonArray, found);
        QFETCH(QStringList, rows);
        Discover(found);
        QCOMPARE(Rows(), rows);
        QCOMPARE(Window()->Container()->CurrentWidget(), Window()->ListPage());
        // A heading row does nothing when clicked.
        Click(0);
        // Clicking a camera can open the credentials box, ask about its role or send an add
        // request at once; a heading must do none of the three.
        QVERIFY(!Window()->AuthWidget());
        QVERIFY(!Window()->ConflictBox());
        QCOMPARE(m_box.Logged("CameraDeviceSet").size(), 0);
    }

    // property is the role the camera would be added with, held the one it already has in another
    // category.
    void roleConflict_data() {
        QTest::addColumn<int>("property");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asked");
        QTest::newRow("main, held as second") << 1 << 2 << 1 << true;
        QTest::newRow("main, held for casting") << 1 << 4 << 1 << true;
        QTest::newRow("second, held as main") << 2 << 1 << 1 << true;
        QTest::newRow("casting, held as second") << 4 << 2 << 1 << true;
        QTest::newRow("same role") << 2 << 2 << 1 << false;
        QTest::newRow("slots never ask") << 1 << 2 << 3 << false;
    }
    // A camera that already holds another role asks first, naming both roles; mode 3 never asks.
    void roleConflict() {
        QFETCH(int, property);
        QFETCH(int, held);
        QFETCH(int, mode);
        QFETCH(bool, asked);
        // The answer names "c" twice: without a category in the wanted role, and in category 2 in
        // the held role. With 1 and 2 the roles differ and the click asks; with 2 and 2 it goes
        // straight to the credentials box.
        Discover({Net("c", 0, property), Net("c", 2, held)}, 1, mode);
        Click(RowOf("c"));
        QCOMPARE(Window()->ConflictBox() != nullptr, asked);
        QCOMPARE(Window()->AuthWidget() != nullptr, !asked);
        if (!asked) return;
        QCOMPARE(Window()->ConflictBox()->message(), Text(661));
        // In words: the held role, this role, the held role again.
        qputenv("ORVANTA_TEXT_IDS", "0");
        KRLocalization* texts = KRLocalization::ShareInstance();
        // Role to text number, for building the expected sentence apart from the window's own
        // code.
        const QHash<int, int> names{{1, 655}, {2, 656}, {4, 654}};
        // The item carries only the wanted role, so ConflictText has to find the held one from
        // what the box answered for this uuid.
        CameraItem camera;
        camera.SetUuid("c");
        camera.SetCameraProperty(property);
        const QString words = Window()->ConflictText(camera);
        // For property 1 and held 2 the names are texts 656, 655 and 656. The three-argument arg
        // fills the places in one pass, so a name is not itself searched for place marks.
        const QString expected = texts->krString(661).arg(texts->krString(names.value(held)),
                                                          texts->krString(names.value(property)),
                                                          texts->krString(names.value(held)));
        const QString heldName = texts->krString(names.value(held));
        // Put back before the comparisons, because a failing one leaves the test at once and later
        // tests would then get words where they expect text numbers.
        qputenv("ORVANTA_TEXT_IDS", "1");
        QCOMPARE(words, expected);
        // If both sides had been built from text numbers they would still match, so this makes
        // sure that real words were compared.
        QVERIFY(!heldName.startsWith('#'));
        QVERIFY(words.contains(heldName));
        // Yes: the credentials box follows.
        Window()->ConflictBox()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(Window()->AuthWidget() != nullptr, kWait);
    }

    // Ok waits for an account and a password of the validator's length; the account is trimmed,
    // the password goes as typed, redacted in the box's log and absent from the program's log.
    void credentials() {
        // Role 2 and no category: the request checked below must keep the role but carry the
        // window's category, 1.
        Discover({Net("n", 0, 2)});
        CameraAuthWidget* auth = OpenAuth("n");
        QVERIFY(auth);
        QCOMPARE(auth->title(), Text(662));
        QVERIFY(!auth->AcceptEnabled());
        const auto* validator = qobject_cast<const PasswordValidator*>(auth->PasswordInput()->lineEdit()->validator());
        QVERIFY(validator);
        const int minimum = validator->minLength();
        // Keeps the case of one character too few meaningful: with a minimum of 1 it would be an
        // empty password.
        QVERIFY(minimum > 1);
        Type(auth->AccountInput(), QStringLiteral("   "));
        Type(auth->PasswordInput(), QString(minimum, QLatin1Char('x')));
        QVERIFY(!auth->AcceptEnabled());  // a blank account
        auth->PasswordInput()->lineEdit()->clear();
        Type(auth->AccountInput(), QStringLiteral("admin "));
        Type(auth->PasswordInput(), QString(minimum - 1, QLatin1Char('x')));
        QVERIFY(!auth->AcceptEnabled());
        // One more character brings the password to exactly the minimum, which must be enough.
        Type(auth->PasswordInput(), QStringLiteral("x"));
        QVERIFY(auth->AcceptEnabled());
        // Apply types into both fields, so what was tried above has to go first.
        auth->AccountInput()->lineEdit()->clear();
        auth->PasswordInput()->lineEdit()->clear();

        // Narrows the later search for the password to what is logged from here on.
        g_log.clear();
        Apply(auth);
        const QJsonObject sent = m_box.Logged("CameraDeviceSet").last();
        QCOMPARE(sent.value("Type").toInt(), 1);
        QCOMPARE(sent.value("Uuid").toString(), QStringLiteral("n"));
        QCOMPARE(sent.value("AccountName").toString(), QStringLiteral("admin"));
        QCOMPARE(sent.value("AccountNameFlag").toInt(), 1);
        QCOMPARE(sent.value("PasswordFlag").toInt(), 1);
        QCOMPARE(sent.value("CameraProperty").toInt(), 2);
        QCOMPARE(sent.value("CameraSourceType").toInt(), 0);
        QCOMPARE(sent.value("CameraSourceCategory").toInt(), 1);
        QVERIFY(!sent.value("Password").toString().isEmpty());
        QVERIFY(sent.value("Password").toString() != QLatin1String(kSecret));
        QVERIFY(!g_log.containsText(QString::fromLatin1(kSecret)));
        // The box stored it with this window's category.
        const QJsonArray stored = StoredCameras(Box());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).toObject().value("CameraCategory").toInt(), 1);
    }

    // Result 0 means the box accepts. 203 closes the credentials box and toasts, 213 toasts and
    // leaves it open, and 30 leaves it open with the message under the password.
    void addAnswers_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("boxOpen");
        QTest::addColumn<bool>("toast");
        QTest::addColumn<bool>("underPassword");
        QTest::newRow("added") << 0 << true << true << false << false;
        QTest::newRow("203 closes") << 203 << false << false << true << false;
        QTest::newRow("213 toasts") << 213 << false << true << true << false;
        QTest::newRow("other under password") << 30 << false << true << false << true;
    }
    void addAnswers() {
        QFETCH(int, result);
        QFETCH(bool, added);
        QFETCH(bool, boxOpen);
        QFETCH(bool, toast);
        QFETCH(bool, underPassword);
        Discover({Net("n")});
        const QString message = QStringLiteral("refused %1").arg(result);
        if (result) Box()->RefuseRequest("CameraDeviceSet", result, message);
        QSignalSpy success(m_ctrl.data(), &CameraDiscoveredWidgetController::addSuccessful);
        CameraAuthWidget* auth = OpenAuth("n");
        Apply(auth);
        QCOMPARE(success.size(), added ? 1 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(Window()->AuthWidget() != nullptr, boxOpen, kWait);
        // Compared as a yes or no, so the cases without a toast also check that the message did
        // not turn up there.
        QCOMPARE(ToastText(Window()) == message, toast);
        // The password field can be looked at only while the box is open; after a close
        // AuthWidget() is null.
        if (boxOpen) QCOMPARE(Window()->AuthWidget()->PasswordInput()->error() == message, underPassword);
        QCOMPARE(StoredCameras(Box()).size(), added ? 1 : 0);
    }

    // The camera being signed in to is gone from a later answer: the box closes with a toast.
    void vanishedCameraClosesBox() {
        Discover({Net("a"), Net("b")});
        QVERIFY(OpenAuth("a"));
        // A repeated answer that still has the camera must leave the box open, so the close below
        // comes from the camera's absence and not from just any new answer.
        Discover({Net("a"), Net("b")});
        QVERIFY(Window()->AuthWidget());
        Discover({Net("b")});
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->AuthWidget(), kWait);
        QCOMPARE(ToastText(Window()), Text(702));
    }

    // A capture input is added at once, with no account or password; a refusal is toasted.
    void captureInputAddedAtOnce() {
        Discover({Input("h", 1, 0, 4), Net("n")});
        QSignalSpy success(m_ctrl.data(), &CameraDiscoveredWidgetController::addSuccessful);
        Click(RowOf("h"));
        QVERIFY(!Window()->AuthWidget());
        // A total and not a difference, so it relies on no add request being left in the log from
        // earlier tests.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDeviceSet").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("CameraDeviceSet").first();
        // A missing field also reads as an empty string, so this holds whether the request leaves
        // the account out or sends it empty.
        QCOMPARE(sent.value("AccountName").toString(), QString());
        QCOMPARE(sent.value("Password").toString(), QString());
        QCOMPARE(sent.value("CameraSourceType").toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, kWait);

        Box()->RefuseRequest("CameraDeviceSet", 31, QStringLiteral("input busy"));
        // No new search was made, so the input must still be listed after its first add for this
        // click to reach it.
        Click(RowOf("h"));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Window()), QStringLiteral("input busy"), kWait);
        // Still the one signal from the first add; the refused one must not send another.
        QCOMPARE(success.size(), 1);
    }
};

// Creates the QApplication that the widgets need and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestCameraDiscovery)
#include "tst_camera_discovery.moc"

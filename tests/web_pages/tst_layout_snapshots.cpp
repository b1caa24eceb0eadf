// The layout snapshot page against a simulated box: the operations it sends, the page it builds
// from the box's pushes and the thumbnails it fetches from the box's file service.
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "BoxSnapshots.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "ItemToolTip.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRMessageBox.h"
#include "KRToast.h"
#include "LayoutSnapshotDelegate.h"
#include "LayoutSnapshotWidget.h"
#include "LayoutSnapshotWidgetController.h"
#include "OVManager.h"
#include "HugePicture.h"
#include "ProcessProbes.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "BookMarkEditWidget.h"
#include "SourceBookMarkWidget.h"
#include "TestNet.h"

namespace {
// Long enough for a picture fetched and decoded on a busy machine.
constexpr int kWait = 15000;

// Goes to the client's environment and to the box's options alike; the two must agree or the
// client never finds the box.
const quint16 kDiscoveryPort = testnet::Port(11);
// Used to count the box's subscribers and, with "subscribe:" in front, to count the subscription
// requests in its log.
const QString kPush = QStringLiteral("LayoutSnapshotOperateNotify");

// Filters the box's request log and keeps its order, so first() is the earliest operation since
// init() cleared the log. Subscriptions and other requests are left out.
QList<QJsonObject> Operations(BoxSimulator* box) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value("api").toString() == QLatin1String("LayoutSnapshotOperate")) out << entry.value("data").toObject();
    }
    return out;
}

// Looks through every widget of the application, since a toast need not be a child of the page.
// One left by an earlier test would match too, which is why cleanup() removes them.
bool ToastShown(const QString& text) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* toast = qobject_cast<KRToast*>(w);
        if (toast && toast->Text() == text) return true;
    }
    return false;
}

// Keeps the row order, so comparing the result with a list checks the order of the snapshots as
// well as their names.
QStringList Names(QStandardItemModel* model) {
    QStringList names;
    for (int i = 0; i < model->rowCount(); ++i) names << model->item(i)->text();
    return names;
}

// Gives a null pixmap both for an unknown key and for a row whose picture has not arrived, so
// tests can poll it until the download is done. The key is the snapshot's id as text, not its row.
QPixmap Decoration(QStandardItemModel* model, const QString& key) {
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->item(i)->data(LayoutSnapshotDelegate::kKeyRole).toString() == key)
            return model->item(i)->data(Qt::DecorationRole).value<QPixmap>();
    }
    return QPixmap();
}

// Samples the centre, so the result does not depend on the size the picture was scaled to.
QRgb Colour(const QPixmap& picture) { return picture.toImage().pixel(picture.width() / 2, picture.height() / 2); }

// The box's message box now open, if any.
KRMessageBox* OpenBox(LayoutSnapshotWidget* widget) { return widget->MessageBox(); }

}  // namespace

// One box and one login serve all tests; init() empties the box's store and logs, and most tests
// then fill the store, call Open() and wait for the model to follow. The controller and its page
// live for one test, or one data row, and cleanup() removes them. Whatever a test changes outside
// the page must be reset in init(), or it leaks into the next.
class TestLayoutSnapshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensOnceAndBuildsFromPush();
    void hugeThumbnailTakenSmall();
    void operationsReachBox_data();
    void operationsReachBox();
    void renameRefusesLongNames();
    void refusalShowsBoxMessage();
    void pushKeepsCacheOfPresentIdsOnly();
    void downloadAfterSecondPushLandsOnItsKey();
    void failedThumbnailFetchedAgainOnNextPush();
    void thumbnailPathIsEncoded();
    void thumbnailUrlEncodesQueryCharacters_data();
    void thumbnailUrlEncodesQueryCharacters();
    void currentMarkOnlyInLayoutMode_data();
    void currentMarkOnlyInLayoutMode();
    void emptyListShowsLabel();
    void rightClickOnEmptySpaceOpensNothing();
    void reconnectionSubscribesAgain();
    void closeButtonClosesPage();
    void narrowPageCentresCellsBesideTheBookmarksColumn();
    void pageHeldByHomeWindowMayGoFirst();
    void namesShowWholeAsToolTips_data();
    void namesShowWholeAsToolTips();

private:
    // Fill the box's store before this call if the first list is to contain the snapshots; later
    // additions need a PushSnapshots().
    void Open();
    void Click(const QString& name);

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
    // The box works in this directory, so it has to be deleted before this member is destroyed.
    QTemporaryDir m_sandbox;
    // Null outside a test and in tests that never call Open(); a test that deletes it itself must
    // set it back to null, because cleanup() deletes it again.
    LayoutSnapshotWidgetController* m_controller = nullptr;
    // Borrowed from the controller; the tests never delete it through this pointer.
    LayoutSnapshotWidget* m_widget = nullptr;
    // The lists the page was built from (the subscription's answer and every push).
    QScopedPointer<QSignalSpy> m_rebuilds;
    QByteArray m_huge;  // a PNG declaring 12000 x 12000 pixels
};

// Runs once, in a fixed order: environment, client, box, discovery, login. A check that fails here
// keeps all the tests from running.
void TestLayoutSnapshots::initTestCase() {
    // Made before the login: it takes the event loop away for seconds.
    m_huge = huge_picture::Png(12000, 12000);
    shell::PrepareEnvironment(QStringLiteral("tst_layout_snapshots"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    // Both values go in before Run(). The timeout is five heartbeat intervals (1500 / 300), which
    // leaves room for a late beat on a busy machine.
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(5), kDiscoveryPort);
    // The page asks for thumbnails on this fixed port, so the box's file service has to listen
    // there and not on a port of its own choice.
    o.httpPort = LayoutSnapshotWidgetController::kFilePort;
    o.sandbox = m_sandbox.path();
    m_box = new BoxSimulator(o, this);
    QVERIFY(m_box->Start());
    // The login needs a device to pick; a hardware id that is no longer empty shows that discovery
    // has found the box.
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(m_box).GetHWId().isEmpty(), 20000);
    shell::LoginThroughWindow(m_manager, m_box, false);
}

// Deleted here although it has a parent: children go in the QObject destructor, after the members,
// and by then the sandbox directory would be gone. If initTestCase() stopped early the pointer is
// null and this does nothing.
void TestLayoutSnapshots::cleanupTestCase() { delete m_box; }

// Runs before each test and each data row. The connection is checked first because the tests share
// one login and reconnectionSubscribesAgain() cuts it.
void TestLayoutSnapshots::init() {
    QVERIFY(ConnectManager::ShareInstance()->IsConnected());
    // A fresh store: clear it on the box (no one listens yet).
    m_box->SetState(QStringLiteral("snapshots"), QJsonObject(), false);
    // Tests compare exact numbers of operations, such as one query after opening, so the log has
    // to start empty.
    m_box->ClearRequestLog();
    m_box->ClearRefusals();
    // currentMarkOnlyInLayoutMode() leaves its last mode, 2, in the shared data center; without
    // this later tests would start in it.
    m_manager->GetDataCenter()->UpdateLayoutMode(0);
    // LogContains() must find only lines written by the current test, or an earlier "delete
    // action" would satisfy it.
    shell::ClearLog();
}

// Also runs after a failed test, so it must cope with a page at any stage, or with none.
void TestLayoutSnapshots::cleanup() {
    m_rebuilds.reset();
    // Deleting null is harmless, which covers the tests that never open the page or have already
    // deleted the controller.
    delete m_controller;
    m_controller = nullptr;
    m_widget = nullptr;
    // deleteLater() keeps every pointer in this list valid while the loop runs; deleting a toast
    // at once would also destroy its child widgets, which are in the same list.
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<KRToast*>(w)) w->deleteLater();
    }
    // Carries out the deletions now, so that ToastShown() in the next test cannot find an old
    // toast.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// As the home controller does: create, open once, show the page.
void TestLayoutSnapshots::Open() {
    // The checks in here return from Open() only, so after a failure the calling test goes on to
    // its own next check.
    m_controller = new LayoutSnapshotWidgetController;
    // Set before the page is opened, so that the count includes the first list.
    // failedThumbnailFetchedAgainOnNextPush() bounds its fetches by this number.
    m_rebuilds.reset(new QSignalSpy(m_controller->Model(), &QAbstractItemModel::modelReset));
    m_widget = static_cast<LayoutSnapshotWidget*>(m_controller->Widget());
    // Large enough for one 168 x 111 cell to leave free space at the bottom right, which the
    // right-click test relies on.
    m_widget->resize(800, 400);
    m_widget->show();
    // The subscription has to stand before the page asks for its list; a push sent earlier would
    // have no receiver.
    QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount(kPush), 1, kWait);
    m_controller->OpenSnapshots();
}

// Finds the button by object name. A missing button fails the test here instead of crashing, but
// the return leaves only Click(), not the caller.
void TestLayoutSnapshots::Click(const QString& name) {
    auto* button = m_widget->findChild<QPushButton*>(name);
    QVERIFY(button);
    button->click();
}

void TestLayoutSnapshots::opensOnceAndBuildsFromPush() {
    AddSnapshot(m_box, "Morning", "/snapshots/a.png", SnapshotPicture(0xff0000));
    AddSnapshot(m_box, "Afternoon", "/snapshots/b.png", SnapshotPicture(0x00ff00));
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(Names(m_controller->Model()), QStringList({"Morning", "Afternoon"}), kWait);
    const QList<QJsonObject> ops = Operations(m_box);
    // Opening sends exactly one operation, the query (type 4), with snapshot id 0 because it
    // concerns no single snapshot.
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops.first().value("OperaType").toInt(), 4);
    QCOMPARE(ops.first().value("SnapshotId").toInt(), 0);
    QCOMPARE(m_widget->LeftContainer()->CurrentWidget(), static_cast<QWidget*>(m_widget->ListView()));
    // The store was emptied in init(), so the ids start at 1 again and "1" is Morning, "2" is
    // Afternoon.
    QTRY_VERIFY_WITH_TIMEOUT(!Decoration(m_controller->Model(), "1").isNull(), kWait);
    QCOMPARE(Colour(Decoration(m_controller->Model(), "1")), qRgb(255, 0, 0));
    // The pictures come in separate downloads, so the second may still be missing when the first
    // is there; this one is polled for its colour.
    QTRY_COMPARE_WITH_TIMEOUT(Colour(Decoration(m_controller->Model(), "2")), qRgb(0, 255, 0), kWait);
    QCOMPARE(m_controller->Model()->item(0)->data(LayoutSnapshotDelegate::kItemRole).value<LayoutSnapshotItem>().GetFilePath(),
             QString("/snapshots/a.png"));
}

// A thumbnail declaring 12000 x 12000 pixels is refused or decoded at the cell's size, while the
// event loop keeps turning and the process barely grows; the plain one beside it still shows.
void TestLayoutSnapshots::hugeThumbnailTakenSmall() {
    // At 4 bytes a pixel, 12000 x 12000 takes 576,000,000 bytes, or 562,500 KiB, far over this
    // bound of 65,536 KiB. A full decode therefore cannot go unnoticed.
    constexpr qint64 kGrowthBoundKiB = 64 * 1024;
    constexpr qint64 kLongestGapMs = 100;
    constexpr int kWaitMs = 20000;
    AddSnapshot(m_box, "Huge", "/snapshots/huge.png", m_huge);
    AddSnapshot(m_box, "Plain", "/snapshots/plain.png", SnapshotPicture(0x00ff00));
    // The peak is reset before it is read, so that the memory used to build the huge picture in
    // initTestCase() does not hide later growth.
    probes::ResetPeak();
    const qint64 before = probes::StatusKiB("VmHWM");
    probes::EventLoopGap gap;
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(Names(m_controller->Model()), QStringList({"Huge", "Plain"}), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!Decoration(m_controller->Model(), "2").isNull(), kWaitMs);
    // Makes sure the huge picture was really asked for; otherwise the limits below would hold only
    // because nothing was fetched.
    QTRY_VERIFY2_WITH_TIMEOUT(!m_box->HttpRequests().filter("huge.png").isEmpty(),
                              qPrintable(m_box->HttpRequests().join('\n') + "\n--\n" + shell::Log().join('\n')),
                              kWaitMs);
    // Refused, it never shows: a short bounded wait for a small picture that may come.
    const bool shown = QTest::qWaitFor([this] { return !Decoration(m_controller->Model(), "1").isNull(); }, 2000);
    const QPixmap huge = Decoration(m_controller->Model(), "1");
    QCOMPARE(!huge.isNull(), shown);
    // A refused picture is null and has size 0 x 0, so this holds for both permitted outcomes.
    QVERIFY(huge.width() <= LayoutSnapshotDelegate::kCellWidth && huge.height() <= LayoutSnapshotDelegate::kCellHeight);
    // The difference of two peaks, so a full picture that was decoded and freed again still
    // counts.
    const qint64 grown = probes::StatusKiB("VmHWM") - before;
    QVERIFY2(gap.LongestMs() < kLongestGapMs, qPrintable(QString::number(gap.LongestMs())));
    QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QString::number(grown)));
}

// The type is the number sent as OperaType: 1 add, 2 delete, 3 rename, 5 clear, 6 apply. The names
// are the whole list expected afterwards, in order.
void TestLayoutSnapshots::operationsReachBox_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withId");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("add") << "add" << 1 << false << QString() << QStringList({"One", "Two", "Layout 3"});
    QTest::newRow("apply") << "apply" << 6 << true << QString() << QStringList({"One", "Two"});
    QTest::newRow("rename") << "rename" << 3 << true << "Renamed" << QStringList({"One", "Renamed"});
    QTest::newRow("delete") << "delete" << 2 << true << QString() << QStringList({"One"});
    QTest::newRow("clear") << "clear" << 5 << false << QString() << QStringList();
}

// Drives each action the way the user would reach it: add by its button, apply by a click on the
// item, clear by a button and a confirmation, rename and delete by the context menu and a box.
// Then it checks both the request and the list that comes back.
void TestLayoutSnapshots::operationsReachBox() {
    QFETCH(QString, action);
    QFETCH(int, type);
    QFETCH(bool, withId);
    QFETCH(QString, newName);
    QFETCH(QStringList, names);
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0x111111));
    const int second = AddSnapshot(m_box, "Two", "/snapshots/2.png", SnapshotPicture(0x222222));
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 2, kWait);
    // Row 1 is "Two", so the request must carry the id in second; a page that used the row or the
    // first id would be caught.
    const QModelIndex index = m_controller->Model()->index(1, 0);
    if (action == QLatin1String("add")) {
        Click("add-btn");
    } else if (action == QLatin1String("apply")) {
        m_widget->OnItemClicked(index);
    } else {
        if (action == QLatin1String("clear")) {
            Click("clear-btn");
        } else {
            // The context menu on the second thumbnail, then its action.
            const QRect rect = m_widget->ListView()->visualRect(index);
            // OnRightMenuRequested() takes no position, so the cursor itself has to stand on the
            // thumbnail.
            QCursor::setPos(m_widget->ListView()->viewport()->mapToGlobal(rect.center()));
            // Queued before the menu is requested, so that it fires while the menu is open. The
            // checks inside return from the lambda only.
            QTimer::singleShot(0, this, [this, action]() {
                QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QCOMPARE(menu->actions().size(), 2);
                QCOMPARE(menu->actions().at(0)->text(), QString("#627"));
                QCOMPARE(menu->actions().at(1)->text(), QString("#625"));
                QAction* chosen = action == QLatin1String("rename") ? menu->actions().at(0) : menu->actions().at(1);
                menu->close();
                chosen->trigger();
            });
            m_widget->OnRightMenuRequested();
        }
        QTRY_VERIFY_WITH_TIMEOUT(OpenBox(m_widget), kWait);
        KRMessageBox* box = OpenBox(m_widget);
        if (action == QLatin1String("rename")) {
            QCOMPARE(box->title(), QString("#628"));
            QCOMPARE(box->text(), QString("Two"));
            // The box opens with the old name filled in; without clearing it the typed text would
            // be joined to "Two".
            box->textInput()->lineEdit()->clear();
            // Typed with spaces on both sides, while the request is later compared with the bare
            // name: "  Renamed  " must be sent as "Renamed".
            QTest::keyClicks(box->textInput()->lineEdit(), "  " + newName + "  ");
        } else if (action == QLatin1String("delete")) {
            QCOMPARE(box->title(), QString("#625"));
            QCOMPARE(box->message(), QString("#626"));
        } else {
            QCOMPARE(box->title(), QString("#622"));
            QCOMPARE(box->message(), QString("#623"));
        }
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!OpenBox(m_widget), kWait);
    }
    // Queries (type 4) may come in between; the action's own request is the one of its type.
    const auto actionOf = [this, type]() {
        for (const QJsonObject& o : Operations(m_box)) {
            if (o.value("OperaType").toInt() == type) return o;
        }
        return QJsonObject();
    };
    // The request travels to the box while the test goes on, so an empty object here means it has
    // not arrived yet.
    QTRY_VERIFY_WITH_TIMEOUT(!actionOf().isEmpty(), kWait);
    const QJsonObject op = actionOf();
    QCOMPARE(op.value("OperaType").toInt(), type);
    if (withId) QCOMPARE(op.value("SnapshotId").toInt(), second);
    if (!newName.isEmpty()) QCOMPARE(op.value("NewName").toString(), newName);
    // The names come from the box's list and not from the click, so this shows that the change
    // went to the box and back.
    QTRY_COMPARE_WITH_TIMEOUT(Names(m_controller->Model()), names, kWait);
    if (action == QLatin1String("delete")) QVERIFY(shell::LogContains("delete action"));
    if (action == QLatin1String("clear")) QVERIFY(shell::LogContains("clear action"));
    if (action == QLatin1String("apply")) {
        // Applying changes no name, so the names may match before the current mark arrives; the
        // mark needs a wait of its own.
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->Model()->item(1)->data(LayoutSnapshotDelegate::kCurrentRole).toBool(), kWait);
        QVERIFY(!m_controller->Model()->item(0)->data(LayoutSnapshotDelegate::kCurrentRole).toBool());
    }
}

// Types 30 characters into the rename box, finds the text cut to kMaxNameLength, then cancels.
void TestLayoutSnapshots::renameRefusesLongNames() {
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0x111111));
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 1, kWait);
    const QRect rect = m_widget->ListView()->visualRect(m_controller->Model()->index(0, 0));
    QCursor::setPos(m_widget->ListView()->viewport()->mapToGlobal(rect.center()));
    QTimer::singleShot(0, this, []() {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->close();
        // The first action is rename, as operationsReachBox() checks.
        menu->actions().at(0)->trigger();
    });
    m_widget->OnRightMenuRequested();
    QTRY_VERIFY_WITH_TIMEOUT(OpenBox(m_widget), kWait);
    QLineEdit* edit = OpenBox(m_widget)->textInput()->lineEdit();
    edit->clear();
    // Sent key by key, so that the field's own input limits apply to each character as they do for
    // a user.
    QTest::keyClicks(edit, QString(30, QLatin1Char('x')));
    QCOMPARE(edit->text(), QString(LayoutSnapshotWidget::kMaxNameLength, QLatin1Char('x')));
    QVERIFY(qobject_cast<const BaseValidator*>(edit->validator()));
    OpenBox(m_widget)->button(QMessageBox::Cancel)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!OpenBox(m_widget), kWait);
    // The one operation is the query from opening; a cancelled rename sends nothing.
    QCOMPARE(Operations(m_box).size(), 1);
}

void TestLayoutSnapshots::refusalShowsBoxMessage() {
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0x111111));
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 1, kWait);
    // Set after Open(), so that the refusal meets the add request and not the opening query.
    m_box->RefuseRequest("LayoutSnapshotOperate", 9, "the box is busy");
    Click("add-btn");
    QTRY_VERIFY_WITH_TIMEOUT(ToastShown("the box is busy"), kWait);
    // The page must not add a row on its own when the box has refused.
    QCOMPARE(m_controller->Model()->rowCount(), 1);
}

// The cache follows the pushed list: pictures of ids still present are reused, the others are
// dropped.
void TestLayoutSnapshots::pushKeepsCacheOfPresentIdsOnly() {
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0xff0000));
    AddSnapshot(m_box, "Two", "/snapshots/2.png", SnapshotPicture(0x0000ff));
    Open();
    // Both pictures must be in the cache before the box's files are removed, or the missing one
    // could never arrive.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->ThumbnailCache().value("1").isNull() && !m_controller->ThumbnailCache().value("2").isNull(), kWait);
    m_box->ClearFileAnswers();  // a picture fetched again would now fail
    m_box->HttpRequests();
    // The number to compare with after the push; one more request would mean that a cached picture
    // was fetched again.
    const int fetched = m_box->HttpRequests().size();
    // Snapshot 2 goes: its picture leaves the cache, snapshot 1 keeps its own without a new fetch.
    QJsonObject store = m_box->State("snapshots");
    QJsonArray list = store.value("List").toArray();
    list.removeAt(1);
    store.insert("List", list);
    // The shortened list is stored first and pushed next, so the push carries only snapshot 1.
    m_box->SetState("snapshots", store, false);
    PushSnapshots(m_box);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 1, kWait);
    QCOMPARE(Colour(Decoration(m_controller->Model(), "1")), qRgb(255, 0, 0));
    QVERIFY(m_controller->ThumbnailCache().contains("1"));
    QVERIFY(!m_controller->ThumbnailCache().contains("2"));
    QCOMPARE(m_box->HttpRequests().size(), fetched);
}

// Slow starts in row 1 and moves to row 0 when One is removed, while its download is still
// running. A page that remembered the row instead of the id would lose the picture or put it in
// the wrong place.
void TestLayoutSnapshots::downloadAfterSecondPushLandsOnItsKey() {
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0xff0000));
    BoxSimulator::FileAnswer slow;
    slow.kind = BoxSimulator::FileAnswer::Trickle;
    slow.body = SnapshotPicture(0x00ff00);
    slow.contentType = "image/png";
    // Slow enough for the second push to come before the picture is complete.
    slow.bytesPerSecond = 100;
    const int id = AddSnapshot(m_box, "Slow", "/snapshots/slow.png", slow.body);
    // Has to follow AddSnapshot(), which sets up a plain answer for the same path; this one
    // replaces it.
    m_box->SetFileAnswer("/snapshots/slow.png", slow);
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 2, kWait);
    // A second push while the slow picture is on its way: the first snapshot goes.
    QJsonObject store = m_box->State("snapshots");
    QJsonArray list = store.value("List").toArray();
    list.removeAt(0);
    store.insert("List", list);
    m_box->SetState("snapshots", store, false);
    PushSnapshots(m_box);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 1, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!Decoration(m_controller->Model(), QString::number(id)).isNull(), 20000);
    QCOMPARE(Colour(Decoration(m_controller->Model(), QString::number(id))), qRgb(0, 255, 0));
}

void TestLayoutSnapshots::failedThumbnailFetchedAgainOnNextPush() {
    AddSnapshot(m_box, "One", "/snapshots/missing.png", SnapshotPicture(0xff0000));
    m_box->ClearFileAnswers();  // the picture is not there yet
    Open();
    const auto fetches = [this] { return m_box->HttpRequests().filter("missing.png").size(); };
    QTRY_VERIFY_WITH_TIMEOUT(fetches() >= 1, kWait);
    // Forces ten paints and lets their events run, so that a fetch started by painting would show
    // in the count below.
    for (int i = 0; i < 10; ++i) {
        m_widget->ListView()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    BoxSimulator::FileAnswer answer;
    answer.body = SnapshotPicture(0x0000ff);
    // The picture exists from here on, but the page learns of it only by trying again after the
    // push.
    m_box->SetFileAnswer("/snapshots/missing.png", answer);
    PushSnapshots(m_box);
    QTRY_COMPARE_WITH_TIMEOUT(Colour(Decoration(m_controller->Model(), "1")), qRgb(0, 0, 255), kWait);
    // Fetched again on the push, and once per list the page was built from, never on a repaint (the
    // network layer may send a GET again once when the box closes a kept-alive connection under it).
    QVERIFY(fetches() >= 2);
    // Two requests are allowed for each list: with two lists the limit is 4, and a fetch on each
    // of the ten repaints would go past it.
    QVERIFY2(fetches() <= 2 * m_rebuilds->count(),
             qPrintable(QStringLiteral("%1 fetches for %2 lists").arg(fetches()).arg(m_rebuilds->count())));
}

void TestLayoutSnapshots::thumbnailPathIsEncoded() {
    // Left unencoded, "&" would end the value, "#" would start a fragment, "+" could be read as a
    // space and "%20" would be decoded to one.
    const QString path = QString::fromUtf8("/snapshots/a&b=c #1+ü%20.png");
    AddSnapshot(m_box, "Odd", path, SnapshotPicture(0x00ffff));
    // A picture that a cut-off path would reach instead.
    BoxSimulator::FileAnswer wrong;
    wrong.body = SnapshotPicture(0xff00ff);
    // "/snapshots/a" is what remains of the path when it is cut at "&". Its picture is magenta and
    // the right one cyan, so the colour tells which path reached the box.
    m_box->SetFileAnswer("/snapshots/a", wrong);
    Open();
    QTRY_VERIFY_WITH_TIMEOUT(!Decoration(m_controller->Model(), "1").isNull(), kWait);
    QCOMPARE(Colour(Decoration(m_controller->Model(), "1")), qRgb(0, 255, 255));
}

void TestLayoutSnapshots::thumbnailUrlEncodesQueryCharacters_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/data/snap/1.png";
    // Unencoded, this would give the query a second "path" item.
    QTest::newRow("ampersand") << "/a&path=/etc/passwd";
    QTest::newRow("hash") << "/a#b.png";
    QTest::newRow("plus and space") << "/a+b c.png";
    // "%2F" must come back as these three characters and not as a slash; "%zz" is no valid escape
    // at all.
    QTest::newRow("percent") << "/a%2Fb%zz.png";
    QTest::newRow("non-ascii") << QString::fromUtf8("/schnappschüsse/图.png");
}

// Needs no page and no box: it parses the built URL again and expects the original path back
// unchanged.
void TestLayoutSnapshots::thumbnailUrlEncodesQueryCharacters() {
    QFETCH(QString, path);
    // Strict mode rejects a badly encoded URL; the default tolerant mode would repair it and hide
    // the mistake.
    const QUrl url(LayoutSnapshotWidgetController::ThumbnailUrl(testnet::Address(9), path), QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.host(), testnet::Address(9));
    QCOMPARE(url.port(), 9072);
    QCOMPARE(url.path(), QString("/file"));
    QVERIFY(!url.hasFragment());
    const QUrlQuery query(url);
    // More than one item would mean that an "&" in the path had split the value.
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItemValue("path", QUrl::FullyDecoded), path);
}

void TestLayoutSnapshots::currentMarkOnlyInLayoutMode_data() {
    QTest::addColumn<int>("layoutMode");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("marked");
    QTest::newRow("mode 0, current") << 0 << true << false;
    QTest::newRow("mode 1, current") << 1 << true << true;
    QTest::newRow("mode 2, not current") << 2 << false << false;
}

// Paints a single cell into an image, without controller or page, and looks for any pixel in the
// picture area that is not the empty picture's colour.
void TestLayoutSnapshots::currentMarkOnlyInLayoutMode() {
    QFETCH(int, layoutMode);
    QFETCH(bool, current);
    QFETCH(bool, marked);
    // Nothing passes the mode to the delegate, so it goes through the shared data center and must
    // be set before painting.
    m_manager->GetDataCenter()->UpdateLayoutMode(layoutMode);
    QStandardItemModel model;
    auto* item = new QStandardItem("name");
    item->setData(current, LayoutSnapshotDelegate::kCurrentRole);
    model.appendRow(item);
    LayoutSnapshotDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, LayoutSnapshotDelegate::kCellWidth, LayoutSnapshotDelegate::kCellHeight);
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(168, 111));
    QImage plain(option.rect.size(), QImage::Format_ARGB32);
    plain.fill(Qt::black);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&plain);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // The empty picture is "#232323"; the mark paints over it.
    const QRect picture = LayoutSnapshotDelegate::PictureRect(option.rect);
    bool differs = false;
    // Only the picture area is searched, because the name is painted in the cell too and would
    // differ in every case. Both loops stop at the first differing pixel.
    for (int y = picture.top(); y <= picture.bottom() && !differs; ++y)
        for (int x = picture.left(); x <= picture.right() && !differs; ++x)
            differs = plain.pixel(x, y) != qRgb(0x23, 0x23, 0x23);
    QCOMPARE(differs, marked);
}

void TestLayoutSnapshots::emptyListShowsLabel() {
    Open();
    // Waits for the query first, so that the label is judged on a page that has asked for its
    // list.
    QTRY_VERIFY_WITH_TIMEOUT(Operations(m_box).size() == 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_widget->LeftContainer()->CurrentWidget(), static_cast<QWidget*>(m_widget->EmptyLabel()), kWait);
    QCOMPARE(m_widget->EmptyLabel()->text(), QString("#630"));
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0x111111));
    // AddSnapshot() changes only the box's store; the page hears of it through this push and must
    // switch from the label back to the list.
    PushSnapshots(m_box);
    QTRY_COMPARE_WITH_TIMEOUT(m_widget->LeftContainer()->CurrentWidget(), static_cast<QWidget*>(m_widget->ListView()), kWait);
}

void TestLayoutSnapshots::rightClickOnEmptySpaceOpensNothing() {
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0x111111));
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 1, kWait);
    QWidget* viewport = m_widget->ListView()->viewport();
    // Five pixels in from the corner, clear of the viewport's edge and of the single cell at the
    // other end.
    const QPoint empty = viewport->rect().bottomRight() - QPoint(5, 5);
    // Checks the test's own setup: were an item here, a menu would be right and the result would
    // mean nothing.
    QVERIFY(!m_widget->ListView()->indexAt(empty).isValid());
    QCursor::setPos(viewport->mapToGlobal(empty));
    bool opened = false;
    // If a menu does open, it is closed here, so that the test fails on the flag instead of
    // waiting for a user.
    QTimer::singleShot(0, this, [&opened]() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    m_widget->OnRightMenuRequested();
    // With no menu the timer has not fired yet. It must run before this function returns, since it
    // writes to the local flag by reference.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    // Also catches a menu that was created as a child of the page but never shown.
    QVERIFY(!m_widget->findChild<QMenu*>());
}

void TestLayoutSnapshots::reconnectionSubscribesAgain() {
    AddSnapshot(m_box, "One", "/snapshots/1.png", SnapshotPicture(0x111111));
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Model()->rowCount(), 1, kWait);
    const QString subscribe = QStringLiteral("subscribe:") + kPush;
    QCOMPARE(m_box->LoggedApis().count(subscribe), 1);
    m_box->CloseConnections();
    // The log keeps the first subscription, so a second entry proves a new one after the cut. More
    // are accepted, as reconnecting may take several attempts.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().count(subscribe) >= 2, 20000);
    // A logged request need not be a registered subscriber yet, and a push sent too early would be
    // lost.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount(kPush) >= 1, kWait);
    AddSnapshot(m_box, "Two", "/snapshots/2.png", SnapshotPicture(0x222222));
    PushSnapshots(m_box);
    // Shows that the new subscription works: "Two" was added after the cut and can reach the page
    // only through it.
    QTRY_COMPARE_WITH_TIMEOUT(Names(m_controller->Model()), QStringList({"One", "Two"}), kWait);
}

// In the right panel's width the page is narrower than a cell: the cell's picture stands in the
// middle of the list, and the button column has the place and width of the bookmark page's, so
// the panel does not jump between the two pages.
void TestLayoutSnapshots::narrowPageCentresCellsBesideTheBookmarksColumn() {
    AddSnapshot(m_box, "Morning", "/snapshots/a.png", SnapshotPicture(0xff0000));
    Open();
    constexpr int kPanelWidth = 302;  // the home window's right panel, as the pictures show it
    m_widget->resize(kPanelWidth, 500);
    QTRY_COMPARE_WITH_TIMEOUT(Names(m_controller->Model()), QStringList({"Morning"}), kWait);
    QListView* list = m_widget->ListView();
    const QModelIndex first = m_controller->Model()->index(0, 0);
    // Measures the space on each side in the list's own coordinates, as the viewport may be inset.
    // The right edge is inclusive: in a list 200 wide, a picture from x 10 to 189 leaves 10 on the
    // left and 200 - 1 - 189 = 10 on the right.
    auto pictureGaps = [&]() {
        const QRect cell = list->visualRect(first);
        const QRect picture = LayoutSnapshotDelegate::PictureRect(cell);
        const int left = list->viewport()->mapTo(list, picture.topLeft()).x();
        const int right = list->width() - 1 - list->viewport()->mapTo(list, picture.topRight()).x();
        return qMakePair(left, right);
    };
    // An odd number of spare pixels cannot be halved, hence the tolerance of 1. It is polled
    // because the layout settles only after the resize has been handled.
    QTRY_VERIFY(qAbs(pictureGaps().first - pictureGaps().second) <= 1);
    // Equal gaps could also both be negative, with the picture cut off on both sides.
    QVERIFY(pictureGaps().first > 0);

    SourceBookMarkWidget bookmarks;
    bookmarks.resize(kPanelWidth, 500);
    // Shown so that its layout is carried out; before that the positions compared below would not
    // be final.
    bookmarks.show();
    auto* ours = m_widget->findChild<QWidget*>(QStringLiteral("right-container"));
    auto* theirs = bookmarks.findChild<QWidget*>(QStringLiteral("right-container"));
    QVERIFY(ours && theirs);
    QTRY_COMPARE(ours->x(), theirs->x());
    QCOMPARE(ours->width(), theirs->width());
    // These positions are relative to each button's parent, so they complete the comparison of the
    // containers' own place and width above.
    const QRect add = m_widget->findChild<QPushButton*>(QStringLiteral("add-btn"))->geometry();
    const QRect addBookmark = bookmarks.findChild<QPushButton*>(QStringLiteral("add-bookmark-btn"))->geometry();
    QCOMPARE(add.x(), addBookmark.x());
    QCOMPARE(add.width(), addBookmark.width());
}

void TestLayoutSnapshots::closeButtonClosesPage() {
    Open();
    // Watches the controller's signal and not the page's visibility; whoever holds the page acts
    // on it. Exactly one signal is expected for one click.
    QSignalSpy closed(m_controller, &LayoutSnapshotWidgetController::closeSnapshot);
    Click("close-btn");
    QCOMPARE(closed.size(), 1);
}

// The home window holds the page as a sub-page: when the window goes first, the controller must not
// delete the page again.
void TestLayoutSnapshots::pageHeldByHomeWindowMayGoFirst() {
    Open();
    auto* home = new QWidget;
    auto* layout = new QVBoxLayout(home);
    // Adding the page to the layout makes it a child of home, so deleting home deletes the page.
    layout->addWidget(m_controller->Widget());
    QPointer<QWidget> page = m_controller->Widget();
    delete home;
    QVERIFY(!page);
    // The step under test: a controller that still held the old pointer would delete the page a
    // second time.
    delete m_controller;
    // Keeps cleanup() from deleting the controller again.
    m_controller = nullptr;
}

// Names are elided under their pictures; the snapshot's tooltip gives the whole name, as written.
void TestLayoutSnapshots::namesShowWholeAsToolTips_data() {
    QTest::addColumn<QString>("name");
    // 34 characters three times over, 102 in all, much more than fits under a picture in a cell
    // 168 pixels wide. The space at the end must survive too.
    QTest::newRow("long") << QStringLiteral("Monday morning, all four screens, ").repeated(3);
    // Qt takes text that looks like this for rich text unless told otherwise, and would then show
    // a bold x instead of the tags.
    QTest::newRow("looks like HTML") << QStringLiteral("<b>x</b><img src=\"/dev/zero\">");
}

void TestLayoutSnapshots::namesShowWholeAsToolTips() {
    QFETCH(QString, name);
    AddSnapshot(m_box, "Morning", "/snapshots/a.png", SnapshotPicture(0xff0000));
    AddSnapshot(m_box, name, "/snapshots/b.png", SnapshotPicture(0x00ff00));
    Open();
    QTRY_COMPARE_WITH_TIMEOUT(Names(m_controller->Model()), QStringList({"Morning", name}), kWait);
    QListView* view = m_widget->ListView();
    // A tooltip needs the item on screen; the view may still be hidden behind the empty label
    // until the list has been shown.
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), kWait);
    const ShownToolTip tip = ToolTipOver(view, m_controller->Model()->index(1, 0));
    QVERIFY(tip.shown);
    QCOMPARE(tip.text, name);
    // The text alone does not settle it: the same string in another format would be displayed as
    // markup.
    QCOMPARE(tip.format, Qt::PlainText);
    // A short name gets a tooltip as well, and row 0 must give its own name and not that of row 1.
    QCOMPARE(ToolTipOver(view, m_controller->Model()->index(0, 0)).text, QStringLiteral("Morning"));
}

// Creates the QApplication that the widgets need and runs the private slots in the order of their
// declaration.
QTEST_MAIN(TestLayoutSnapshots)
#include "tst_layout_snapshots.moc"

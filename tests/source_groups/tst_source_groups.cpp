/*
 * Runs the group list, the disk browser and the group guest list against a box simulated in the
 * same process, and checks both what the widgets show and what the box is asked to do. One box,
 * one logged-in AppManager and one surface feed live for the whole run; init() puts the state they
 * share back before each test. A typical list test sets the feature and share flags, pushes
 * surfaces through the box, waits for the feed, then clicks or calls the widget and reads the
 * box's request log. Requests cross a connection, so they are awaited, while model and signal
 * changes are mostly compared at once.
 */
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStandardItemModel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "GroupCtrlPopupWidget.h"
#include "ImageLoaderManager.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "SourceBaseListView.h"
#include "SourceDiskDelegate.h"
#include "SourceDiskWidget.h"
#include "SourceDiskWidgetController.h"
#include "SourceGroupDelegate.h"
#include "SourceGroupGuestWidget.h"
#include "SourceGroupGuestWidgetController.h"
#include "SourceGroupWidget.h"
#include "SourceGroupWidgetController.h"
#include "SourceRoles.h"
#include "TestNet.h"
#include "WindowLayoutWidget.h"
#include "../source_panel/SourcePanelFixture.h"
#include "BoxGroupSources.h"

namespace {
// The simulator listens here, and webThumbnailFromBox() puts the same address into the Device, so
// the two must stay equal.
const QString kAddress = testnet::Address(83);
const QString kPin = QStringLiteral("4321");
// Milliseconds, and an upper limit rather than a pause: the QTRY macros and QSignalSpy::wait() go
// on as soon as their condition holds.
constexpr int kWait = 10000;
// The list sizes are fixed so that row rectangles, and the points the tests click, do not depend
// on the desktop.
constexpr int kListWidth = 240;
constexpr int kListHeight = 700;

// A surface of type 8, which the list treats as a group. The name follows the id, so id 3 gives
// "Group 3", the text the broadcast tests expect; the state decides the broadcast button and
// whether the row has a menu.
QJsonObject GroupJson(int id, const QString& uuid, int state = 0) {
    return SurfaceJson(id, QStringLiteral("Group %1").arg(id), 8, state, uuid);
}

// Reads the texts from the application's live widgets, so a toast counts until it is deleted, even
// when it is hidden. Counts are only meaningful because init() deletes the toasts of earlier
// tests.
QStringList Toasts() {
    QStringList texts;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<KRToast*>(w)) texts.append(t->Text());
    return texts;
}

// Gathers the toasts before deleting the first one. The guarded pointers turn null if deleting one
// toast takes another with it, and deleting null does nothing.
void CloseToasts() {
    QList<QPointer<KRToast>> toasts;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<KRToast*>(w)) toasts.append(t);
    for (const QPointer<KRToast>& t : toasts) delete t.data();
}

// Matches the whole text and returns null for a missing action or a null menu. The tests trigger
// the result directly, so they may only ask for texts the menu holds.
QAction* ActionNamed(QMenu* menu, const QString& text) {
    if (menu)
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
    return nullptr;
}

// A null menu gives an empty list, so a comparison with expected texts fails instead of crashing.
QStringList ActionTexts(QMenu* menu) {
    QStringList texts;
    if (menu)
        for (QAction* a : menu->actions()) texts.append(a->text());
    return texts;
}

// Delivers the event before it returns, so the effects on the model can be compared on the next
// line. The last argument is the set of buttons held after the event: the left one for a press or
// a drag, none for a release.
void Mouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Records the regions painted on a widget.
class PaintLog : public QObject {
public:
    // Returns false so that the event goes on to the widget, which still paints itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    // One entry for each paint event, in order; a test clears it before the step it wants to
    // watch.
    QList<QRegion> regions;
};

// A disk browser over a fixed tree: "/home" holds the folder "/home/a" and a file; "/home/a" one file.
class FixedTreeController : public SourceDiskWidgetController {
public:
    // Made at the first call, whoever asks first, and owned by the controller. Later calls return
    // the same model, so rows added by a test and rows seen by the view are the same.
    QStandardItemModel* ListModel() override {
        if (!m_model) m_model = new QStandardItemModel(this);
        return m_model;
    }
    QString HomePath() override { return QStringLiteral("/home"); }
    // Notes the path first, then replaces the whole list, so every earlier index into the model is
    // invalid after a call. A path other than the two known ones leaves the list empty.
    void OnRequestDiskFilesWithPath(QString path) override {
        requested.append(path);
        ListModel()->clear();
        if (path == "/home") {
            Add("a", "/home/a", true);
            Add("one.png", "/home/one.png", false);
        } else if (path == "/home/a") {
            Add("two.png", "/home/a/two.png", false);
        }
    }
    // Stores the file twice on its row, as a photo and as a surface, because the list code reads
    // both roles. The file type is 2 even for folders and videos; thumbnails() overwrites it where
    // the kind matters.
    void Add(const QString& name, const QString& path, bool dir, int subType = 0) {
        PhotoModel photo;
        photo.SetFileName(name);
        photo.SetFilePath(path);
        photo.SetIsDir(dir);
        photo.SetFileType(2);
        SurfaceItem item;
        item.SetType(7);
        item.SetSubType(subType);
        item.SetName(name);
        item.SetFilePath(path);
        auto* row = new QStandardItem(name);
        row->setData(QVariant::fromValue(photo), SourceRole::Photo);
        row->setData(QVariant::fromValue(item), SourceRole::Surface);
        ListModel()->appendRow(row);
    }
    // Every path asked for, oldest first, so the last entry tells where a click or a step back
    // led.
    QStringList requested;

private:
    QStandardItemModel* m_model = nullptr;
};
}  // namespace

// The fixture behind all the tests. Slots ending in _data fill the table for the slot of the same
// name, which then runs once for each row, with init() before each run.
class TestSourceGroups : public QObject {
    Q_OBJECT
private:
    // Holds the settings file, which keeps the run away from the user's own settings.
    QTemporaryDir m_dir;
    // The folder the box serves files from; the thumbnail tests write their pictures here.
    QTemporaryDir m_sandbox;
    // Declared in the order they depend on each other, box first, so that even plain destruction
    // would take the feed and the manager down before the box.
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<AppManager> m_app;
    std::unique_ptr<SurfaceFeed> m_feed;

    DataCenter* Data() { return m_app->GetDataCenter(); }
    // Returns the data part of the requests for one API, oldest first. It is a copy of the log at
    // this moment, which is why waiting checks call it again on each try.
    QList<QJsonObject> Logged(const QString& api) {
        QList<QJsonObject> out;
        for (const QJsonObject& e : m_box->RequestLog())
            if (e.value("api").toString() == api) out.append(e.value("data").toObject());
        return out;
    }
    // Sets the box's surfaces and returns once the feed has received a push. The counter is read
    // before the change; read afterwards, a quick push could already be counted and the wait would
    // run out. On a timeout the macro leaves only this helper, and the calling test goes on with
    // the failure recorded.
    void Groups(const QJsonArray& items) {
        const int before = m_feed->pushes;
        SetGroupSources(m_box.get(), items);
        QTRY_VERIFY_WITH_TIMEOUT(m_feed->pushes > before, kWait);
    }
    // Starts from a fresh FeatureSupport, so the other features fall back to their defaults at
    // each call.
    void GroupSend(bool on) {
        FeatureSupport features;
        features.SetGroupSend(on);
        Data()->UpdateFeatureSupport(features);
    }
    // Any state but 0 is passed on as sharing, so 1 and 2 differ only in the status value; the
    // group control button shows for 1 alone.
    void Share(int state) {
        ShareStatus status;
        status.SetValue(state);
        Data()->UpdateShareStatus(state != 0, status);
    }
    // Builds the list, shows it at a fixed size and fills it. The widget is shown first because
    // row rectangles need a laid-out view, and the refresh comes after the push so that the model
    // is built from the new surfaces. Row 0 is then a section header and row 1 the first entry.
    std::unique_ptr<SourceGroupWidgetController> ShownGroups(const QJsonArray& items) {
        auto c = std::make_unique<SourceGroupWidgetController>();
        QWidget* w = c->Widget();
        w->resize(kListWidth, kListHeight);
        w->show();
        Groups(items);
        c->RefreshList();
        return c;
    }
    // A row kind of 0 marks a section header; its title is kept as the name of the row's surface.
    QStringList Headers(QStandardItemModel* model) {
        QStringList titles;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->item(r)->data(SourceRole::RowKind).toInt() == 0)
                titles.append(model->item(r)->data(SourceRole::Surface).value<SurfaceItem>().GetName());
        return titles;
    }
    // The point is in viewport coordinates, which CreateRightMenu() and the mouse events sent to
    // the viewport expect.
    QPoint RowCentre(SourceBaseWidget* w, int row) {
        return w->ListView()->visualRect(w->ListView()->model()->index(row, 0)).center();
    }
    // Asks the delegate that paints the button for its place, so the tests keep hitting it when
    // the layout changes. The answer is in viewport coordinates too.
    QRect ButtonOf(SourceGroupWidget* w, int row) {
        auto* d = static_cast<SourceGroupDelegate*>(w->ItemDelegate());
        const QModelIndex index = w->ListView()->model()->index(row, 0);
        return d->ButtonRect(w->ListView()->visualRect(index), index);
    }

private slots:
    // The order matters: the environment is set before the AppManager exists, the box listens
    // before the login, and status sync starts after it.
    void initTestCase() {
        // The checks name texts by their ids ("#548"), whoever starts the test.
        qputenv("ORVANTA_TEXT_IDS", "1");
        // Sends QStandardPaths to test locations instead of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // Registers the type with Qt's meta-object system, which queued signals need in order to
        // carry it.
        qRegisterMetaType<SurfaceItem>();
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        BoxSimulator::Options o;
        o.address = kAddress;
        o.pin = kPin;
        o.sandbox = m_sandbox.path();
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        m_app = std::make_unique<AppManager>();
        QVERIFY(LogInWithPin(*m_box, kPin));
        m_app->StartStatusSync();
        // Waits for the subscription to reach the box, since a notification sent earlier would
        // have no receiver.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify"), 1, kWait);
        m_feed = std::make_unique<SurfaceFeed>();
        // The same holds for surface pushes: Groups() can only count them once the feed is
        // subscribed.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteSurfaceUpdateNotify"), 1, kWait);
    }
    // Goes backwards through the setup: the subscriber and the manager are gone before the box
    // they talk to.
    void cleanupTestCase() {
        m_feed.reset();
        m_app.reset();
        m_box.reset();
    }
    // The box and the manager outlive each test, so refusals, flags, share state, lesson header
    // and toasts would otherwise leak into the next one. The request log is cleared last, which
    // also drops anything logged during the resets.
    void init() {
        m_box->ClearRefusals();
        Data()->UpdateSubScreenEditStatus(false);
        Share(0);
        GroupSend(false);
        Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
        CloseToasts();
        m_box->ClearRequestLog();
    }

    // ---- group list ----

    void sections_data() {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<bool>("empty");
        // A section without entries has no header: with groups alone, #1642 is missing.
        QTest::newRow("groups only") << QJsonArray{GroupJson(1, "g1"), GroupJson(2, "g2")} << QStringList{"#1640"} << false;
        QTest::newRow("others only") << QJsonArray{SurfaceJson(5, "pc")} << QStringList{"#1642"} << false;
        // The other source is pushed before the group, yet the group header is expected first, so
        // the section order does not follow the order of the push.
        QTest::newRow("both") << QJsonArray{SurfaceJson(5, "pc"), GroupJson(1, "g1")} << QStringList{"#1640", "#1642"} << false;
        QTest::newRow("none") << QJsonArray{} << QStringList{} << true;
    }
    void sections() {
        QFETCH(QJsonArray, items);
        QFETCH(QStringList, headers);
        QFETCH(bool, empty);
        auto c = ShownGroups(items);
        QCOMPARE(Headers(c->Model()), headers);
        // One row for each surface and one for each header: "both" gives 2 + 2 = 4. With no
        // surfaces there are no headers either, and the empty text shows instead.
        QCOMPARE(c->Model()->rowCount(), empty ? 0 : items.size() + headers.size());
        QCOMPARE(c->GroupWidget()->IsEmptyShown(), empty);
        QCOMPARE(c->GroupWidget()->EmptyText()->text(), QString("#606"));
        auto* d = c->GroupWidget()->ItemDelegate();
        for (int r = 0; r < c->Model()->rowCount(); ++r) {
            const bool header = c->Model()->item(r)->data(SourceRole::RowKind).toInt() == 0;
            // Headers are 30 pixels high and entries 110; the delegate picks the height from the
            // row kind.
            QCOMPARE(d->sizeHint(QStyleOptionViewItem(), c->Model()->index(r, 0)).height(), header ? 30 : 110);
            // A header stands for no source, so a right click on it must give no menu.
            if (header) QVERIFY(!c->GroupWidget()->CreateRightMenu(RowCentre(c->GroupWidget(), r)));
        }
    }

    // Covers when the button shows and which picture it has. An empty picture stands for no
    // button, and the tooltip then falls back to the row's name.
    void broadcastButton_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("onScreen");
        QTest::addColumn<bool>("screenEdit");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("tip");  // the tooltip over the button, the row's name where there is none
        QTest::newRow("broadcasting") << 10 << false << false << ":/boardcast_checked_normal.png" << "#91784";
        QTest::newRow("idle") << 0 << false << false << ":/boardcast_normal.png" << "#91785";
        // State 1 has no button, although it is neither broadcasting nor on the display.
        QTest::newRow("no sender") << 1 << false << false << "" << "Group 3";
        QTest::newRow("on the display") << 0 << true << false << "" << "Group 3";
        // Screen editing takes the button away even from a group that is broadcasting, state 10.
        QTest::newRow("screen edit") << 10 << false << true << "" << "Group 3";
    }
    void broadcastButton() {
        QFETCH(int, state);
        QFETCH(bool, onScreen);
        QFETCH(bool, screenEdit);
        QFETCH(QString, picture);
        QFETCH(QString, tip);
        auto c = ShownGroups({GroupJson(3, "g3", state)});
        // Set after the list is up, so the check covers editing that starts while the rows are
        // already there.
        Data()->UpdateSubScreenEditStatus(screenEdit);
        // Written straight to the model, which spares the test from opening the group on the box.
        // Row 0 is the header, so the group is in row 1.
        c->Model()->item(1)->setData(onScreen, SourceRole::OnScreen);
        const QModelIndex index = c->Model()->index(1, 0);
        QCOMPARE(SourceGroupDelegate::ShowsButton(index), !picture.isEmpty());
        if (!picture.isEmpty()) QCOMPARE(SourceGroupDelegate::ButtonPicture(index), picture);
        // A screen reader hears the room's name, and the button's state where it shows.
        QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), QString("Group 3"));
        // The description repeats the tooltip only where the button shows; otherwise it is empty,
        // while the tooltip still gives the room's name.
        QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), picture.isEmpty() ? QString() : tip);
        // The pointer resting on the button's place asks the list for a tooltip (none is up before).
        QToolTip::hideText();
        // Qt hides a tooltip after a short delay, so the old text has to be waited out or it could
        // be taken for the new one.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().isEmpty(), kWait);
        QWidget* viewport = c->GroupWidget()->ListView()->viewport();
        const QPoint at = ButtonOf(c->GroupWidget(), 1).center();
        // Sent by hand, because the test does not move a real pointer and no hover timer runs.
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &help);
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), tip, kWait);
    }

    // Follows one click from the button through the signal and the manager to the box, then checks
    // that a click beside the button does something else.
    void broadcastClickShares() {
        auto c = ShownGroups({GroupJson(3, "g3", 0)});
        // The home controller's connection: the menu's shareClicked to AppManager::Share.
        connect(c.get(), &SourceGroupWidgetController::shareClicked, m_app.get(),
                [this](bool checked, QStringList uuids) { m_app->Share(checked, uuids); });
        QSignalSpy shared(c.get(), &SourceGroupWidgetController::shareClicked);
        QSignalSpy shown(c.get(), &SourceBaseWidgetController::sourceClicked);
        QWidget* viewport = c->GroupWidget()->ListView()->viewport();
        const QPoint at = ButtonOf(c->GroupWidget(), 1).center();
        Mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
        // The press alone only marks the row and changes the picture; the switch comes with the
        // release.
        QCOMPARE(c->Model()->item(1)->data(SourceRole::MouseState).toInt(), SourceGroupDelegate::kButtonPressed);
        QCOMPARE(SourceGroupDelegate::ButtonPicture(c->Model()->index(1, 0)), QString(":/boardcast_pressed.png"));
        Mouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QCOMPARE(shared.size(), 1);
        // The signal carries the state before the click. The group was idle, so it says false, and
        // the request that follows has Start set to true.
        QCOMPARE(shared.first().at(0).toBool(), false);
        QCOMPARE(shared.first().at(1).toStringList(), QStringList{"g3"});
        // The row flips at the release, before the test has waited for any request, so the button
        // does not lag behind the click.
        QVERIFY(c->Model()->item(1)->data(SourceRole::Broadcast).toBool());
        QCOMPARE(SourceGroupDelegate::ButtonPicture(c->Model()->index(1, 0)), QString(":/boardcast_checked_hover.png"));
        QTRY_COMPARE_WITH_TIMEOUT(Logged("ShareControl").size(), 1, kWait);
        QCOMPARE(Logged("ShareControl").first().value("Start").toBool(), true);
        QCOMPARE(Logged("ShareControl").first().value("FileList").toArray(), QJsonArray{"g3"});
        // Lets pending events run, so that a late sourceClicked would be seen: a click on the
        // button must not also put the group on the display.
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), 0);
        // A later click on the picture (not the button) puts the group on the display.
        const QPoint picture = RowCentre(c->GroupWidget(), 1) + QPoint(-40, 10);
        // 40 pixels left of the row's centre and 10 below it, which is on the picture and off the
        // button. The share count stays at 1, so the two click areas do not overlap.
        Mouse(viewport, QEvent::MouseButtonPress, picture, Qt::LeftButton);
        Mouse(viewport, QEvent::MouseButtonRelease, picture, Qt::NoButton);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shared.size(), 1);
    }

    // After a press on the button the first move decides: inside the button it switches at once,
    // outside it cancels the press.
    void broadcastPressThenMove_data() {
        QTest::addColumn<bool>("firstInside");
        QTest::addColumn<int>("switchesAtMove");
        QTest::newRow("move inside switches at the move") << true << 1;
        QTest::newRow("first event outside switches nothing") << false << 0;
    }
    void broadcastPressThenMove() {
        QFETCH(bool, firstInside);
        QFETCH(int, switchesAtMove);
        auto c = ShownGroups({GroupJson(3, "g3", 10)});
        // Listens on the widget itself, and the test does not connect the signal to the manager,
        // so only the mouse handling is under test.
        QSignalSpy shared(c->GroupWidget(), &SourceGroupWidget::shareClicked);
        QWidget* viewport = c->GroupWidget()->ListView()->viewport();
        const QRect b = ButtonOf(c->GroupWidget(), 1);
        Mouse(viewport, QEvent::MouseButtonPress, b.center(), Qt::LeftButton);
        // One pixel beside the centre stays inside. The other point is 10 pixels left of the
        // button and 20 below its lower edge.
        Mouse(viewport, QEvent::MouseMove, firstInside ? b.center() + QPoint(1, 0) : b.bottomLeft() + QPoint(-10, 20),
              Qt::LeftButton);
        QCOMPARE(shared.size(), switchesAtMove);
        // The group starts in state 10, so the state before the switch is true.
        if (switchesAtMove) QCOMPARE(shared.first().at(0).toBool(), true);
        Mouse(viewport, QEvent::MouseButtonRelease, b.center(), Qt::NoButton);
        // The release adds nothing: after a move inside the switch is already done, and after a
        // move outside the press no longer counts, even though the release is back on the button.
        QCOMPARE(shared.size(), switchesAtMove);
        // The row starts as broadcasting. One switch makes it false (!1); with none it stays true
        // (!0).
        QCOMPARE(c->Model()->item(1)->data(SourceRole::Broadcast).toBool(), !switchesAtMove);
    }

    // Each row is named after the id that popupCommands() uses for the same command, and the
    // operate type is the same in both tables. An empty title means the command goes out without a
    // question.
    void groupMenuCommands_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("5") << "#572" << 9 << "" << "";
        QTest::newRow("6") << "#573" << 10 << "" << "";
        QTest::newRow("0") << "#574" << 1 << "#558" << "#575";
        QTest::newRow("1") << "#576" << 2 << "" << "";
        QTest::newRow("2") << "#577" << 3 << "" << "";
        QTest::newRow("3") << "#578" << 4 << "#578" << "#579";
        QTest::newRow("4") << "#580" << 5 << "#580" << "#581";
    }
    void groupMenuCommands() {
        QFETCH(QString, action);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // Set before the menu is built, since without this feature a group row has no menu.
        GroupSend(true);
        auto c = ShownGroups({GroupJson(3, "g3")});
        std::unique_ptr<QMenu> menu(c->GroupWidget()->CreateRightMenu(RowCentre(c->GroupWidget(), 1)));
        // The order of the entries counts as well, not only which ones there are.
        QCOMPARE(ActionTexts(menu.get()),
                 (QStringList{"#572", "#573", "#574", "#576", "#577", "#578", "#580"}));
        ActionNamed(menu.get(), action)->trigger();
        if (!title.isEmpty()) {
            KRMessageBox* box = c->GroupWidget()->MessageBox();
            QVERIFY(box);
            QCOMPARE(box->title(), title);
            QCOMPARE(box->message(), message);
            // Gives a request sent too early the chance to reach the log; without this the check
            // below could pass for the wrong reason.
            QCoreApplication::processEvents();
            QVERIFY(Logged("GroupControl").isEmpty());
            box->accept();
        }
        QTRY_COMPARE_WITH_TIMEOUT(Logged("GroupControl").size(), 1, kWait);
        QCOMPARE(Logged("GroupControl").first().value("OperateType").toInt(), type);
        // The row's menu addresses just its own group, unlike the popup, which sends an empty
        // list.
        QCOMPARE(Logged("GroupControl").first().value("GroupUUIDList").toArray(), QJsonArray{"g3"});
    }

    // "Group control" on the dark panel: the theme's light text on the panel's dark button.
    void groupControlReadsOnTheDarkPanel() {
        QWidget host;
        host.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
        // The parent owns the widget and carries the style sheet, so the button gets its colours
        // from the theme as a child would in a styled window.
        auto* groups = new SourceGroupWidget(&host);
        QPushButton* button = groups->GroupCtrlButton();
        host.show();
        // A style sheet reaches the palette only when the widget is polished; read earlier, the
        // colours could be the defaults.
        button->ensurePolished();
        QCOMPARE(button->palette().color(button->foregroundRole()), KRTheme::Color("white"));
        QCOMPARE(button->palette().color(button->backgroundRole()), KRTheme::Color("dark-line"));
    }

    // The commands and types match those of the row menu, but the questions have texts of their
    // own: command 0 asks #609 and #610 here, and #558 and #575 there.
    void popupCommands_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("5") << 5 << 9 << "" << "";
        QTest::newRow("6") << 6 << 10 << "" << "";
        QTest::newRow("0") << 0 << 1 << "#609" << "#610";
        QTest::newRow("1") << 1 << 2 << "" << "";
        QTest::newRow("2") << 2 << 3 << "" << "";
        QTest::newRow("3") << 3 << 4 << "#611" << "#612";
        QTest::newRow("4") << 4 << 5 << "#613" << "#614";
    }
    void popupCommands() {
        QFETCH(int, id);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, message);
        GroupSend(true);
        // The button shows only with group send on and share state 1, so both are set before the
        // click.
        Share(1);
        auto c = ShownGroups({GroupJson(3, "g3")});
        QPushButton* button = c->GroupWidget()->GroupCtrlButton();
        QVERIFY(button->isVisible());
        button->click();
        GroupCtrlPopupWidget* popup = c->GroupWidget()->PopupWidget();
        QVERIFY(popup && popup->isVisible());
        popup->ControlGroup()->button(id)->click();
        // The popup closes at once on a command, before any question is answered.
        QVERIFY(!popup->isVisible());
        if (!title.isEmpty()) {
            KRMessageBox* box = c->GroupWidget()->MessageBox();
            QVERIFY(box);
            QCOMPARE(box->title(), title);
            QCOMPARE(box->message(), message);
            // First the refusal: after it, nothing may have been sent.
            box->reject();
            QCoreApplication::processEvents();
            QVERIFY(Logged("GroupControl").isEmpty());
            // The popup is closed by now, so the command is given again straight to the widget,
            // and this time accepted. The single request logged afterwards belongs to this second
            // round.
            c->GroupWidget()->OnGroupCtrlClicked(id);
            c->GroupWidget()->MessageBox()->accept();
        }
        QTRY_COMPARE_WITH_TIMEOUT(Logged("GroupControl").size(), 1, kWait);
        QCOMPARE(Logged("GroupControl").first().value("OperateType").toInt(), type);
        // No group is named in a command from the popup; the list is present but empty.
        QCOMPARE(Logged("GroupControl").first().value("GroupUUIDList").toArray(), QJsonArray());
    }

    // Raised over its button, the popup stands clear of the bar the button sits in, not only of
    // the button.
    void popupClearsTheButtonsBar() {
        GroupSend(true);
        Share(1);
        auto c = ShownGroups({GroupJson(3, "g3")});
        SourceGroupWidget* w = c->GroupWidget();
        // High enough that the button lies more than 600 pixels down, which leaves room for the
        // popup to open above it.
        w->resize(kListWidth, 720);
        QPushButton* button = w->GroupCtrlButton();
        // Visibility and position settle with the layout, so both are waited for before anything
        // is measured.
        QTRY_VERIFY(button->isVisible());
        QTRY_VERIFY(button->geometry().top() > 600);
        button->click();
        GroupCtrlPopupWidget* popup = w->PopupWidget();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        const int buttonTop = button->mapToGlobal(QPoint(0, 0)).y();
        // The bar begins where the list ends, so its top is the lower edge of the list in screen
        // coordinates.
        const int barTop = w->ListView()->mapToGlobal(QPoint(0, w->ListView()->height())).y();
        // Makes the next check mean something: if the bar began within the gap above the button, a
        // popup placed by the button alone would clear the bar as well.
        QVERIFY(barTop < buttonTop - PopupWidget::kAnchorGap);
        QVERIFY2(popup->geometry().bottom() < barTop - PopupWidget::kAnchorGap,
                 qPrintable(QStringLiteral("popup ends at %1, bar starts at %2").arg(popup->geometry().bottom()).arg(barTop)));
    }

    // The volume buttons map to an operate type and a mute flag: buttons 0 and 1 send type 7 with
    // mute on and off, buttons 2 and 3 send type 8 with mute off and on.
    void popupLayoutAndVolume_data() {
        QTest::addColumn<int>("volume");  // -1: a window layout
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mute");
        QTest::newRow("layout") << -1 << 6 << 0;
        QTest::newRow("582") << 0 << 7 << 1;
        QTest::newRow("583") << 1 << 7 << 0;
        QTest::newRow("584") << 2 << 8 << 0;
        QTest::newRow("585") << 3 << 8 << 1;
    }
    void popupLayoutAndVolume() {
        QFETCH(int, volume);
        QFETCH(int, type);
        QFETCH(int, mute);
        GroupSend(true);
        Share(1);
        auto c = ShownGroups({GroupJson(3, "g3")});
        c->GroupWidget()->GroupCtrlButton()->click();
        GroupCtrlPopupWidget* popup = c->GroupWidget()->PopupWidget();
        // The layout choice starts at type 1 each time the popup is made, before anything is
        // clicked.
        QCOMPARE(popup->LayoutWidget()->Type(), 1);
        // Emits the layout widget's signal instead of clicking one of its parts. The first number
        // arrives as ScreenLayout and the second as ToolbarLocation.
        if (volume < 0) emit popup->LayoutWidget()->btnClicked(3, 2);
        else popup->VolumeGroup()->button(volume)->click();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("GroupControl").size(), 1, kWait);
        const QJsonObject sent = Logged("GroupControl").first();
        QCOMPARE(sent.value("OperateType").toInt(), type);
        QCOMPARE(sent.value("Mute").toInt(), mute);
        if (volume < 0) {
            QCOMPARE(sent.value("ScreenLayout").toInt(), 3);
            QCOMPARE(sent.value("ToolbarLocation").toInt(), 2);
        }
    }

    // Answer -2 gives the same toast as success; 5 stands for a refusal that stays silent.
    void groupControlAnswers_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("toast");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("-2") << -2 << true;
        QTest::newRow("5") << 5 << false;
    }
    void groupControlAnswers() {
        QFETCH(int, result);
        QFETCH(bool, toast);
        GroupSend(true);
        auto c = ShownGroups({GroupJson(3, "g3")});
        // Arranged before the command goes out, so that the box already knows its answer when the
        // request arrives.
        if (result != 0) m_box->RefuseRequest("GroupControl", result, "no");
        std::unique_ptr<QMenu> menu(c->GroupWidget()->CreateRightMenu(RowCentre(c->GroupWidget(), 1)));
        ActionNamed(menu.get(), "#576")->trigger();
        // Shows that the command reached the box; the answer comes later, so the toast needs its
        // own wait.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("GroupControl").size(), 1, kWait);
        if (toast) {
            QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#599"), kWait);
        } else {
            // A second, accepted command shows its toast: the refused one showed none before it.
            ActionNamed(menu.get(), "#576")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#599"), kWait);
            // Exactly one toast: a second one would have come from the refused command.
            QCOMPARE(Toasts().count("#599"), 1);
        }
    }

    // The button needs all three: the group send feature, share state 1 exactly, and no screen
    // editing. Each row after the first breaks one of them.
    void groupCtrlButtonVisibility_data() {
        QTest::addColumn<bool>("groupSend");
        QTest::addColumn<int>("share");
        QTest::addColumn<bool>("screenEdit");
        QTest::addColumn<bool>("visible");
        QTest::newRow("all set") << true << 1 << false << true;
        QTest::newRow("no flag") << false << 1 << false << false;
        QTest::newRow("share 0") << true << 0 << false << false;
        QTest::newRow("share 2") << true << 2 << false << false;
        QTest::newRow("screen edit") << true << 1 << true << false;
    }
    void groupCtrlButtonVisibility() {
        QFETCH(bool, groupSend);
        QFETCH(int, share);
        QFETCH(bool, screenEdit);
        QFETCH(bool, visible);
        // The conditions are in place before the widget is built, so this checks the state the
        // list starts with, not a later change.
        GroupSend(groupSend);
        Share(share);
        Data()->UpdateSubScreenEditStatus(screenEdit);
        auto c = ShownGroups({GroupJson(3, "g3")});
        QCOMPARE(c->GroupWidget()->GroupCtrlButton()->isVisible(), visible);
    }

    void groupMenuConditions_data() {
        QTest::addColumn<bool>("groupSend");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("menu");
        QTest::newRow("online with flag") << true << 0 << true;
        // State 2 counts as offline, and such a group cannot be controlled, so it has no menu even
        // with the feature on.
        QTest::newRow("offline") << true << 2 << false;
        QTest::newRow("no flag") << false << 0 << false;
    }
    void groupMenuConditions() {
        QFETCH(bool, groupSend);
        QFETCH(int, state);
        QFETCH(bool, menu);
        GroupSend(groupSend);
        auto c = ShownGroups({GroupJson(3, "g3", state)});
        // The caller owns the menu, hence the unique_ptr here and in the other tests. A null
        // result means the row has none.
        std::unique_ptr<QMenu> m(c->GroupWidget()->CreateRightMenu(RowCentre(c->GroupWidget(), 1)));
        QCOMPARE(bool(m), menu);
    }

    // Entries that are not groups have a menu built from conditions: #548 is present throughout,
    // #556 needs group send, and #1549 shows for surface 1000 during a lesson of type 1.
    void otherRowMenu() {
        GroupSend(true);
        HDKTLessonHeaderData lesson;
        lesson.SetType(1);
        Data()->UpdateHDKTLessonHeaderData(lesson);
        auto c = ShownGroups({SurfaceJson(1000, "board"), SurfaceJson(5, "pc")});
        std::unique_ptr<QMenu> menu(c->GroupWidget()->CreateRightMenu(RowCentre(c->GroupWidget(), 1)));
        QCOMPARE(ActionTexts(menu.get()), (QStringList{"#548", "#556", "#1549"}));
        // Same lesson, ordinary id 5: the third entry is gone.
        menu.reset(c->GroupWidget()->CreateRightMenu(RowCentre(c->GroupWidget(), 2)));
        QCOMPARE(ActionTexts(menu.get()), (QStringList{"#548", "#556"}));
        ActionNamed(menu.get(), "#556")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSurfaceOperate").size(), 1, kWait);
        // #556 goes out without a question, as operate type 9.
        QCOMPARE(Logged("RemoteSurfaceOperate").first().value("OperateType").toInt(), 9);
        QVERIFY(Toasts().contains("#604"));
        GroupSend(false);
        // The menu is built from the flags at the moment of the call, so a change needs a new one.
        menu.reset(c->GroupWidget()->CreateRightMenu(RowCentre(c->GroupWidget(), 2)));
        QCOMPARE(ActionTexts(menu.get()), QStringList{"#548"});
        ActionNamed(menu.get(), "#548")->trigger();
        KRMessageBox* box = c->GroupWidget()->MessageBox();
        QVERIFY(box);
        box->accept();
        // The log still holds the request from #556, so the one sent after the question is the
        // second, and last() picks it.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSurfaceOperate").size(), 2, kWait);
        QCOMPARE(Logged("RemoteSurfaceOperate").last().value("OperateType").toInt(), 3);
    }

    // ---- disk browser ----

    void diskRowsAndStack() {
        // The controller lives on the stack and makes its widget on demand; the real file requests
        // are replaced by the fixed tree.
        FixedTreeController c;
        auto* w = static_cast<SourceDiskWidget*>(c.Widget());
        w->resize(kListWidth, kListHeight);
        w->show();
        QVERIFY(w->findChild<QWidget*>("back-button"));
        QVERIFY(w->findChild<QWidget*>("home-button")->isVisible());
        QVERIFY(!w->findChild<QWidget*>("clear-top-btn")->isVisible());
        QVERIFY(!w->findChild<QWidget*>("cloud-button")->isVisible());
        c.OnRequestDiskFilesWithPath("/home");
        // Adds a third row after the two of "/home", to be turned into a date header.
        c.Add("2026-12-14", "", false);
        // The model hands out a copy of the photo, so it is changed and then written back.
        PhotoModel header = c.ListModel()->item(2)->data(SourceRole::Photo).value<PhotoModel>();
        header.SetIsHeadTitle(true);
        c.ListModel()->item(2)->setData(QVariant::fromValue(header), SourceRole::Photo);
        auto* d = w->DiskDelegate();
        // Three kinds of row: a folder is 40 pixels high, a file 110 and a head title 30.
        QCOMPARE(d->sizeHint(QStyleOptionViewItem(), c.ListModel()->index(0, 0)).height(), 40);
        QCOMPARE(d->sizeHint(QStyleOptionViewItem(), c.ListModel()->index(1, 0)).height(), 110);
        QCOMPARE(d->sizeHint(QStyleOptionViewItem(), c.ListModel()->index(2, 0)).height(), 30);
        QSignalSpy home(&c, &SourceDiskWidgetController::goHome);
        // Entering a folder puts its path on the stack and asks for its files. The index comes
        // from the current model, as the request replaces the rows.
        w->OnItemClicked(c.ListModel()->index(0, 0));
        QCOMPARE(c.FolderStack(), QStringList{"/home/a"});
        QCOMPARE(c.requested.last(), QString("/home/a"));
        // Going back empties the stack of "/home/a" and falls back to HomePath(). Only the next
        // step back, with nothing left on the stack, leaves the browser through goHome.
        c.OnGoBack();
        QCOMPARE(c.requested.last(), QString("/home"));
        QCOMPARE(home.size(), 0);
        c.OnGoBack();
        QCOMPARE(home.size(), 1);
    }

    // A click on a file locks further file clicks for a while, so a double click opens the file
    // once.
    void diskClickLock() {
        FixedTreeController c;
        auto* w = static_cast<SourceDiskWidget*>(c.Widget());
        w->resize(kListWidth, kListHeight);
        w->show();
        c.OnRequestDiskFilesWithPath("/home");
        QSignalSpy clicked(w, &SourceBaseWidget::clicked);
        QSignalSpy entered(w, &SourceDiskWidget::enterDir);
        w->OnItemClicked(c.ListModel()->index(1, 0));
        // Comes while the lock holds, so it is dropped and the count stays at 1.
        w->OnItemClicked(c.ListModel()->index(1, 0));
        QCOMPARE(clicked.size(), 1);
        QVERIFY(w->IsClickLocked());
        // The lock ends by itself through the event loop, which the waiting keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(!w->IsClickLocked(), kWait);
        w->OnItemClicked(c.ListModel()->index(1, 0));
        QCOMPARE(clicked.size(), 2);
        // Folder clicks never lock.
        QTRY_VERIFY_WITH_TIMEOUT(!w->IsClickLocked(), kWait);
        // Loads "/home" afresh before each folder click: entering "/home/a" replaces the rows, and
        // row 0 would then be a file.
        c.OnRequestDiskFilesWithPath("/home");
        w->OnItemClicked(c.ListModel()->index(0, 0));
        QVERIFY(!w->IsClickLocked());
        c.OnRequestDiskFilesWithPath("/home");
        w->OnItemClicked(c.ListModel()->index(0, 0));
        // Both folder clicks were let through although they came right after each other.
        QCOMPARE(entered.size(), 2);
    }

    void finishedTaskRepaintsItsRow() {
        FixedTreeController c;
        auto* w = static_cast<SourceDiskWidget*>(c.Widget());
        w->resize(kListWidth, kListHeight);
        w->show();
        c.OnRequestDiskFilesWithPath("/home");
        c.Add("x.png", "/x.png", false);
        // The first paints cover the whole list. They have to be over before the log is attached,
        // or they would be taken for the repaint under test.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        PaintLog log;
        w->ListView()->viewport()->installEventFilter(&log);
        QVariantMap variant;
        // The second number of the task index is the row, here the "x.png" added last. The key has
        // to be turned into text because QVariantMap is keyed by strings.
        variant.insert(QString::number(ImageLoaderManager::kIndexKey), QVariant::fromValue(ImageLoaderTaskIndex{0, 2}));
        c.OnImageLoaderTaskFinished(c.ImageLoader(), variant);
        QTRY_VERIFY_WITH_TIMEOUT(!log.regions.isEmpty(), kWait);
        const QRect viewport = w->ListView()->viewport()->rect();
        // Painting is clipped to the viewport, so the expected row rectangle is clipped as well.
        const QRect row = w->ListView()->visualRect(c.ListModel()->index(2, 0)) & viewport;
        QCOMPARE(log.regions.first().boundingRect(), row);
        // Another manager's task repaints nothing: the next paint holds row 0 alone.
        log.regions.clear();
        ImageLoaderManager other;
        c.OnImageLoaderTaskFinished(&other, variant);
        // Had the foreign task marked row 2, the next paint would cover both rows and its bounding
        // box would be larger than row 0.
        variant.insert(QString::number(ImageLoaderManager::kIndexKey), QVariant::fromValue(ImageLoaderTaskIndex{0, 0}));
        c.OnImageLoaderTaskFinished(c.ImageLoader(), variant);
        QTRY_VERIFY_WITH_TIMEOUT(!log.regions.isEmpty(), kWait);
        QCOMPARE(log.regions.first().boundingRect(), w->ListView()->visualRect(c.ListModel()->index(0, 0)) & viewport);
    }

    // Mode 0 adds the delete entry #586, and group send adds #588 and #589. Sub type 1 and screen
    // editing remove the menu altogether.
    void diskMenu_data() {
        QTest::addColumn<bool>("groupSend");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subType");
        QTest::addColumn<bool>("screenEdit");
        QTest::addColumn<QStringList>("actions");  // empty with "none": no menu
        QTest::newRow("home mode") << true << 1 << 0 << false << QStringList{"#588", "#589"};
        QTest::newRow("clear mode") << true << 0 << 0 << false << QStringList{"#588", "#589", "#586"};
        QTest::newRow("no flag, clear mode") << false << 0 << 0 << false << QStringList{"#586"};
        QTest::newRow("sub type 1") << true << 0 << 1 << false << QStringList{"none"};
        QTest::newRow("screen edit") << true << 0 << 0 << true << QStringList{"none"};
    }
    void diskMenu() {
        QFETCH(bool, groupSend);
        QFETCH(int, mode);
        QFETCH(int, subType);
        QFETCH(bool, screenEdit);
        QFETCH(QStringList, actions);
        GroupSend(groupSend);
        Data()->UpdateSubScreenEditStatus(screenEdit);
        FixedTreeController c;
        auto* w = static_cast<SourceDiskWidget*>(c.Widget());
        w->resize(kListWidth, kListHeight);
        w->show();
        c.SetHeaderMode(mode);
        // No path was requested, so the list starts empty and this file is row 0.
        c.Add("x.png", "/x.png", false, subType);
        std::unique_ptr<QMenu> menu(w->CreateRightMenu(RowCentre(w, 0)));
        // The word "none" asks for a null menu, which differs from a menu without entries.
        if (actions == QStringList{"none"}) {
            QVERIFY(!menu);
            return;
        }
        QCOMPARE(ActionTexts(menu.get()), actions);
    }

    // Deleting one file and clearing the list both ask first and only emit a signal; the widget
    // itself removes nothing here.
    void diskDeleteAndClear() {
        FixedTreeController c;
        auto* w = static_cast<SourceDiskWidget*>(c.Widget());
        w->resize(kListWidth, kListHeight);
        w->show();
        // Mode 0 is what brings out the clear button; diskRowsAndStack() finds it hidden without
        // this call.
        c.SetHeaderMode(0);
        QVERIFY(w->findChild<QWidget*>("clear-top-btn")->isVisible());
        c.Add("x.png", "/data/x.png", false);
        QSignalSpy deleted(w, &SourceDiskWidget::deleteFile);
        QSignalSpy cleared(w, &SourceBaseWidget::clear);
        std::unique_ptr<QMenu> menu(w->CreateRightMenu(RowCentre(w, 0)));
        ActionNamed(menu.get(), "#586")->trigger();
        QCOMPARE(w->MessageBox()->title(), QString("#600"));
        QCOMPARE(w->MessageBox()->message(), QString("#601"));
        w->MessageBox()->accept();
        QCOMPARE(deleted.size(), 1);
        // The signal carries the full path and not the shown name.
        QCOMPARE(deleted.first().first().toString(), QString("/data/x.png"));
        static_cast<QPushButton*>(w->findChild<QWidget*>("clear-top-btn"))->click();
        QCOMPARE(w->MessageBox()->title(), QString("#558"));
        QCOMPARE(w->MessageBox()->message(), QString("#618"));
        w->MessageBox()->accept();
        QCOMPARE(cleared.size(), 1);
    }

    // The enum values travel as plain ints, because a test column needs a type known to the
    // meta-object system.
    void thumbnails_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("drawn");
        QTest::newRow("picture") << "ok.png" << 2 << int(SourceDiskDelegate::ThumbnailPicture);
        QTest::newRow("damaged") << "broken.png" << 2 << int(SourceDiskDelegate::ThumbnailDamaged);
        QTest::newRow("video") << "clip.mp4" << 3 << int(SourceDiskDelegate::ThumbnailVideo);
    }
    void thumbnails() {
        QFETCH(QString, file);
        QFETCH(int, fileType);
        QFETCH(int, drawn);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(m_sandbox.filePath("ok.png"));
        QFile broken(m_sandbox.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The name promises a picture but the content is none, so loading has to fail in the
        // decoder.
        broken.write("not a picture");
        broken.close();
        // Made once with ffmpeg, as a one-second test pattern, and kept in the sandbox for later
        // runs. The ffmpeg program must be on the path, otherwise the return code is not 0 and the
        // test fails here.
        if (file == "clip.mp4" && !QFile::exists(m_sandbox.filePath("clip.mp4"))) {
            const int rc = QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                        "testsrc=size=160x120:rate=5", "-t", "1", "-pix_fmt", "yuv420p",
                                                        m_sandbox.filePath("clip.mp4")});
            QCOMPARE(rc, 0);
        }
        FixedTreeController c;
        auto* w = static_cast<SourceDiskWidget*>(c.Widget());
        w->resize(kListWidth, kListHeight);
        w->show();
        c.Add(file, m_sandbox.filePath(file), false);
        c.Add("other.png", m_sandbox.filePath("ok.png"), false);
        // Changes the copy and stores it again, so that the view's own paints and the direct calls
        // below see the same load and file type.
        PhotoModel photo = c.ListModel()->item(0)->data(SourceRole::Photo).value<PhotoModel>();
        photo.SetLoadType(SourceDiskDelegate::LoadLocal);
        photo.SetFileType(fileType);
        c.ListModel()->item(0)->setData(QVariant::fromValue(photo), SourceRole::Photo);
        QSignalSpy finished(c.ImageLoader(), &ImageLoaderManager::imageLoaderTaskFinished);
        // As large as one file row, so the delegate can be called directly and its result compared
        // without reading pixels.
        QImage canvas(kListWidth, 110, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, kListWidth, 110);
        // Still loading: the file kind's icon.
        QCOMPARE(int(w->DiskDelegate()->PaintThumbnail(&painter, option, c.ListModel()->index(0, 0), photo)),
                 int(SourceDiskDelegate::ThumbnailKindIcon));
        // The first paint started the load, and its result arrives while this wait runs the event
        // loop.
        QVERIFY(finished.wait(kWait));
        QCOMPARE(ImageLoaderManager::RowOfVariant(finished.first().at(1)), 0);
        QCOMPARE(int(w->DiskDelegate()->PaintThumbnail(&painter, option, c.ListModel()->index(0, 0), photo)), drawn);
        // A failed picture is not loaded again at the next repaint.
        w->DiskDelegate()->PaintThumbnail(&painter, option, c.ListModel()->index(0, 0), photo);
        // A new attempt would show up as a running task.
        QCOMPARE(c.ImageLoader()->LoadingCount(), 0);
    }

    void webThumbnailFromBox() {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The blank in the name is intended: the request has to carry it percent-encoded.
        picture.save(m_sandbox.filePath("shared one.png"));
        Device device;  // the box as the login leaves it in DataCenter
        device.SetIpv4(kAddress);
        Data()->UpdateDevice(device);
        ImageLoaderManager loader;
        QSignalSpy finished(&loader, &ImageLoaderManager::imageLoaderTaskFinished);
        // The row in the task index is 4, which the finished signal has to bring back unchanged.
        WebImageLoaderTask task(90000, m_sandbox.filePath("shared one.png"), 0, 0, {0, 4}, QRect(1, 1, 1, 1), 0);
        bool failed = true;
        // The first call has no picture yet: it returns a null pixmap without reporting failure
        // and leaves the load running.
        QVERIFY(loader.AddTask(&task, QRect(1, 1, 1, 1), true, &failed, QPixmap()).isNull());
        QVERIFY(!failed);
        QVERIFY(finished.wait(kWait));
        QCOMPARE(ImageLoaderManager::RowOfVariant(finished.first().at(1)), 4);
        // The same task now gets the loaded picture directly, in the size of the file, 64 by 48.
        const QPixmap got = loader.AddTask(&task, QRect(1, 1, 1, 1), true, &failed, QPixmap());
        QVERIFY2(!failed, qPrintable(m_box->HttpRequests().join(" | ") + " host=" + Data()->GetDevice().GetIpv4()));
        QCOMPARE(got.size(), QSize(64, 48));
        // QUrl::toPercentEncoding() also encodes slashes, so the blank becomes %20 and each slash
        // %2F in the expected path.
        QVERIFY(m_box->HttpRequests().last().contains("path=" + QUrl::toPercentEncoding(m_sandbox.filePath("shared one.png"))));
    }

    // ---- group guests ----

    void guestRows() {
        auto c = std::make_unique<SourceGroupGuestWidgetController>();
        c->Widget()->resize(kListWidth, kListHeight);
        c->Widget()->show();
        Groups({GroupJson(1, "g1"), GroupJson(2, "g2"), SharedFileJson(7, "a.png", "/s/a.png", 2),
                SharedFileJson(8, "b.mp4", "/s/b.mp4", 3)});
        QStandardItemModel* m = c->Model();
        // Two headers, two groups and two files make six rows. The controller fills its model by
        // itself after the push, so no refresh is called.
        QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(), 6, kWait);
        QCOMPARE(m->item(0)->data(SourceRole::Surface).value<SurfaceItem>().GetName(), QString("#1641"));
        // Both groups show the same text #615 and not their own names.
        QCOMPARE(m->item(1)->data(SourceRole::Surface).value<SurfaceItem>().GetName(), QString("#615"));
        QCOMPARE(m->item(2)->data(SourceRole::Surface).value<SurfaceItem>().GetName(), QString("#615"));
        QCOMPARE(m->item(3)->data(SourceRole::Surface).value<SurfaceItem>().GetName(), QString("#1642"));
        const PhotoModel photo = m->item(4)->data(SourceRole::Photo).value<PhotoModel>();
        // The row carries disk id 90000, while the delete requests further down go out with 90010,
        // so the two numbers must not be swapped.
        QCOMPARE(photo.GetDiskID(), 90000);
        QCOMPARE(photo.GetLoadType(), 2);
        QCOMPARE(photo.GetFileType(), 2);
        QCOMPARE(photo.GetFilePath(), QString("/s/a.png"));
        // Not among the box's open files: no id, no frame.
        QCOMPARE(m->item(4)->data(SourceRole::Surface).value<SurfaceItem>().GetId(), -1);
        QVERIFY(!m->item(4)->data(SourceRole::OnScreen).toBool());
        SourceGroupGuestWidget* w = c->GuestWidget();
        // Only the shared files can be deleted; a group row offers no menu.
        QVERIFY(!w->CreateRightMenu(RowCentre(w, 1)));
        std::unique_ptr<QMenu> menu(w->CreateRightMenu(RowCentre(w, 4)));
        QCOMPARE(ActionTexts(menu.get()), QStringList{"#586"});
        ActionNamed(menu.get(), "#586")->trigger();
        QCOMPARE(w->MessageBox()->title(), QString("#600"));
        QCOMPARE(w->MessageBox()->message(), QString("#601"));
        w->MessageBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("DeleteDiskFile").size(), 1, kWait);
        QCOMPARE(Logged("DeleteDiskFile").first().value("DiskID").toInt(), 90010);
        QCOMPARE(Logged("DeleteDiskFile").first().value("PathList").toArray(), QJsonArray{"/s/a.png"});
        // The row goes once the box has reported the change, so the count is waited for: 6 - 1 =
        // 5.
        QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(), 5, kWait);
        w->ClearButton()->click();
        QCOMPARE(w->MessageBox()->title(), QString("#602"));
        QCOMPARE(w->MessageBox()->message(), QString("#603"));
        w->MessageBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("DeleteDiskFile").size(), 2, kWait);
        QCOMPARE(Logged("DeleteDiskFile").last().value("DiskID").toInt(), 90010);
        // Clear lists the files still shared; "/s/a.png" is already gone and must not be named
        // again.
        QCOMPARE(Logged("DeleteDiskFile").last().value("PathList").toArray(), QJsonArray{"/s/b.mp4"});
        // The header over the files disappears with the last file, which leaves the group header
        // and two groups.
        QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(), 3, kWait);
        // Nothing shared any more: clear sends nothing. A later single delete is the next request
        // on the connection, with the disk id kept from the first.
        w->ClearButton()->click();
        w->MessageBox()->accept();
        // No file row is left to click, so the widget's signal is raised directly.
        emit w->deleteFile("/s/z.png");
        QTRY_COMPARE_WITH_TIMEOUT(Logged("DeleteDiskFile").size(), 3, kWait);
        QCOMPARE(Logged("DeleteDiskFile").last().value("PathList").toArray(), QJsonArray{"/s/z.png"});
        QCOMPARE(Logged("DeleteDiskFile").last().value("DiskID").toInt(), 90010);
    }

    void guestShownFile() {
        auto c = std::make_unique<SourceGroupGuestWidgetController>();
        c->Widget()->show();
        QJsonObject shown = SharedFileJson(7, "a.png", "/s/a.png", 2);
        // The same file is among the box's open files as well as in the shared list, so its row
        // gets the real id 7 and the on-screen mark, where guestRows() finds -1 and no mark.
        SetShownFiles(m_box.get(), {shown});
        Groups({shown});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, kWait);
        QVERIFY(c->Model()->item(1)->data(SourceRole::OnScreen).toBool());
        QCOMPARE(c->Model()->item(1)->data(SourceRole::Surface).value<SurfaceItem>().GetId(), 7);
        // Screen editing is switched on with the list already up, and has to take away both the
        // clear button and the file's menu.
        Data()->UpdateSubScreenEditStatus(true);
        QVERIFY(c->GuestWidget()->ClearButton()->isHidden());
        QVERIFY(!c->GuestWidget()->CreateRightMenu(RowCentre(c->GuestWidget(), 1)));
        // The box is shared by the tests and init() does not reset its open files, so they are
        // emptied here.
        SetShownFiles(m_box.get(), {});
    }
};

// Supplies main() with a QApplication, which the widgets need. The test class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestSourceGroups)
#include "tst_source_groups.moc"

/*
 * Drives the group settings page against a simulated box and checks what the page shows and which
 * requests it sends. A typical test puts the box into a state, opens the page through its
 * controller, acts by mouse clicks or direct controller calls, then reads the widgets, the list
 * model and the box's request log. The box and the controller are shared fields, so the setup and
 * cleanup around the tests return both to a known start. A few tests use the list model and
 * delegate alone, painting into an image without page or box.
 */
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

#include "BoxGroups.h"
#include "CustomMenuPopupWidget.h"
#include "GroupListItemDelegate.h"
#include "GroupListItemModel.h"
#include "GroupSettingsWidget.h"
#include "GroupSettingsWidgetController.h"
#include "ItemToolTip.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRTheme.h"
#include "PinCodeKeyboard.h"
#include "SettingsFixture.h"

using namespace settings_test;

// The box lives for the whole run, while the controller, and with it the page, is built anew
// inside each test that needs one. Private slots are what Qt Test runs: a slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per row.
class TestGroupSettings : public QObject {
    Q_OBJECT
private:
    // A joined group's list with one member.
    static void SetOneMember(GroupListItemModel& model) {
        model.SetStatus(1);
        Group g;
        g.SetName("Member");
        g.SetUUID("m-1");
        model.SetGroups({g});
    }

    // Started once in initTestCase and kept across tests, so whatever one test changes in it stays
    // until init puts it back.
    Box m_box;
    // Empty until a test builds it. Page() goes through this pointer, so it may be used only
    // between that point and cleanup.
    std::unique_ptr<GroupSettingsWidgetController> m_c;

    // The cast is unchecked: it relies on the controller's widget being a GroupSettingsWidget.
    GroupSettingsWidget* Page() { return static_cast<GroupSettingsWidget*>(m_c->Widget()); }
    BoxSimulator* Sim() { return m_box.box.get(); }

    void RoundTrip() { m_box.RoundTrip(); }
    // Puts the box in status with its list: 0 joinable groups, 1 host, 2 member.
    void Prepare(int status, const QStringList& names) {
        if (status == 0) SetJoinableGroups(Sim(), names);
        if (status == 1) SetGroupHost(Sim(), "Science wing", names);
        if (status == 2) SetGroupMember(Sim(), "Science wing", names);
    }
    // Brings the page to rest before a test acts. The box gets its state first, so the page's
    // first query already finds it. Then it waits for the status, for one model row per name, and
    // for the single subscription that fits the status: UpdateGroupList for 0,
    // UpdateGroupDeviceList for 1 and 2. The log is emptied last, so a test sees only the requests
    // it caused itself.
    void Open(int status, const QStringList& names) {
        Prepare(status, names);
        m_box.Settle();
        m_c = std::make_unique<GroupSettingsWidgetController>();
        QWidget* w = m_c->Widget();
        QVERIFY(HasHud(w));
        w->resize(800, 560);
        w->show();
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GroupStatus(), status, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Page()->Model()->rowCount(), names.size(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Sim()->SubscriberCount(status == 0 ? "UpdateGroupList" : "UpdateGroupDeviceList") == 1, 10000);
        RoundTrip();
        Sim()->ClearRequestLog();
    }
    // Dialogs may open some time after a click, so this spins the event loop for up to 5 seconds.
    // The wait's result is dropped: after a timeout the caller gets whatever Dialog() then holds,
    // which can be null or hidden.
    KRMessageBox* WaitDialog() {
        (void)QTest::qWaitFor([this] { return Page()->Dialog() && Page()->Dialog()->isVisible(); }, 5000);
        return Page()->Dialog();
    }
    // Takes the text exactly as given, blanks included, so that callers can check the trimming
    // done on the way to the request.
    void AcceptText(const QString& text) {
        KRMessageBox* d = WaitDialog();
        QVERIFY(d);
        d->textInput()->setText(text);
        d->accept();
    }
    // The rectangle is in the coordinates of the list's viewport, which is why the clicks are sent
    // to the viewport and not to the list itself.
    QRect ItemRect(int row) { return Page()->List()->visualRect(Page()->Model()->index(row, 0)); }

private slots:
    void initTestCase() { QVERIFY(m_box.Start(74)); }
    // The controller goes before the box, so no page is left when the simulator is destroyed.
    void cleanupTestCase() {
        m_c.reset();
        m_box.box.reset();
    }
    // Undoes what an earlier test left in the box: refusals are lifted, and the last of the two
    // state calls decides, leaving the box in status 0 with no joinable groups. The shell log is
    // emptied too, since joinWithPin searches it for PINs.
    void init() {
        m_box.box->ClearRefusals();
        SetGroupHost(Sim(), "x", {});
        SetJoinableGroups(Sim(), {});
        shell::ClearLog();
    }
    // The page is destroyed first and a round trip with the box follows, so this happens before
    // the next init changes the box's state.
    void cleanup() {
        m_c.reset();
        RoundTrip();
    }

    // The list column holds the common tail of two API names: "GroupList" gives GetGroupList and
    // UpdateGroupList. The right column is the text number of the right button's caption, and
    // empty is the Status property expected on the empty page's button when there are no names.
    void firstStatusListensAndFollowsTable_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("empty");
        QTest::newRow("none, joinable") << 0 << QStringList{"Lab A", "Lab B"} << "GroupList" << "BG_STYLE_NORMAL" << 445 << "";
        QTest::newRow("none, empty") << 0 << QStringList{} << "GroupList" << "BG_STYLE_NORMAL" << 445 << "NO_GROUP";
        QTest::newRow("host, 3") << 1 << QStringList{"A", "B", "C"} << "GroupDeviceList" << "BG_STYLE_HIGHLIGHT" << 453 << "";
        QTest::newRow("host, empty") << 1 << QStringList{} << "GroupDeviceList" << "BG_STYLE_HIGHLIGHT" << 453
                                     << "NO_DEVICE_IN_GROUP";
        QTest::newRow("member") << 2 << QStringList{"Host", "Me"} << "GroupDeviceList" << "BG_STYLE_NORMAL" << 454 << "";
    }
    // Builds the page by hand instead of through Open, because Open clears the request log and the
    // order of the very first requests is what counts here.
    void firstStatusListensAndFollowsTable() {
        QFETCH(int, status);
        QFETCH(QStringList, names);
        QFETCH(QString, list);
        QFETCH(QString, style);
        QFETCH(int, right);
        QFETCH(QString, empty);
        Prepare(status, names);
        m_box.Settle();
        m_c = std::make_unique<GroupSettingsWidgetController>();
        // Qt needs the type registered under its name to carry a Group through a queued
        // connection, so it must be known once the controller exists.
        QVERIFY(QMetaType::type("Group") != QMetaType::UnknownType);
        QWidget* w = m_c->Widget();
        w->resize(800, 560);
        // The page is not shown yet, so isVisible() would be false in any case. isVisibleTo(w)
        // tells whether the header would appear with its page, and it must not before a status is
        // known.
        QVERIFY(!Page()->Header()->isVisibleTo(w));
        w->show();
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GroupStatus(), status, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->SubscriberCount("Update" + list), 1, 10000);
        QTRY_COMPARE(Sim()->SubscriberCount("GetGroupStatus"), 1);
        // One query, then the listening request, then the status's list and its subscription.
        QTRY_COMPARE(Sim()->LoggedApis(), (QStringList{"GetGroupStatus", "GetGroupStatus", "Get" + list, "Update" + list}));
        QTRY_COMPARE(Page()->Model()->rowCount(), names.size());
        // The busy display must be gone before the widgets are compared, as the checks below do
        // not wait.
        QTRY_VERIFY(!HasHud(w));
        QCOMPARE(Page()->TitleLabel()->isVisible(), status != 0);
        QCOMPARE(Page()->HeaderMessageLabel()->isVisible(), status == 0);
        QCOMPARE(Page()->PinLabel()->isVisible(), status == 1);
        QCOMPARE(Page()->RenameButton()->isVisible(), status == 1);
        QCOMPARE(Page()->MenuButton()->isVisible(), status == 1);
        QCOMPARE(Page()->RightButton()->property("BG_STYLE").toString(), style);
        QCOMPARE(Page()->RightButton()->text(), Text(right));
        if (status == 1) {
            // The caption and the PIN are joined by one space. This check waits, and the name
            // checks after it read the labels at once.
            QTRY_COMPARE(Page()->PinLabel()->text(), Text(455) + " 4821");
            QCOMPARE(Page()->TitleLabel()->text(), QString("Science wing"));
            QCOMPARE(m_c->GetGroupName(), QString("Science wing"));
            // The group's name is never smaller than the PIN line under it (the message line is hidden
            // while a name shows).
            const int name = QFontInfo(Page()->TitleLabel()->font()).pixelSize();
            QVERIFY2(name >= QFontInfo(Page()->PinLabel()->font()).pixelSize(), qPrintable(QString::number(name)));
        }
        if (status == 0) {
            // Alone in the header, the explanation reads at the page's body size.
            const int message = QFontInfo(Page()->HeaderMessageLabel()->font()).pixelSize();
            QVERIFY2(message >= KRTheme::Pixels("fs-body"), qPrintable(QString::number(message)));
        }
        if (empty.isEmpty()) {
            QCOMPARE(Page()->Content()->CurrentWidget(), Page()->ContentPage());
            // With a group the line ends in the number of devices, so the row with A, B and C
            // expects Text(458) followed by " 3". Without a group it is the fixed Text(456).
            QCOMPARE(Page()->MessageLabel()->text(),
                     status == 0 ? Text(456) : Text(458) + " " + QString::number(names.size()));
            QCOMPARE(Page()->SubMessageLabel()->isVisible(), status == 0);
        } else {
            QCOMPARE(Page()->Content()->CurrentWidget(), Page()->EmptyPage());
            QCOMPARE(Page()->EmptyButton()->property("Status").toString(), empty);
            QCOMPARE(Page()->EmptyButton()->text(), Text(empty == "NO_GROUP" ? 459 : 460));
            // A compact message in the middle of the free area, the container drawing no card around it.
            QVERIFY(Page()->Content()->property("empty").toBool());
            QPushButton* message = Page()->EmptyButton();
            // Less than a third of the container's height shows that the button keeps to its text
            // and is not stretched over the free area.
            QVERIFY2(message->height() < Page()->Content()->height() / 3, qPrintable(QString::number(message->height())));
            const QPoint centre = message->mapTo(Page()->Content(), message->rect().center());
            // Two pixels of play allow for rounding when the height or width is halved.
            QVERIFY(qAbs(centre.y() - Page()->Content()->height() / 2) <= 2);
            QVERIFY(qAbs(centre.x() - Page()->Content()->width() / 2) <= 2);
        }
        if (empty.isEmpty()) QVERIFY(!Page()->Content()->property("empty").toBool());
    }

    // The page may hold only one list subscription at a time. When the box turns from no group to
    // host, the old one must fall to 0 subscribers and the new one rise to 1, or the page would go
    // on receiving pushes for a list it no longer shows.
    void statusChangeMovesSubscription() {
        Open(0, {"Lab A"});
        SetGroupHost(Sim(), "Science wing", {"A", "B"});
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GroupStatus(), 1, 10000);
        QTRY_COMPARE(Sim()->SubscriberCount("UpdateGroupList"), 0);
        QTRY_COMPARE(Sim()->SubscriberCount("UpdateGroupDeviceList"), 1);
        QTRY_COMPARE(Page()->Model()->rowCount(), 2);
        // Read only after the two rows have arrived, so the list request is certain to be in the
        // log.
        const QStringList apis = Sim()->LoggedApis();
        QVERIFY(apis.contains("GetGroupDeviceList"));
        QVERIFY(apis.contains("UpdateGroupDeviceList"));
        // An unchanged status reloads and resubscribes nothing.
        Sim()->ClearRequestLog();
        Sim()->SetState("groupstatus", {{"Status", 1}});
        RoundTrip();
        // The log is compared as a whole, so one more group request of any kind fails the test.
        // GetCastPolicy is the entry that is there after a round trip.
        QCOMPARE(Sim()->LoggedApis(), QStringList{"GetCastPolicy"});
        QCOMPARE(Page()->GroupStatus(), 1);
    }

    // A hidden page must not act on a status change: it keeps status 0 and asks for no device
    // list. Once shown again it has to catch up with the box by itself, as the box does not change
    // a second time.
    void answersWhileHiddenAreDropped() {
        Open(0, {"Lab A"});
        Page()->hide();
        SetGroupHost(Sim(), "Science wing", {"A"});
        // Gives the change time to reach the page. Without it the next check would pass simply
        // because nothing had arrived yet.
        RoundTrip();
        QCOMPARE(Page()->GroupStatus(), 0);
        QVERIFY(!Sim()->LoggedApis().contains("GetGroupDeviceList"));
        Page()->show();
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GroupStatus(), 1, 10000);
    }

    void actionsSendTheirFields_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("api");
        // The request's data is compared as a whole object, so a missing field fails and so does
        // an extra one. Dismiss and quit must send no fields.
        QTest::addColumn<QJsonObject>("data");
        QTest::newRow("create") << 0 << "create" << "CreateGroup" << QJsonObject{{"GroupName", "New room"}};
        // RenameGroup serves both the group and its members, and the UUID alone tells them apart:
        // "group-0" is the group itself, "member-2" the member in row 1, as the members' numbers
        // start at 1.
        QTest::newRow("rename") << 1 << "rename" << "RenameGroup" << QJsonObject{{"NewName", "New room"}, {"UUID", "group-0"}};
        QTest::newRow("rename member") << 1 << "renameMember" << "RenameGroup"
                                       << QJsonObject{{"NewName", "New room"}, {"UUID", "member-2"}};
        QTest::newRow("delete member") << 1 << "deleteMember" << "DeleteGroupMember" << QJsonObject{{"UUID", "member-2"}};
        QTest::newRow("dismiss") << 1 << "right" << "DismissGroup" << QJsonObject{};
        QTest::newRow("quit") << 2 << "right" << "QuitGroup" << QJsonObject{};
    }
    void actionsSendTheirFields() {
        QFETCH(int, status);
        QFETCH(QString, action);
        QFETCH(QString, api);
        QFETCH(QJsonObject, data);
        Open(status, {"A", "B"});
        const QModelIndex row1 = Page()->Model()->index(1, 0);
        if (action == "create") {
            QTest::mouseClick(Page()->RightButton(), Qt::LeftButton);
            // The blanks around the name differ from action to action, yet every row expects "New
            // room", so the name has to be trimmed at both ends before it is sent.
            AcceptText("  New room ");
        } else if (action == "rename") {
            QTest::mouseClick(Page()->RenameButton(), Qt::LeftButton);
            QCOMPARE(WaitDialog()->text(), QString("Science wing"));
            AcceptText(" New room");
        } else if (action == "renameMember") {
            // The path to a painted button: the item's rectangle, the tile inside it, then the
            // button inside the tile. The buttons are no widgets, so a press has to land on these
            // coordinates.
            const QRect r = GroupListItemDelegate::RenameButtonRect(GroupListItemDelegate::CellRect(ItemRect(1)));
            QTest::mousePress(Page()->List()->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(WaitDialog()->text(), QString("B"));
            AcceptText("New room ");
        } else if (action == "deleteMember") {
            const QRect r = GroupListItemDelegate::DeleteButtonRect(GroupListItemDelegate::CellRect(ItemRect(1)));
            // A press without a release is enough, because the delegate reacts to the press
            // itself.
            QTest::mousePress(Page()->List()->viewport(), Qt::LeftButton, {}, r.center());
            // The index is read while the dialog is still open. Accepting removes a row from the
            // model, after which an index taken earlier must no longer be used.
            QCOMPARE(row1.data(GroupListItemModel::kDeleteStateRole).toInt(), 2);
            QCOMPARE(WaitDialog()->message(), Text(462));
            WaitDialog()->accept();
        } else {
            QTest::mouseClick(Page()->RightButton(), Qt::LeftButton);
            // The same button dismisses the group for its host and quits it for a member, so the
            // question differs: 464 for status 1, 465 for status 2.
            QCOMPARE(WaitDialog()->message(), Text(status == 1 ? 464 : 465));
            WaitDialog()->accept();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), 1, 10000);
        QCOMPARE(m_box.Logged(api).first(), data);
        // The box's status and list pushes follow.
        if (api != "RenameGroup" && api != "DeleteGroupMember")
            QTRY_COMPARE_WITH_TIMEOUT(Page()->GroupStatus(), api == "CreateGroup" ? 1 : 0, 10000);
        // Two members were opened and one is deleted, so one row must remain once the box has
        // pushed its new list.
        if (api == "DeleteGroupMember") QTRY_COMPARE_WITH_TIMEOUT(Page()->Model()->rowCount(), 1, 10000);
        QTRY_VERIFY(!HasHud(Page()));
        QTRY_VERIFY(!Page()->Dialog());
    }

    void blankNamesSendNothing_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("create") << 0;
        QTest::newRow("rename") << 1;
    }
    // A name of blanks only is empty after trimming. The dialog still closes, but neither
    // CreateGroup nor RenameGroup may reach the box.
    void blankNamesSendNothing() {
        QFETCH(int, status);
        Open(status, {"A"});
        QTest::mouseClick(status == 0 ? Page()->RightButton() : Page()->RenameButton(), Qt::LeftButton);
        AcceptText("   ");
        QTRY_VERIFY(!Page()->Dialog());
        RoundTrip();
        QCOMPARE(Sim()->LoggedApis(), QStringList{"GetCastPolicy"});
    }

    void joinWithPin() {
        Open(0, {"Lab A", "Lab B"});
        // Only status 0 tiles open the keypad; a wrong PIN shows its box, then the keypad again.
        QTest::mouseClick(Page()->List()->viewport(), Qt::LeftButton, {}, ItemRect(1).center());
        QTRY_VERIFY(Page()->Keyboard() && Page()->Keyboard()->isVisible());
        QCOMPARE(Page()->Keyboard()->PinLength(), 4);
        // The fourth digit sends the request without a further key, as the keypad's length is 4.
        for (int d : {9, 9, 9, 9}) Page()->Keyboard()->PressKey(d);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("JoinGroup").size(), 1, 10000);
        // Row 1 was clicked and the joinable groups are numbered from 1, hence "joinable-2".
        QCOMPARE(m_box.Logged("JoinGroup").first().value("UUID").toString(), QString("joinable-2"));
        QCOMPARE(WaitDialog()->message(), Text(470));
        // The wrong PIN is reported by the dialog alone and must not appear as a toast as well.
        QCOMPARE(ToastText(Page()), QString());
        WaitDialog()->accept();
        QTRY_VERIFY(Page()->Keyboard() && Page()->Keyboard()->isVisible());
        for (int d : {1, 2, 3, 4}) Page()->Keyboard()->PressKey(d);
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GroupStatus(), 2, 10000);
        QCOMPARE(m_box.Logged("JoinGroup").size(), 2);
        // Neither the wrong nor the right PIN may appear in readable form in the shell's log. The
        // loop below looks for the right one in the box's request log too, turning each entry into
        // text so that every field is covered.
        QVERIFY(!shell::LogContains("9999"));
        QVERIFY(!shell::LogContains("1234"));
        for (const QJsonObject& e : Sim()->RequestLog())
            QVERIFY(!QJsonDocument(e).toJson().contains("1234"));
        // A member's tile opens nothing.
        QTRY_VERIFY(Page()->Model()->rowCount() > 0);
        QTRY_VERIFY(!Page()->Keyboard());
        QTest::mouseClick(Page()->List()->viewport(), Qt::LeftButton, {}, ItemRect(0).center());
        // Runs the events the click has posted, so a keypad opened by them would be there for the
        // next check.
        QCoreApplication::processEvents();
        QVERIFY(!Page()->Keyboard());
    }

    void errorCodesShowTheirText_data() {
        QTest::addColumn<int>("code");
        for (int code = 1; code <= 10; ++code) QTest::newRow(qPrintable(QString::number(code))) << code;
    }
    // Each of the codes 1 to 10 has a text of its own, numbered from 466 to 475: code 5 gives 465
    // + 5 = 470, the message joinWithPin expects in its dialog. The box's own word "refused" must
    // not be shown for these codes.
    void errorCodesShowTheirText() {
        QFETCH(int, code);
        Open(0, {});
        Sim()->RefuseRequest("CreateGroup", code, "refused");
        QTest::mouseClick(Page()->RightButton(), Qt::LeftButton);
        AcceptText("Room");
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(465 + code), 10000);
        QVERIFY(!HasHud(Page()));
        QCOMPARE(Page()->GroupStatus(), 0);
    }

    // Any result but 0 is a refusal: the box's message as a toast, and the page stays as it was,
    // whatever the refused answer carries.
    void refusalsLeaveThePageAsItWas_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("api");
        QTest::addColumn<int>("code");
        // The number is the status the page is opened in. The two list requests start in the
        // opposite status, because the list is fetched on a change: GetGroupList starts at 1 and
        // is asked for on the move to 0. Each request runs with 11 and -1, both outside the codes
        // 1 to 10 that have their own texts.
        const QList<QPair<int, QString>> requests{
            {0, "CreateGroup"},       {1, "RenameGroup"},     {1, "DismissGroup"},   {2, "QuitGroup"},
            {1, "DeleteGroupMember"}, {1, "PowerOnRelayGet"}, {1, "PowerOnRelaySet"}, {0, "JoinGroup"},
            {1, "GetGroupStatus"},    {1, "GetGroupList"},    {0, "GetGroupDeviceList"}};
        for (const auto& r : requests)
            for (int code : {11, -1})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(r.second).arg(code))) << r.first << r.second << code;
    }
    void refusalsLeaveThePageAsItWas() {
        QFETCH(int, status);
        QFETCH(QString, api);
        QFETCH(int, code);
        Open(status, {"A", "B"});
        const QString message = QStringLiteral("refused by the box");
        // Names and values that occur nowhere else in this test. If any of them shows up on the
        // page, the content of a refused answer was used.
        const QJsonArray decoy{QJsonObject{{"Name", "Decoy"}, {"UUID", "decoy-1"}, {"IsSelf", true}}};
        Sim()->RefuseRequest(api, code, message,
                             {{"Status", status == 0 ? 1 : 0}, {"List", decoy}, {"AfterList", decoy},
                              {"PINCode", "0000"}, {"PowerOnRelay", 1}});
        int expectedStatus = status;
        // Calls the controller directly, past the dialogs and the keypad, so the checks for no
        // dialog and no keypad at the end concern only what the refusal itself opens.
        if (api == "CreateGroup") m_c->CreateGroup("Room");
        if (api == "RenameGroup") m_c->RenameGroup("Room");
        if (api == "DismissGroup") m_c->DismissGroup();
        if (api == "QuitGroup") m_c->QuitGroup();
        if (api == "DeleteGroupMember") m_c->DeleteGroupMember(Page()->Model()->GroupAt(1));
        if (api == "PowerOnRelayGet") m_c->GetPowerOnRelay();
        if (api == "PowerOnRelaySet") m_c->SetPowerOnRelay(true);
        if (api == "JoinGroup") m_c->JoinGroup("joinable-1", "1234");
        if (api == "GetGroupStatus") m_c->LoadGroupStatus();
        // The lists are asked for when the status changes: the box moves, its list is refused.
        if (api == "GetGroupList") {
            expectedStatus = 0;
            SetJoinableGroups(Sim(), {"Lab A", "Lab B"});
        }
        if (api == "GetGroupDeviceList") {
            expectedStatus = 1;
            SetGroupHost(Sim(), "Science wing", {"A", "B"});
        }
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), message, 10000);
        // A refused status query still turns into the page's subscription to status changes,
        // which the fault refuses too; nothing is asked again after that.
        const int asked = api == "GetGroupStatus" ? 2 : 1;
        // The count is checked twice: first waiting until the expected requests are in, then again
        // after a round trip, which would bring a repeated request to light.
        QTRY_COMPARE(m_box.Logged(api).size(), asked);
        RoundTrip();
        QCOMPARE(m_box.Logged(api).size(), asked);
        QVERIFY(!HasHud(Page()));
        QCOMPARE(Page()->GroupStatus(), expectedStatus);
        for (int row = 0; row < Page()->Model()->rowCount(); ++row)
            QVERIFY(Page()->Model()->GroupAt(row).GetName() != "Decoy");
        // The two list cases are left out because their status has changed and the new list was
        // refused, so the two rows from the start are not required there.
        if (api != "GetGroupList" && api != "GetGroupDeviceList") QCOMPARE(Page()->Model()->rowCount(), 2);
        QVERIFY(!Page()->TitleLabel()->text().contains("Decoy"));
        QVERIFY(!Page()->PinLabel()->text().contains("0000"));
        QVERIFY(!Page()->Dialog());
        QVERIFY(!Page()->Keyboard());
        // The menu may not exist at all or may exist hidden. Both count as closed.
        QVERIFY(!Page()->RelayMenu() || !Page()->RelayMenu()->isVisible());
        QVERIFY(!Page()->PowerOnRelay());
    }

    // The request gets no answer at all, unlike a refusal. The user sees Text(474), the same text
    // as for code 9 (465 + 9), and the busy display must not stay up. The wait is 30 seconds
    // instead of the usual 10.
    void transportFailureToasts() {
        Open(0, {});
        Sim()->DropAnswers(1);
        m_c->CreateGroup("Room");
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(474), 30000);
        QVERIFY(!HasHud(Page()));
    }

    void relayMenu_data() {
        QTest::addColumn<int>("relay");
        QTest::newRow("off") << 0;
        QTest::newRow("on") << 1;
    }
    void relayMenu() {
        QFETCH(int, relay);
        // Set before the page opens, so the value is in the box by the time the menu button makes
        // the page ask for it.
        Sim()->SetState("relay", {{"PowerOnRelay", relay}}, false);
        Open(1, {"A"});
        QTest::mouseClick(Page()->MenuButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Page()->RelayMenu() && Page()->RelayMenu()->isVisible(), 10000);
        QCOMPARE(Page()->RelayMenu()->IsSelected(0), relay == 1);
        QTest::mouseClick(Page()->RelayMenu()->Button(0), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("PowerOnRelaySet").size(), 1, 10000);
        // A click sends the opposite of the current value: with the relay at 1 the request must
        // carry false, with 0 it must carry true.
        QCOMPARE(m_box.Logged("PowerOnRelaySet").first().value("PowerOnRelay").toBool(), relay == 0);
        QTRY_VERIFY(!Page()->RelayMenu()->isVisible());
    }

    // The tiles stand centred in their card, as many to a row as fit, also once a scroll bar takes
    // its room.
    void tileGridStandsCentred_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("members");
        QTest::newRow("three columns") << 800 << 4;
        QTest::newRow("two columns") << 560 << 4;
        QTest::newRow("scrolling") << 800 << 14;
    }
    void tileGridStandsCentred() {
        QFETCH(int, width);
        QFETCH(int, members);
        QStringList names;
        for (int i = 1; i <= members; ++i) names.append(QString("Room %1").arg(100 + i));
        Open(1, names);
        Page()->resize(width, 560);
        QListView* list = Page()->List();
        QWidget* card = Page()->Content();
        // Maps a tile from the viewport to the card, so its position can be compared with the
        // card's width even if the list has margins inside the card.
        const auto tile = [&](int row) {
            const QRectF cell = GroupListItemDelegate::CellRect(list->visualRect(Page()->Model()->index(row, 0)));
            return QRectF(list->viewport()->mapTo(card, cell.topLeft().toPoint()), cell.size());
        };
        // The first row of tiles: its left gap to the card and its right gap (the scroll bar's room not
        // counted).
        const auto gaps = [&] {
            // Finds the last tile of the first row by walking on while the tops agree to within a
            // pixel. With four members in three columns, tiles 0 to 2 share a top and last ends at
            // 2.
            int last = 0;
            while (last + 1 < members && qAbs(tile(last + 1).top() - tile(0).top()) < 1) ++last;
            const int bar = list->verticalScrollBar()->isVisible() ? list->verticalScrollBar()->width() : 0;
            return qMakePair(tile(0).left(), card->width() - tile(last).right() - bar);
        };
        // Tried repeatedly, because the layout may follow the resize only later. The checks after
        // it rely on the tiles having come to rest.
        QTRY_VERIFY2(qAbs(gaps().first - gaps().second) <= 2,
                     qPrintable(QString("%1 px left, %2 px right").arg(gaps().first).arg(gaps().second)));
        // No room for one more column.
        QVERIFY(gaps().first + gaps().second < GroupListItemDelegate::kItemWidth);
        // Fourteen members in three columns need five rows and must scroll, while the four members
        // of the other cases need two rows and must not.
        QCOMPARE(list->verticalScrollBar()->isVisible(), members > 6);
    }

    // Pins the tile's measures in pixels, then walks the delegate through press, leave and hover,
    // with no list view involved. The button states live in the model under two roles: 0 normal, 1
    // hover, 2 pressed.
    void delegateGeometry() {
        GroupListItemModel model;
        SetOneMember(model);
        GroupListItemDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(10, 20, 200, 116);
        const QModelIndex index = model.index(0, 0);
        QCOMPARE(delegate.sizeHint(option, index), QSize(200, 116));
        // An invalid index has no size, so the result is the default, invalid QSize and not the
        // rectangle's size.
        QCOMPARE(delegate.sizeHint(option, QModelIndex()), QSize());
        const QRectF tile = GroupListItemDelegate::CellRect(option.rect);
        // The item spans x 10 to 210 and y 20 to 136. The tile leaves 16 pixels free at the left
        // and at the bottom and is drawn in by half a pixel on each side: 10 + 16.5 = 26.5 and 200
        // - 17 = 183.
        QCOMPARE(tile, QRectF(26.5, 20.5, 183, 99));
        QCOMPARE(GroupListItemDelegate::DeleteButtonRect(tile), QRect(185, 24, 20, 20));
        // Centred across the tile: 78 + 40 = 118, the same as 26.5 + 91.5.
        QCOMPARE(GroupListItemDelegate::RenameButtonRect(tile), QRect(78, 85, 80, 24));
        // Rendered: the delete button's colour follows its state.
        auto render = [&] {
            // Large enough for the whole item, whose far corner lies at 210, 136.
            QImage image(220, 140, QImage::Format_ARGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            delegate.paint(&painter, option, index);
            return image;
        };
        // Six pixels left of the centre, at 188, 33. That is still inside the button, which covers
        // x 185 to 204, so the same point serves for the press and for the colour.
        const QPoint del = GroupListItemDelegate::DeleteButtonRect(tile).center() + QPoint(-6, 0);
        const QRgb normal = render().pixel(del);
        QSignalSpy deleted(&delegate, &GroupListItemDelegate::deleted);
        QSignalSpy renamed(&delegate, &GroupListItemDelegate::renamed);
        QMouseEvent press(QEvent::MouseButtonPress, del, Qt::LeftButton, Qt::LeftButton, {});
        delegate.editorEvent(&press, &model, option, index);
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(renamed.size(), 0);
        QCOMPARE(index.data(GroupListItemModel::kDeleteStateRole).toInt(), 2);
        QVERIFY(render().pixel(del) != normal);
        // The point 0, 0 lies outside the button, so the move takes the state from 2 back to 0,
        // and the call returns true. The colour must then be exactly the first one again.
        QVERIFY(delegate.UpdateButtonState(GroupListItemDelegate::DeleteButtonRect(tile), QPoint(0, 0), &model, index,
                                           GroupListItemModel::kDeleteStateRole, QEvent::MouseMove));
        QCOMPARE(index.data(GroupListItemModel::kDeleteStateRole).toInt(), 0);
        QCOMPARE(render().pixel(del), normal);
        const QPoint ren = GroupListItemDelegate::RenameButtonRect(tile).center();
        QMouseEvent hover(QEvent::MouseMove, ren, Qt::NoButton, Qt::NoButton, {});
        // Hovering changes only the painted state. The signal must wait for the press that
        // follows.
        delegate.editorEvent(&hover, &model, option, index);
        QCOMPARE(index.data(GroupListItemModel::kRenameStateRole).toInt(), 1);
        QCOMPARE(renamed.size(), 0);
        QMouseEvent pressRename(QEvent::MouseButtonPress, ren, Qt::LeftButton, Qt::LeftButton, {});
        delegate.editorEvent(&pressRename, &model, option, index);
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(index.data(GroupListItemModel::kRenameStateRole).toInt(), 2);
    }

    // A member's painted rename button wears the header rename button's blue line and caption.
    void memberRenameMatchesHeaderRename_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("normal") << 0;
        QTest::newRow("hover") << 1;
        QTest::newRow("pressed") << 2;
    }
    void memberRenameMatchesHeaderRename() {
        QFETCH(int, state);
        GroupListItemModel model;
        SetOneMember(model);
        const QModelIndex index = model.index(0, 0);
        model.setData(index, state, GroupListItemModel::kRenameStateRole);
        GroupListItemDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(10, 20, 200, 116);
        QImage image(220, 140, QImage::Format_ARGB32);
        image.fill(Qt::black);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter painter(&image);
            delegate.paint(&painter, option, index);
        }
        const QRect ren = GroupListItemDelegate::RenameButtonRect(GroupListItemDelegate::CellRect(option.rect));
        const QColor accent = KRTheme::Color("accent");
        // Halfway down the left edge there is only the border line, away from the corners, so the
        // pixel must be the accent colour itself.
        QCOMPARE(image.pixelColor(ren.left(), ren.center().y()), accent);
        int blueInk = 0;
        int greyInk = 0;
        // Leaves out the border: for a button at 78, 85 of 80 by 24 pixels this reads x 81 to 154
        // and y 88 to 105, where only the caption and its background are.
        for (int y = ren.top() + 3; y < ren.bottom() - 2; ++y)
            for (int x = ren.left() + 3; x < ren.right() - 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Blue ink has far more blue than red. Grey ink is darker than 200 with red and
                // blue nearly equal, so a light background counts as neither.
                if (c.blue() - c.red() > 80) ++blueInk;
                if (c.red() < 200 && qAbs(c.red() - c.blue()) < 20) ++greyInk;
            }
        // More than 20 blue pixels prove that a caption was painted at all. Without this, an empty
        // button would pass the check for grey.
        QVERIFY2(blueInk > 20, qPrintable(QString::number(blueInk)));
        QCOMPARE(greyInk, 0);
    }

    // Repeats the steps of Open because Prepare always names the group "Science wing". The name
    // here has 210 characters, so the title must end in an ellipsis (U+2026) and keep the full
    // name in its tooltip.
    void longGroupNameIsElided() {
        const QString name = QString("Very long group name ").repeated(10);
        SetGroupHost(Sim(), name, {"A"});
        m_box.Settle();
        m_c = std::make_unique<GroupSettingsWidgetController>();
        m_c->Widget()->resize(800, 560);
        m_c->Widget()->show();
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GroupStatus(), 1, 10000);
        QTRY_VERIFY(!Page()->TitleLabel()->text().isEmpty());
        QVERIFY(Page()->TitleLabel()->text().endsWith(QChar(0x2026)));
        QVERIFY(Page()->TitleLabel()->text().size() < name.size());
        QCOMPARE(Page()->TitleLabel()->toolTip(), name);
    }

    // The tiles elide long names; the tile's tooltip gives the whole name, as written.
    void tileNamesShowWholeAsToolTips_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        for (int status : {0, 1}) {
            const QString list = status == 0 ? "joinable" : "members";
            QTest::newRow(qPrintable(list + ", long")) << status << QString("Science wing, second floor ").repeated(4);
            // Qt would take such a name for rich text if left to guess the format. The tooltip has
            // to show the tags as plain characters.
            QTest::newRow(qPrintable(list + ", looks like HTML")) << status << QString("<b>x</b><img src=\"/dev/zero\">");
        }
    }
    void tileNamesShowWholeAsToolTips() {
        QFETCH(int, status);
        QFETCH(QString, name);
        // The name under test stands in row 1. The short name in row 0 shows that a tile gets its
        // tooltip even when nothing is cut off.
        Open(status, {"A", name});
        const ShownToolTip tip = ToolTipOver(Page()->List(), Page()->Model()->index(1, 0));
        QVERIFY(tip.shown);
        QCOMPARE(tip.text, name);
        QCOMPARE(tip.format, Qt::PlainText);
        QCOMPARE(ToolTipOver(Page()->List(), Page()->Model()->index(0, 0)).text, QString("A"));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the file generated
// by moc has to be included here, after the class.
QTEST_MAIN(TestGroupSettings)
#include "tst_group_settings.moc"

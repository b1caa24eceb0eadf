// The extension displays page against the simulated box: what it asks the box, what it shows.
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QMovie>
#include <QPainter>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>

#include "BoxExtendDisplays.h"
#include "ButtonMenuPopupWidget.h"
#include "ExtendDisplayDiscoveredWidget.h"
#include "ExtendDisplaySettingsWidgetController.h"
#include "ExtendSettingsWidget.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRMessageBox.h"
#include "KRNotificationCenter.h"
#include "SettingExtendListItemDelegate.h"
#include "SettingExtendListModel.h"
#include "SettingExtendListWidget.h"
#include "SettingsFixture.h"
#include "AppManager.h"
#include "SettingsMenu.h"
#include "SettingsMenuController.h"
#include "TestNet.h"

using namespace settings_test;

namespace {
const char kNotify[] = "EDActionNotify";

// Ids and names count from 1 while offlineAt counts from 0; -1 leaves all online. Receivers(2)
// gives hw-1 and hw-2, which are also the first two of Receivers(4), and the discovery tests use
// this overlap as stored receivers that are found again.
QJsonArray Receivers(int count, int offlineAt = -1) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(Receiver(QStringLiteral("hw-%1").arg(i + 1), QStringLiteral("Screen %1").arg(i + 1),
                             testnet::Address(i + 11), i != offlineAt));
    return list;
}

// The visible toast shown without a widget whose text is text.
bool HasLooseToast(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* toast = qobject_cast<KRToast*>(w);
        // Target() is what tells a toast without a widget from one shown over a page or window.
        if (toast && toast->isVisible() && !toast->Target() && toast->Text() == text) return true;
    }
    return false;
}
}  // namespace

class TestExtendSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    std::unique_ptr<ExtendDisplaySettingsWidgetController> m_c;

    BoxSimulator* Sim() { return m_box.box.get(); }
    ExtendSettingsWidget* Page() { return static_cast<ExtendSettingsWidget*>(m_c->Widget()); }
    // Null while no discovery window is open; a window that is closed also leaves null here.
    ExtendDisplayDiscoveredWidget* Window() { return m_c->DiscoveredWidget(); }

    // The page shown with stored receivers, its subscription in place and the log cleared.
    void Open(const QJsonArray& stored, int receiveType = 1) {
        // The box's state is set before the controller is built, so the first load already brings
        // it.
        SetStoredReceivers(Sim(), stored);
        Sim()->SetState("edreceive", {{"ReceiveType", receiveType}}, false);
        m_box.Settle();
        m_c = std::make_unique<ExtendDisplaySettingsWidgetController>();
        Page()->resize(760, 560);
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->ReceiveTypeForm() && m_c->ReceiveType() == receiveType, 10000);
        QTRY_COMPARE(Page()->GetAuthedExtendScreens().size(), stored.size());
        // Waiting for the subscriber matters to the tests that change receivers, since the page
        // follows the box through pushes.
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->SubscriberCount(kNotify), 1, 10000);
        // Lets requests still on their way reach the box first, so that they do not land in the
        // log after it has been cleared.
        m_box.RoundTrip();
        Sim()->ClearRequestLog();
    }
    void OpenDiscovery(const QJsonArray& found) {
        // The found receivers are set before the window opens, and the log is cleared so that the
        // search request can be counted from zero.
        SetDiscoveredReceivers(Sim(), found);
        Sim()->ClearRequestLog();
        // The add row opens the window.
        QTest::mouseClick(Page()->StoredForm()->Items().first()->ImageButton(), Qt::LeftButton);
        QVERIFY(Window());
        QTRY_VERIFY(Window()->isVisible());
        m_box.RoundTrip();
    }
    // The rectangle is in viewport coordinates, so mouse events based on it have to go to the
    // view's viewport and not to the view.
    QRect ListItemRect(QListView* view, int row) { return view->visualRect(view->model()->index(row, 0)); }
    KRMessageBox* WaitDialog() {
        (void)QTest::qWaitFor([this] { return Page()->Dialog() && Page()->Dialog()->isVisible(); }, 5000);
        // Null when no dialog came up within 5 seconds, so callers check the result before they
        // use it.
        return Page()->Dialog();
    }
    // Opens the menu of stored receiver row through its action button and picks entry.
    void PickMenu(int row, int entry) {
        QListView* view = Page()->ListWidget()->ListView();
        // The action button is painted by the delegate and is no widget. Its place is worked out
        // with the delegate's own functions, so the click follows a change of the tile's measures.
        const QRect button = SettingExtendListItemDelegate::ActionButtonRect(
            SettingExtendListItemDelegate::TileRect(ListItemRect(view, row)));
        // Press and release are sent one after the other because the delegate takes a release as a
        // click only after a press on the button.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, button.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, button.center());
        QTRY_VERIFY(Page()->Menu() && Page()->Menu()->isVisible());
        // Entry 0 is rename and entry 1 is delete.
        Page()->Menu()->Button(entry)->click();
    }
    // The row is found by its receive type, whereas CheckedId() counts rows from 0: types 1, 2 and
    // 3 are ids 0, 1 and 2.
    void ClickCheckRow(int value) {
        KRFormItem* row = Page()->ReceiveTypeForm()->FindItem(value);
        QVERIFY(row);
        QTest::mouseClick(row->CheckButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { QVERIFY(m_box.Start(77)); }
    void cleanupTestCase() {
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        Sim()->ClearRefusals();
        Sim()->SetState("edaddresult", {{"Result", 0}}, false);
        SetDiscoveredReceivers(Sim(), {});
        shell::ClearLog();
    }
    void cleanup() {
        m_c.reset();
        // Gives what the closing page still sends, such as the end of its subscription, time to
        // reach the box before the next test counts.
        m_box.RoundTrip();
    }

    void notifyManagerSubscribesOnlyWhenAsked() {
        m_box.Settle();
        {
            EDActionNotifyManager quiet(false);
            // The round trip gives an unwanted subscription time to show up, so the 0 below means
            // more than that nothing has arrived yet.
            m_box.RoundTrip();
            QCOMPARE(Sim()->SubscriberCount(kNotify), 0);
            EDActionNotifyManager eager(true);
            QTRY_COMPARE_WITH_TIMEOUT(Sim()->SubscriberCount(kNotify), 1, 10000);
            eager.Cancel();
        }
        // Both managers are gone by now and no subscription may be left on the box.
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->SubscriberCount(kNotify), 0, 10000);
    }

    void showLoadsAndRenewsSubscriptionHideCancels() {
        m_box.Settle();
        m_c = std::make_unique<ExtendDisplaySettingsWidgetController>();
        QVERIFY(QMetaType::type("ExtendDisplayInfo") != QMetaType::UnknownType);
        QCOMPARE(Page()->objectName(), QString("ExtendSettingsWidget"));
        // Building the page must not talk to the box; loading starts when it is shown.
        QCOMPARE(Sim()->LoggedApis(), QStringList());
        Page()->show();
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->SubscriberCount(kNotify), 1, 10000);
        QTRY_COMPARE(Sim()->LoggedApis(),
                     (QStringList{"EDStoredDevices", "EDGetReceiveType", QString("subscribe:") + kNotify}));
        // A further show ends the subscription and takes it out anew.
        Sim()->ClearRequestLog();
        // Calls the handler directly, since showing a visible widget again would raise no show
        // event.
        m_c->OnPageShown();
        QTRY_COMPARE(Sim()->LoggedApis(), (QStringList{"EDStoredDevices", "EDGetReceiveType",
                                                       QString("unsubscribe:") + kNotify,
                                                       QString("subscribe:") + kNotify}));
        // The old subscription ends before the new one starts, so the box still counts one
        // subscriber and a push does not arrive twice.
        QTRY_COMPARE(Sim()->SubscriberCount(kNotify), 1);
        Sim()->ClearRequestLog();
        Page()->hide();
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->SubscriberCount(kNotify), 0, 10000);
        QCOMPARE(Sim()->LoggedApis(), QStringList{QString("unsubscribe:") + kNotify});
    }

    void answersWhileHiddenChangeNothing() {
        SetStoredReceivers(Sim(), Receivers(2));
        Sim()->SetState("edreceive", {{"ReceiveType", 3}}, false);
        m_box.Settle();
        m_c = std::make_unique<ExtendDisplaySettingsWidgetController>();
        Page()->show();
        m_c->StartDiscover();
        SetDiscoveredReceivers(Sim(), Receivers(4));
        // Hidden before the test goes back to waiting for events, so the answers find a page that
        // is no longer visible.
        Page()->hide();
        // Every answer of the loads above arrives while the page is hidden.
        m_box.RoundTrip();
        // Shows that the search request did reach the box. The empty window is then due to the
        // answer being dropped, not to a request that was never made.
        QVERIFY(Sim()->LoggedApis().contains("EDDiscoveredDevices"));
        // The box holds type 3; 0 means that the controller has taken none.
        QCOMPARE(m_c->ReceiveType(), 0);
        QVERIFY(!Page()->StoredForm());
        QVERIFY(Page()->GetAuthedExtendScreens().isEmpty());
        QVERIFY(Window());
        QCOMPARE(Window()->Model()->rowCount(), 0);
        // With no answer taken in, the window must still be on its searching page.
        QCOMPARE(Window()->Container()->CurrentWidget(), Window()->SearchingPage());
        // Pushes too: the stored list changes on the box.
        SetStoredReceivers(Sim(), Receivers(3));
        m_box.RoundTrip();
        QVERIFY(Page()->GetAuthedExtendScreens().isEmpty());
    }

    void storedListRows_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::newRow("none: the add row only") << 0 << 0;
        // The tiles stand three to a row. One to three receivers need one row and 149 pixels, and
        // each further row adds 122: four receivers take two rows, 149 + 122 = 271, and seven take
        // three, 271 + 122 = 393.
        QTest::newRow("one") << 1 << 149;
        QTest::newRow("three") << 3 << 149;
        QTest::newRow("four, one offline") << 4 << 271;
        QTest::newRow("seven") << 7 << 393;
    }
    void storedListRows() {
        QFETCH(int, count);
        QFETCH(int, height);
        // The last receiver is the offline one. With a count of 0 the index becomes -1, which
        // marks none.
        Open(Receivers(count, count - 1), 2);
        QTRY_VERIFY(!HasHud(Page()));
        const QList<KRFormItem*> rows = Page()->StoredForm()->Items();
        // The add row is always first; the list is a second row that exists only when something is
        // stored.
        QCOMPARE(rows.size(), count ? 2 : 1);
        QCOMPARE(rows.first()->ItemData().key, ExtendSettingsWidget::kAddKey);
        QCOMPARE(rows.first()->ItemData().title, Text(1317));
        QCOMPARE(Page()->StoredForm()->TitleLabel()->text(), Text(89));
        if (count) {
            SettingExtendListWidget* list = Page()->ListWidget();
            QVERIFY(list);
            QCOMPARE(rows.at(1)->ItemData().widget, static_cast<QWidget*>(list));
            QCOMPARE(list->maximumHeight(), height);
            QCOMPARE(list->Model()->rowCount(), count);
            const QModelIndex last = list->Model()->index(count - 1, 0);
            QCOMPARE(last.data(SettingExtendListModel::kHwidRole).toString(), QStringLiteral("hw-%1").arg(count));
            QCOMPARE(last.data(SettingExtendListModel::kInfoRole).value<ExtendDisplayInfo>().IsOnline(), false);
            // The state in words, for the picture's colour.
            QCOMPARE(last.data(Qt::ToolTipRole).toString(), Text(982));
            // With more than one receiver the first is online, so both state texts are seen in the
            // same list.
            if (count > 1) QCOMPARE(list->Model()->index(0, 0).data(Qt::ToolTipRole).toString(), Text(981));
        } else {
            QVERIFY(!Page()->ListWidget());
        }
        // The receive type rows, with the box's type selected.
        const QList<KRFormItem*> types = Page()->ReceiveTypeForm()->Items();
        QCOMPARE(types.size(), 3);
        // The box's type 2 is the second row, id 1.
        QCOMPARE(Page()->ReceiveTypeForm()->CheckedId(), 1);
        QVERIFY(types.at(1)->ItemData().on);
    }

    // The add row's picture ends where the receive type rows' check buttons end.
    void addPictureEndsWithTheCheckButtons() {
        Open(Receivers(1, 1));
        QTRY_VERIFY(!HasHud(Page()));
        QPushButton* add = Page()->StoredForm()->Items().first()->ImageButton();
        QRadioButton* check = Page()->ReceiveTypeForm()->Items().first()->CheckButton();
        QVERIFY(add && check);
        const QImage picture = add->grab().toImage();
        // The picture may have empty space at its right edge, so the last column with a pixel that
        // is not fully transparent is searched for. Columns are visited from left to right, so the
        // last hit wins, and -1 remains when nothing is painted.
        int paintedRight = -1;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qAlpha(picture.pixel(x, y)) > 0) paintedRight = x;
        QVERIFY(paintedRight >= 0);
        // The added 1 turns the index of the last painted column into the edge behind it: column
        // 23 ends at 24. The check button's width gives such an edge as well, so the two can be
        // compared once both are in page coordinates.
        const int addRight = add->mapTo(Page(), QPoint(paintedRight + 1, 0)).x();
        const int checkRight = check->mapTo(Page(), QPoint(check->width(), 0)).x();
        // One pixel of difference is allowed.
        QVERIFY2(qAbs(addRight - checkRight) <= 1, qPrintable(QString("add %1, check %2").arg(addRight).arg(checkRight)));
    }

    void discoveryListsOnlyUnstored_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("listed");
        // With hw-1 and hw-2 stored and hw-1 to hw-4 found, hw-3 and hw-4 are left to offer.
        QTest::newRow("two new of four") << 2 << 4 << 2;
        QTest::newRow("all new") << 0 << 3 << 3;
        QTest::newRow("all stored") << 3 << 3 << 0;
        QTest::newRow("nothing found") << 1 << 0 << 0;
    }
    void discoveryListsOnlyUnstored() {
        QFETCH(int, stored);
        QFETCH(int, found);
        QFETCH(int, listed);
        Open(Receivers(stored));
        OpenDiscovery(Receivers(found));
        QTRY_COMPARE(m_box.Logged("EDDiscoveredDevices").size(), 1);
        QTRY_COMPARE(Window()->Model()->rowCount(), listed);
        // The listed ids go on right after the stored ones: with two stored, row 0 has to be hw-3.
        for (int i = 0; i < listed; ++i)
            QCOMPARE(Window()->Model()->index(i, 0).data(SettingExtendListModel::kInfoRole).value<ExtendDisplayInfo>().GetHWID(),
                     QStringLiteral("hw-%1").arg(stored + i + 1));
        if (listed) {
            QCOMPARE(Window()->Container()->CurrentWidget(), static_cast<QWidget*>(Window()->List()));
            QCOMPARE(Window()->Movie()->state(), QMovie::NotRunning);
        } else {
            // Receivers that are all stored already count like none found: the window stays on the
            // searching page and its animation keeps running.
            QCOMPARE(Window()->Container()->CurrentWidget(), Window()->SearchingPage());
            QCOMPARE(Window()->Movie()->state(), QMovie::Running);
        }
    }

    void addOutcome_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("toast");
        // A successful add has no toast of its own; the window closes instead.
        QTest::newRow("added") << 0 << "";
        QTest::newRow("refused") << 1 << Text(977);
        QTest::newRow("other") << 6 << Text(978);
    }
    void addOutcome() {
        QFETCH(int, result);
        QFETCH(QString, toast);
        Open(Receivers(1));
        OpenDiscovery(Receivers(3));
        // hw-1 is stored already, so the window offers hw-2 and hw-3, and the click on row 1 below
        // has to ask for hw-3.
        QTRY_COMPARE(Window()->Model()->rowCount(), 2);
        Sim()->SetState("edaddresult", {{"Result", result}}, false);
        Sim()->ClearRequestLog();
        // The window is deleted after a successful add. QPointer turns null then, which the test
        // waits for, where a plain pointer would dangle.
        QPointer<ExtendDisplayDiscoveredWidget> window = Window();
        // The box gets the request in this thread, before any answer can reach the page.
        bool hudAtRequest = false;
        // The finding is kept in a flag and checked later, because a check inside the lambda would
        // leave the lambda and not the test.
        QMetaObject::Connection c = connect(Sim(), &BoxSimulator::requestReceived, this, [&](const QString& api) {
            if (api == "EDAdd") hudAtRequest = window && HasHud(window->Container());
        });
        QTest::mouseClick(window->List()->viewport(), Qt::LeftButton, {}, ListItemRect(window->List(), 1).center());
        QTRY_COMPARE(m_box.Logged("EDAdd"), (QList<QJsonObject>{QJsonObject{{"HWID", "hw-3"}}}));
        disconnect(c);
        QVERIFY(hudAtRequest);
        if (result == 0) {
            // Success closes the window, and the new receiver shows up in both the page's list and
            // its model.
            QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
            QVERIFY(!Window());
            QTRY_COMPARE(Page()->GetAuthedExtendScreens().size(), 2);
            QTRY_COMPARE(Page()->ListWidget()->Model()->rowCount(), 2);
        } else {
            // After a refusal the window stays open for another try, shows the toast itself and
            // drops its HUD, while the stored list keeps its one receiver.
            QTRY_COMPARE_WITH_TIMEOUT(ToastText(window), toast, 10000);
            QVERIFY(!HasHud(window->Container()));
            QCOMPARE(Window(), window.data());
            QCOMPARE(Page()->GetAuthedExtendScreens().size(), 1);
        }
    }

    void addAfterWindowClosedToastsWithoutWidget_data() {
        QTest::addColumn<bool>("answerError");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("toast");
        // The window can be gone when either the add answer fails or the push brings the outcome.
        // The first row covers the answer and the other two the push, so the same texts have to
        // appear in both cases.
        QTest::newRow("add answer error") << true << 0 << Text(978);
        QTest::newRow("push refused") << false << 1 << Text(977);
        QTest::newRow("push other") << false << 9 << Text(978);
    }
    void addAfterWindowClosedToastsWithoutWidget() {
        QFETCH(bool, answerError);
        QFETCH(int, result);
        QFETCH(QString, toast);
        Open(Receivers(0));
        OpenDiscovery(Receivers(2));
        QTRY_COMPARE(Window()->Model()->rowCount(), 2);
        QPointer<ExtendDisplayDiscoveredWidget> window = Window();
        if (answerError) {
            Sim()->RefuseRequest("EDAdd", 4, "busy");
            // The user closes the window while the request is on its way.
            QMetaObject::Connection c = connect(Sim(), &BoxSimulator::requestReceived, this, [&](const QString& api) {
                // Closes the window at the moment the box gets the request, which is before the
                // answer can be handled.
                if (api == "EDAdd" && window) window->reject();
            });
            QTest::mouseClick(window->List()->viewport(), Qt::LeftButton, {}, ListItemRect(window->List(), 0).center());
            QTRY_VERIFY(!m_box.Logged("EDAdd").isEmpty());
            disconnect(c);
        } else {
            window->reject();
            QTRY_VERIFY(!window);
            // The push is sent by hand, without an add before it, so the outcome surely arrives
            // after the window has been deleted.
            Sim()->Push(kNotify, {{"Type", 1}, {"Result", result}, {"EDList", QJsonArray()}});
        }
        QTRY_VERIFY(!window);
        QVERIFY(!Window());
        // The page is still open, yet the toast has to be one without a target widget.
        QTRY_VERIFY_WITH_TIMEOUT(HasLooseToast(toast), 10000);
        QCOMPARE(Page()->GetAuthedExtendScreens().size(), 0);
    }

    void renameTrimsAndDeleteAsks_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QJsonObject>("data");
        // The id hw-2 in the expected data belongs to list row 1, the row whose menu the test
        // opens.
        QTest::newRow("rename, trimmed") << "rename" << "  Hall screen " << "EDSetName"
                                         << QJsonObject{{"HWID", "hw-2"}, {"Name", "Hall screen"}};
        QTest::newRow("rename, 20 characters") << "rename" << QString(20, 'x') << "EDSetName"
                                               << QJsonObject{{"HWID", "hw-2"}, {"Name", QString(20, 'x')}};
        // A name of blanks is empty once trimmed, and the empty api column tells the test to
        // expect no request.
        QTest::newRow("rename, blanks") << "rename" << "   " << "" << QJsonObject{};
        QTest::newRow("delete") << "delete" << "" << "EDDelete" << QJsonObject{{"HWID", "hw-2"}};
    }
    void renameTrimsAndDeleteAsks() {
        QFETCH(QString, action);
        QFETCH(QString, input);
        QFETCH(QString, api);
        QFETCH(QJsonObject, data);
        Open(Receivers(3));
        PickMenu(1, action == "rename" ? 0 : 1);
        KRMessageBox* d = WaitDialog();
        QVERIFY(d);
        if (action == "rename") {
            QCOMPARE(d->title(), Text(969));
            QCOMPARE(d->text(), QString("Screen 2"));
            // The old name is selected, so that typing replaces it instead of adding to it.
            QCOMPARE(d->textInput()->lineEdit()->selectedText(), QString("Screen 2"));
            // More than 20 characters do not fit.
            d->textInput()->lineEdit()->setText(QString());
            // Typed key by key, as a user would, so the field's length limit is at work: 25
            // characters go in and 20 stay.
            QTest::keyClicks(d->textInput()->lineEdit(), QString(25, 'y'));
            QCOMPARE(d->text().size(), 20);
            d->textInput()->setText(input);
        } else {
            QCOMPARE(d->title(), Text(971));
            QCOMPARE(d->message(), Text(972));
            // Opening the question must not delete anything; the request may go out after accept
            // alone.
            m_box.RoundTrip();
            QVERIFY(m_box.Logged("EDDelete").isEmpty());
        }
        d->accept();
        if (api.isEmpty()) {
            m_box.RoundTrip();
            QVERIFY(m_box.Logged("EDSetName").isEmpty());
            return;
        }
        QTRY_COMPARE(m_box.Logged(api), QList<QJsonObject>{data});
        QTRY_VERIFY(!Page()->Dialog());
        // The box pushes the changed list and the page follows it.
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GetAuthedExtendScreens().size(), action == "delete" ? 2 : 3, 10000);
        if (action == "rename")
            QTRY_COMPARE(Page()->GetAuthedExtendScreens().at(1).GetName(), data.value("Name").toString());
        QTRY_VERIFY(!HasHud(Page()->LoadingHost()));
    }

    void renameAndDeleteErrors_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("toast");
        QTest::newRow("delete") << 1 << "EDDelete" << Text(979);
        QTest::newRow("rename") << 0 << "EDSetName" << Text(980);
    }
    void renameAndDeleteErrors() {
        QFETCH(int, entry);
        QFETCH(QString, api);
        QFETCH(QString, toast);
        Open(Receivers(2));
        // The box's own reason is not what the user sees here: the page shows a fixed text for
        // each of the two actions.
        Sim()->RefuseRequest(api, 2, "no such receiver");
        PickMenu(0, entry);
        KRMessageBox* d = WaitDialog();
        QVERIFY(d);
        // Gives the rename a name that differs from the stored one.
        if (entry == 0) d->textInput()->setText("Other");
        d->accept();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), toast, 10000);
        QVERIFY(!HasHud(Page()->LoadingHost()));
        // The refused action leaves both receivers in the list.
        QCOMPARE(Page()->GetAuthedExtendScreens().size(), 2);
    }

    void currentReceiveTypeSendsNothing() {
        Open(Receivers(1), 2);
        // Clicking the selected row and asking for the current type both stay quiet.
        ClickCheckRow(2);
        // Goes past the form to the controller, which must turn down the current type on its own
        // and return false.
        QVERIFY(!m_c->ChangeData(ExtendSettingsWidget::kReceiveTypeKey, 2));
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("EDSetReceiveType").isEmpty());
        ClickCheckRow(3);
        // The single entry shows that the click on another type was sent and that the earlier
        // click on type 2 was not.
        QTRY_COMPARE(m_box.Logged("EDSetReceiveType"), (QList<QJsonObject>{QJsonObject{{"ReceiveType", 3}}}));
        QTRY_COMPARE(m_c->ReceiveType(), 3);
        QTRY_COMPARE(Page()->ReceiveTypeForm()->CheckedId(), 2);
    }

    void refusedReceiveTypeShowsStoredType_data() {
        QTest::addColumn<bool>("transportFailure");
        QTest::newRow("refused") << false;
        QTest::newRow("malformed answer") << true;
    }
    void refusedReceiveTypeShowsStoredType() {
        QFETCH(bool, transportFailure);
        Open(Receivers(1), 1);
        // The two failures take different ways: a refusal is a readable answer with a code and a
        // reason, while a malformed one cannot be read at all.
        if (transportFailure) Sim()->MalformNextAnswer("EDSetReceiveType");
        else Sim()->RefuseRequest("EDSetReceiveType", 3, "receive type not offered");
        ClickCheckRow(3);
        // The click moves the check mark at once, before the box has answered: type 3 is row 2.
        // This is what the failure has to undo.
        QCOMPARE(Page()->ReceiveTypeForm()->CheckedId(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("EDSetReceiveType").isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isNull() || transportFailure, 10000);
        // The reason is compared for the refusal alone, since the malformed answer carries none
        // from the box.
        if (!transportFailure) QTRY_COMPARE(ToastText(Page()), QString("receive type not offered"));
        // The rows show the type the box kept, not the one that was picked.
        QTRY_COMPARE_WITH_TIMEOUT(Page()->ReceiveTypeForm()->CheckedId(), 0, 10000);
        QCOMPARE(m_c->ReceiveType(), 1);
        QVERIFY(!HasHud(Page()->LoadingHost()));
    }

    // The button state lives in the model: 0 is idle, 1 has the mouse over it and 2 is pressed. A
    // click is reported for a release inside that finds state 2, so a press that began elsewhere
    // or ended outside does nothing.
    void actionButtonStates_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("clicked");
        const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease, move = QEvent::MouseMove;
        QTest::newRow("press inside") << 0 << press << true << 2 << false;
        QTest::newRow("press outside") << 1 << press << false << 0 << false;
        // The state goes back to 1 and not to 0, because the mouse is still over the button.
        QTest::newRow("release after press") << 2 << release << true << 1 << true;
        QTest::newRow("release without press") << 1 << release << true << 1 << false;
        QTest::newRow("release outside") << 2 << release << false << 0 << false;
        QTest::newRow("move inside") << 0 << move << true << 1 << false;
        QTest::newRow("move inside pressed") << 2 << move << true << 2 << false;
        QTest::newRow("move outside") << 2 << move << false << 0 << false;
    }
    void actionButtonStates() {
        QFETCH(int, before);
        QFETCH(int, type);
        QFETCH(bool, inside);
        QFETCH(int, after);
        QFETCH(bool, clicked);
        SettingExtendListModel model;
        auto* item = new QStandardItem("hw-1");
        item->setData(before, SettingExtendListModel::kButtonStateRole);
        // The model owns the item from here on.
        model.appendRow(item);
        SettingExtendListItemDelegate delegate;
        QSignalSpy spy(&delegate, &SettingExtendListItemDelegate::btnClicked);
        QStyleOptionViewItem option;
        option.rect = QRect(10, 20, 122, 114);
        const QRect button = SettingExtendListItemDelegate::ActionButtonRect(SettingExtendListItemDelegate::TileRect(option.rect));
        // The tile is one pixel inside the 122 x 114 cell and 120 wide. The button ends one pixel
        // before its right edge, so x is 10 + 1 + 120 - 1 - 20 = 110, and it lies 6 below the 82
        // high picture, so y is 20 + 1 + 82 + 6 = 109.
        QCOMPARE(button, QRect(10 + 1 + 120 - 1 - 20, 20 + 1 + 82 + 6, 20, 24));
        // The outside point (15, 25) still lies within the tile, so what is tested is the button's
        // area and not the cell's.
        const QPoint at = inside ? button.center() : option.rect.topLeft() + QPoint(5, 5);
        QMouseEvent event(static_cast<QEvent::Type>(type), at, Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // The event goes straight to the delegate, without a view, so the state change and the
        // signal come from editorEvent alone.
        delegate.editorEvent(&event, &model, option, model.index(0, 0));
        QCOMPARE(model.index(0, 0).data(SettingExtendListModel::kButtonStateRole).toInt(), after);
        QCOMPARE(spy.count(), clicked ? 1 : 0);
    }

    void tilePaintsStateAndBar() {
        QImage images[2];
        // Paints the same receiver offline and online; name and address stay equal, so the online
        // state is the one difference between the images.
        for (int online = 0; online < 2; ++online) {
            SettingExtendListModel model;
            auto* item = new QStandardItem("hw-1");
            ExtendDisplayInfo info;
            info.SetHWID("hw-1");
            info.SetName("Front");
            info.SetIPv4(testnet::Address(11));
            info.SetOnline(online);
            item->setData(QVariant::fromValue(info), SettingExtendListModel::kInfoRole);
            model.appendRow(item);
            SettingExtendListItemDelegate delegate;
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 122, 114);
            // The tile itself is 120 x 112; the cell is two pixels larger each way, which leaves
            // the one pixel edge around it.
            QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(120, 112));
            QImage image(122, 114, QImage::Format_ARGB32);
            // A known background makes sure that the colour read below was painted by the
            // delegate.
            image.fill(Qt::black);
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 0));
            painter.end();
            // The bar under the picture, left of the name.
            QCOMPARE(image.pixelColor(5, 1 + 82 + 6 + 12), QColor("#333333"));
            // Keeps just the picture area, so the comparison at the end cannot be decided by the
            // text or the bar under it.
            images[online] = image.copy(1, 1, 120, 82);
        }
        QVERIFY(images[0] != images[1]);
    }

    void reachedFromTheSettingsWindow() {
        // The menu offers the page by the box's features.
        AppManager::DefaultManager()->StartStatusSync();
        m_box.Settle();
        // Uses the real settings window in place of m_c, so the way from the menu to the page is
        // tested too.
        SettingsMenuController settings;
        settings.LoadAdminPasswordConfig(Text(89));
        QTRY_VERIFY_WITH_TIMEOUT(settings.Menu() && settings.Menu()->isVisible(), 10000);
        const int entry = settings.Menu()->CheckedPosition();
        QCOMPARE(settings.Menu()->Button(entry)->text(), Text(89));
        // The cast gives null if the checked entry belongs to another page, which the next check
        // reports.
        auto* page = qobject_cast<ExtendDisplaySettingsWidgetController*>(settings.PageController(entry));
        QVERIFY(page);
        QCOMPARE(settings.Menu()->ShownPage(), page->Widget());
        QTRY_VERIFY_WITH_TIMEOUT(page->ExtendWidget()->ReceiveTypeForm(), 10000);
        // Showing the page through the menu must load it once; a second entry would mean that
        // creating and showing it both load.
        QCOMPARE(m_box.Logged("EDStoredDevices").size(), 1);
        // Hiding the whole window has to end the page's subscription, just as hiding the page
        // alone does.
        settings.Widget()->hide();
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->SubscriberCount(kNotify), 0, 10000);
    }

    void boxDisconnectedOnlyBuildsThePage() {
        m_box.Settle();
        m_c = std::make_unique<ExtendDisplaySettingsWidgetController>();
        // ExtendWidget() is null until the page has been built, so it can be asked here without
        // building it.
        QVERIFY(!m_c->ExtendWidget());
        KRNotificationCenter::DefaultCenter()->SendNotification("box disconnected");
        QVERIFY(m_c->ExtendWidget());
        QVERIFY(!m_c->ExtendWidget()->isVisible());
        m_box.RoundTrip();
        // The notification leads to a GetCastPolicy request. None of the receiver loads and no
        // subscription may appear, as the page was built but not shown.
        QCOMPARE(Sim()->LoggedApis(), QStringList{"GetCastPolicy"});
    }
};

QTEST_MAIN(TestExtendSettings)
#include "tst_extend_settings.moc"

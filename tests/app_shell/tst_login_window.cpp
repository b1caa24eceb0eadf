// The login window on its own: saved size, title menu options, local-address dialog, hidden
// configuration area, the card's menu button and the card menu.
#include <QtTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QStandardItemModel>

#include <QApplication>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>

#include "DataCenter.h"
#include "HttpNetworkManager.h"
#include "DeviceFinder.h"
#include <QLabel>
#include "DeviceItemDelegate.h"
#include "LoginRoles.h"
#include "LoginWidget.h"
#include "OVManager.h"
#include "ShellFixture.h"
#include "TestNet.h"

namespace {

// Each callback appends one short word to calls, so a test can check which callbacks ran, how
// often and in what order by comparing a single list. The two callbacks that receive a device also
// keep a copy of it.
struct Recorder : LoginWidgetCallback {
    QStringList calls;
    Device lastDevice;
    // Written only by OnDeviceSelected. Starting a new classroom leaves the previous value in
    // place, so read it only after a "selected" entry.
    bool lastCast = false;
    void OnShowPhotos() override { calls << "photos"; }
    void OnShowAbout() override { calls << "about"; }
    void OnLocalIpChanged() override { calls << "localIp"; }
    void OnDeviceSelected(Device device, bool cast) override {
        calls << "selected";
        lastDevice = device;
        lastCast = cast;
    }
    void OnLoginEduCloud() override { calls << "cloud"; }
    void OnStartNewClassroom(Device device) override {
        calls << "newClass";
        lastDevice = device;
    }
    void OnShowPersonalCenter() override { calls << "personal"; }
    void OnShowLessonStatistics() override { calls << "statistics"; }
    void OnShowConfig() override { calls << "config"; }
    void OnAccountLogout() override { calls << "logout"; }
    void OnShowSwitchUser() override { calls << "switch"; }
};

// The window at its default size, shown, reporting to a recorder.
struct ShownWindow {
    // Declared before the window, so it is destroyed after it. The pointer handed to SetCallback
    // therefore stays valid for the window's whole life, its destructor included.
    Recorder recorder;
    LoginWidget window;
    // Returns false if the window is not exposed in time, so callers wrap it in QVERIFY. The
    // callback is set before showing, so nothing reported during the show is lost.
    bool Show() {
        window.SetCallback(&recorder);
        window.resize(912, 640);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// Reads the settings from disk on each call, not from the settings object in memory; several tests
// depend on that difference. A file that cannot be opened gives an empty array, so a contains()
// check just fails and a QTRY loop can keep polling.
QByteArray SettingsFile() {
    QFile f(OVManager::ShareInstance()->GetSettings()->FilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the same named box each time; only status and menu vary, as these decide which card
// buttons and menu entries a test expects.
Device Box(int status, int menu = 0) {
    Device d;
    d.SetHWId(QStringLiteral("HW-1"));
    d.SetFriendName(QStringLiteral("Room"));
    d.SetStatus(status);
    d.SetMenu(menu);
    return d;
}

// A cloud address that answers every request with 200 while it listens.
struct CloudStub : QTcpServer {
    CloudStub() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may find several connections queued, so the queue is
            // drained until it returns null.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    // The zero length tells the client that the reply is complete without a body,
                    // and "Connection: close" stops it from reusing the socket. Each later request
                    // needs a new connection, which fails once the server stops listening.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                // The socket is a child of the server and would otherwise live as long as it does;
                // this frees it when the connection ends.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

}  // namespace

class TestLoginWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Runs before the first ShareInstance call made here, so the shared manager is first used
        // in the prepared environment.
        shell::PrepareEnvironment(QStringLiteral("tst_login_window"), 19155);
        m_settings = OVManager::ShareInstance()->GetSettings();
    }

    // Only a value of exactly two numbers is taken as a size. An empty text, one part ("800") or
    // three parts ("a,b,c") fall back to 912 by 640.
    void sizeHintFromSettings_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QSize>("size");
        QTest::newRow("none") << "" << QSize(912, 640);
        QTest::newRow("one part") << "800" << QSize(912, 640);
        QTest::newRow("three parts") << "a,b,c" << QSize(912, 640);
        QTest::newRow("two numbers") << "1000,700" << QSize(1000, 700);
    }
    void sizeHintFromSettings() {
        QFETCH(QString, saved);
        QFETCH(QSize, size);
        m_settings->SetLoginWidgetSize(saved);
        LoginWidget window;
        QCOMPARE(window.sizeHint(), size);
    }

    void sizeSavedWhenResizingSettlesAndAtClose() {
        LoginWidget window;
        window.resize(950, 650);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waiting for the first size to reach the disk means no earlier write is still due when
        // the drag below starts.
        QTRY_VERIFY_WITH_TIMEOUT(SettingsFile().contains("950,650"), 10000);
        for (int w = 960; w <= 1000; w += 10) window.resize(w, 700);  // a drag: one write once it settles
        // The settings object already holds the last size while the file does not. The two checks
        // work as a pair: no events are processed between the resizes and the file check, so a
        // delayed write cannot have run yet.
        QCOMPARE(m_settings->GetLoginWidgetSize(), QString("1000,700"));
        QVERIFY(!SettingsFile().contains("1000,700"));
        QTRY_VERIFY_WITH_TIMEOUT(SettingsFile().contains("1000,700"), 10000);
        window.resize(1100, 720);
        window.close();  // written at once
        // A plain QVERIFY without waiting: closing must write the pending size itself instead of
        // leaving it to the delay.
        QVERIFY(SettingsFile().contains("1100,720"));
    }

    // Entry 2 of the title menu stands for AutoControl and entry 3 for AutoCast. Choosing one sets
    // its option and clears the other, and a menu opened afterwards marks the one now set.
    void automaticOptionsExcludeEachOther() {
        Recorder recorder;
        LoginWidget window;
        window.SetCallback(&recorder);
        window.show();
        m_settings->SetAutoControl(false);
        m_settings->SetAutoCast(true);
        window.OnMenuBtnClicked(false);
        QVERIFY(window.TitleMenu());
        QVERIFY(window.TitleMenu()->IsSelected(3));
        QVERIFY(!window.TitleMenu()->IsSelected(2));
        window.OnButtonMenuClicked(window.TitleMenu(), 2);
        QVERIFY(m_settings->GetAutoControl());
        QVERIFY(!m_settings->GetAutoCast());
        // Looks in the file at once, so the choice must be written during the click handling,
        // unlike the window size, which waits.
        QVERIFY(SettingsFile().contains("\"AutoControl\":true"));
        window.OnButtonMenuClicked(window.TitleMenu(), 3);
        QVERIFY(m_settings->GetAutoCast());
        QVERIFY(!m_settings->GetAutoControl());
        window.OnMenuBtnClicked(false);
        QVERIFY(window.TitleMenu()->IsSelected(3));
        window.OnButtonMenuClicked(window.TitleMenu(), 0);
        window.OnButtonMenuClicked(window.TitleMenu(), 1);
        // Entries 0 and 1 only report to the callback. Comparing the full list also shows that
        // switching the two options above reported nothing.
        QCOMPARE(recorder.calls, QStringList({"photos", "about"}));
        // The settings are shared by all tests in this program, so the option is switched off
        // again for those that follow.
        m_settings->SetAutoCast(false);
    }

    void localAddressChangesOnlyWhenDifferent() {
        const QStringList addresses = DeviceFinder::ShareInstance()->AvailableIps();
        if (addresses.isEmpty()) QSKIP("no local address");
        Recorder recorder;
        LoginWidget window;
        window.SetCallback(&recorder);
        window.show();
        // Saved before the dialog opens, because the dialog checks the button of the saved
        // address.
        m_settings->SetLocalIP(addresses.first());
        window.OnButtonMenuClicked(nullptr, 4);  // not the title menu: nothing
        QVERIFY(!window.LocalAddressDialog());
        window.OnMenuBtnClicked(false);
        window.OnButtonMenuClicked(window.TitleMenu(), 4);
        QVERIFY(window.LocalAddressDialog());
        QCOMPARE(window.LocalAddressButtons()->buttons().size(), addresses.size());
        QCOMPARE(window.LocalAddressButtons()->checkedButton()->text(), addresses.first());
        window.LocalAddressDialog()->accept();  // the saved address: nothing happens
        QVERIFY(recorder.calls.isEmpty());
        // The dialog goes away some time after accept() returns, hence the wait. It must be gone
        // before entry 4 opens a new one below.
        QTRY_VERIFY(!window.LocalAddressDialog());
        // With a single address there is no different one to choose, so the second half is left
        // out.
        if (addresses.size() < 2) return;
        window.OnButtonMenuClicked(window.TitleMenu(), 4);
        // Button ids follow the order of the address list: id 1 is addresses.at(1), which the
        // check on the saved address below relies on.
        window.LocalAddressButtons()->button(1)->setChecked(true);
        window.LocalAddressDialog()->accept();
        QCOMPARE(recorder.calls, QStringList{"localIp"});
        QCOMPARE(m_settings->GetLocalIP(), addresses.at(1));
        m_settings->SetLocalIP(QString());
    }

    // Four presses inside, three elsewhere, then one more inside make five that count. The presses
    // elsewhere neither add to the count nor reset it; otherwise "config" would come too early or
    // not at all.
    void fifthPressInHiddenAreaOpensConfiguration() {
        ShownWindow shown;
        QVERIFY(shown.Show());
        LoginWidget& window = shown.window;
        const QStringList& calls = shown.recorder.calls;
        // At 912 by 640 this is (10, 630), near the bottom left corner. The other point, (456,
        // 630), has the same height but lies in the middle, so only the horizontal position
        // separates them.
        const QPoint inside(10, window.height() - 10);
        const QPoint elsewhere(window.width() / 2, window.height() - 10);
        for (int i = 0; i < 4; ++i) QTest::mousePress(&window, Qt::LeftButton, {}, inside);
        for (int i = 0; i < 3; ++i) QTest::mousePress(&window, Qt::LeftButton, {}, elsewhere);
        QVERIFY(calls.isEmpty());
        QTest::mousePress(&window, Qt::LeftButton, {}, inside);
        QCOMPARE(calls, QStringList{"config"});
    }

    // With menu 0 the status decides: 2 and 3 open the menu, 0 does not. With menu 1 the card
    // opens it for status 0 and 1 as well. Both the press and the release must land on the button.
    void menuButtonPressAndRelease_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("menu");
        QTest::addColumn<bool>("pressInside");
        QTest::addColumn<bool>("releaseInside");
        QTest::addColumn<bool>("opens");
        QTest::newRow("press and release on it") << 2 << 0 << true << true << true;
        QTest::newRow("release elsewhere") << 2 << 0 << true << false << false;
        QTest::newRow("pressed elsewhere") << 2 << 0 << false << true << false;
        QTest::newRow("lesson and operated, no button drawn") << 3 << 0 << true << true << true;
        QTest::newRow("free box has no button") << 0 << 0 << true << true << false;
        QTest::newRow("free box whose card offers its menu") << 0 << 1 << true << true << true;
        QTest::newRow("operated box whose card offers its menu") << 1 << 1 << true << true << true;
    }
    // Sends the events straight to the delegate, with a one-item model and no view, and counts the
    // menuClicked signals.
    void menuButtonPressAndRelease() {
        QFETCH(int, status);
        QFETCH(int, menu);
        QFETCH(bool, pressInside);
        QFETCH(bool, releaseInside);
        QFETCH(bool, opens);
        QStandardItemModel model;
        auto* item = new QStandardItem();
        item->setData(QVariant::fromValue(Box(status, menu)), LoginRole::Data);
        item->setData(1, LoginRole::Kind);
        item->setData(0, LoginRole::MenuState);
        model.appendRow(item);
        DeviceItemDelegate delegate;
        QSignalSpy spy(&delegate, &DeviceItemDelegate::menuClicked);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 266, 156);
        // Taken from the delegate's own function, so the test follows the button if its place in
        // the card changes.
        const QPoint button = DeviceItemDelegate::MenuButtonRect(option.rect).center();
        const QPoint card(40, 120);
        const QModelIndex index = model.index(0, 0);
        QMouseEvent press(QEvent::MouseButtonPress, pressInside ? button : card, Qt::LeftButton, Qt::LeftButton, {});
        // The last two arguments are empty because Qt reports the buttons still held after the
        // event, and on release the left one is already up.
        QMouseEvent release(QEvent::MouseButtonRelease, releaseInside ? button : card, Qt::LeftButton, {}, {});
        // editorEvent is public in QAbstractItemDelegate, so the call through the base compiles
        // whatever access the derived class gives it; being virtual, it still reaches the
        // delegate's override.
        static_cast<QAbstractItemDelegate&>(delegate).editorEvent(&press, &model, option, index);
        static_cast<QAbstractItemDelegate&>(delegate).editorEvent(&release, &model, option, index);
        QCOMPARE(spy.count(), opens ? 1 : 0);
    }

    // Entry 0 selects the box with casting on, entry 1 starts a new classroom. Entry 1 is shown
    // for status 2 and hidden for status 0.
    void cardMenuEntries() {
        Recorder recorder;
        LoginWidget window;
        window.SetCallback(&recorder);
        window.show();
        window.handleShowDeviceMenu(Box(2));
        QVERIFY(window.DeviceMenu());
        QVERIFY(!window.DeviceMenu()->Button(1)->isHidden());
        window.OnButtonMenuClicked(window.DeviceMenu(), 0);
        QCOMPARE(recorder.calls, QStringList{"selected"});
        QVERIFY(recorder.lastCast);
        window.handleShowDeviceMenu(Box(0));
        QVERIFY(window.DeviceMenu()->Button(1)->isHidden());
        // Calls the handler directly, so it works although the entry is hidden for this box.
        window.OnButtonMenuClicked(window.DeviceMenu(), 1);
        QCOMPARE(recorder.calls.last(), QString("newClass"));
        // Status 0 shows that the second box replaced the first, which had status 2, as the
        // remembered device.
        QCOMPARE(window.RememberedDevice().GetStatus(), 0);
    }

    void loginStateShowsCloudUser_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cloud account") << 0 << "Ada Lovelace";
        QTest::newRow("school account with its user name") << 1 << "Ada Lovelace (ada.l)";
    }
    void loginStateShowsCloudUser() {
        QFETCH(int, type);
        QFETCH(QString, shown);
        LoginWidget window;
        window.show();
        NamePwdInfo account;
        account.SetName(QStringLiteral("Ada Lovelace"));
        account.SetLoginType(type);
        EduUserModel user;
        user.SetUserName(QStringLiteral("ada.l"));
        DataCenter* data = OVManager::ShareInstance()->GetDataCenter();
        // Account and user detail are stored before SetLoginState(true), which fills the name
        // label from them. Type 0 shows the name alone, type 1 adds the user name in brackets.
        data->UpdateLoginAccount(account);
        data->UpdateUserDetail(user);
        window.SetLoginState(true);
        QVERIFY(window.CloudLoginButton()->isHidden());
        QVERIFY(!window.PersonalArea()->isHidden());
        QCOMPARE(window.PersonalNameLabel()->text(), shown);
        window.SetLoginState(false);
        QVERIFY(!window.CloudLoginButton()->isHidden());
        QVERIFY(window.PersonalArea()->isHidden());
        // Logging out must empty the label as well as hide its area, so no old name is left
        // behind.
        QVERIFY(window.PersonalNameLabel()->text().isEmpty());
        // The data center outlives this window, so the user detail is replaced by an empty one for
        // later tests.
        data->UpdateUserDetail(EduUserModel());
    }

    // The top row reads as one line: the search field is as tall as the cloud-login button and
    // both stand on the same middle.
    void topRowOneHeight() {
        LoginWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* search = window.SearchEdit();
        QWidget* cloud = window.CloudLoginButton();
        QCOMPARE(search->height(), cloud->height());
        // Both centres are mapped to window coordinates, since positions relative to different
        // parent widgets could not be compared.
        QCOMPARE(search->mapTo(&window, search->rect().center()).y(), cloud->mapTo(&window, cloud->rect().center()).y());
    }

    // The personal menu waits for a check made on the press: an earlier answer does not count.
    void personalMenuAfterFreshCheck() {
        CloudStub cloud;
        // Port 0 lets the system choose a free port, which is read back with serverPort() for the
        // address below.
        QVERIFY(cloud.listen(QHostAddress(testnet::Address(2)), 0));
        m_settings->SetCloudServerUrl(
            QStringLiteral("http://%1:%2/").arg(testnet::Address(2)).arg(cloud.serverPort()));
        HttpNetworkManager* network = OVManager::ShareInstance()->GetHttpNetworkManager();
        QSignalSpy checked(network, &HttpNetworkManager::webNetStatusChecked);
        network->StartCheckServer();
        // The stored answer must be "reachable" before the server closes; only then can the test
        // tell an old answer from a fresh one.
        QTRY_VERIFY_WITH_TIMEOUT(network->IsServerReachable(), 10000);
        cloud.close();  // the cloud goes away after the last check

        NamePwdInfo account;
        account.SetName(QStringLiteral("Ada"));
        account.SetLoginType(1);
        OVManager::ShareInstance()->GetDataCenter()->UpdateLoginAccount(account);
        Recorder recorder;
        LoginWidget window;
        window.SetCallback(&recorder);
        window.show();
        window.SetLoginState(true);
        // Taken just before the click, so the checks made earlier do not count towards the one the
        // click has to start.
        const int before = checked.count();
        QTest::mouseClick(window.findChild<QPushButton*>("personal-center-btn"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.PersonalMenu(), 10000);
        QVERIFY(checked.count() > before);
        // The last answer before the click was "reachable", so a disabled entry 0 shows that the
        // menu used the new, failed check. Entry 1 stays enabled without the cloud.
        QVERIFY(!window.PersonalMenu()->Button(0)->isEnabled());
        QVERIFY(window.PersonalMenu()->Button(1)->isEnabled());
        m_settings->SetCloudServerUrl(QString());
        window.SetLoginState(false);
    }

    // A press that neither counts nor resizes stops at the window: the frame below never sees it.
    void pressOutsideHiddenAreaStopsAtWindow() {
        ShownWindow shown;
        QVERIFY(shown.Show());
        LoginWidget& window = shown.window;
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(window.width() / 2, window.height() - 10), Qt::LeftButton,
                          Qt::LeftButton, {});
        // Sent by hand instead of through QTest::mousePress, so the accepted flag can be read
        // afterwards. QWidget's default handler ignores a press, which would clear the flag and
        // pass the event on to the parent.
        QApplication::sendEvent(&window, &press);
        QVERIFY(press.isAccepted());
        QVERIFY(shown.recorder.calls.isEmpty());
    }

    // The border still resizes the window although the window keeps presses to itself.
    void borderResizesWindow() {
        LoginWidget window;
        window.setResizeEnable(true);
        window.resize(912, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two pixels inside the right edge and halfway down, away from the corners, so the drag
        // changes only the width.
        const QPoint edge(window.width() - 2, window.height() / 2);
        QTest::mousePress(&window, Qt::LeftButton, {}, edge);
        // A move has no button of its own, so the first button argument is NoButton and the held
        // left button goes in the second. The global position is given explicitly; otherwise Qt
        // would take the real cursor's position.
        QMouseEvent move(QEvent::MouseMove, edge + QPoint(40, 0), window.mapToGlobal(edge + QPoint(40, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, edge + QPoint(40, 0));
        // The drag went 40 pixels to the right, so 912 becomes 952.
        QCOMPARE(window.width(), 952);
    }

private:
    // Points to the shared manager's settings and is not owned here. Changes made through it stay
    // in force for later tests unless a test undoes them.
    LocalSettings* m_settings = nullptr;
};

QTEST_MAIN(TestLoginWindow)
#include "tst_login_window.moc"

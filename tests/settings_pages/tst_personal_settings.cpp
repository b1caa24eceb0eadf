/*
 * Drives the personal settings page through its controller against a simulated box that is started
 * and logged in to once for the whole run. A test puts state into the simulator, calls Open to
 * build a new controller and page, acts on a row, and compares the requests the box logged, the
 * values in the data center and what the row shows. Box state that the page loads has to be in
 * place before Open. Between tests init puts back the name, home layout, access point mode and
 * snapshots; the switches keep their state, so a test that changes one sets it back or reads it
 * first.
 */
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "AppManager.h"
#include "BoxNetwork.h"
#include "BoxSnapshots.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRForm.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRMessageBox.h"
#include "KRTheme.h"
#include "../camera_list/PaintRecorder.h"
#include "LayoutShotSelectDelegate.h"
#include "LayoutShotSelectModel.h"
#include "LayoutSnapshotItem.h"
#include "LayoutShotSelectWidget.h"
#include "TextBound.h"
#include "LocalSettings.h"
#include "PersonalSettingsWidget.h"
#include "PersonalSettingsWidgetController.h"
#include "PushComboBox.h"
#include "SettingsFixture.h"

using namespace settings_test;
using W = PersonalSettingsWidget;
using C = PersonalSettingsWidgetController;

namespace {
DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }
// Upper limit in milliseconds for the QTRY waits. They return as soon as their condition holds, so
// a large value costs time only when a test fails.
constexpr int kWait = 10000;
}  // namespace

class TestPersonalSettings : public QObject {
    Q_OBJECT
private:
    // Reset by hand in cleanupTestCase, while the directory of m_sandbox still exists. Left to
    // member destruction the order would turn round, because m_sandbox is declared later and is
    // destroyed first.
    Box m_box;
    QTemporaryDir m_sandbox;
    // Null until Open and again after cleanup, so Page, Row, Toggle and OpenChooser may be used
    // only in between.
    std::unique_ptr<C> m_c;

    BoxSimulator* Sim() { return m_box.box.get(); }
    // Name mode 0: the box's access point carries its name.
    void SetAPNameMode(int mode) {
        // Reads the present configuration and replaces one key, so the other access point settings
        // stay as they are.
        QJsonObject ap = BoxNetwork::Of(Sim())->APConfig();
        ap.insert("APNameMode", mode);
        BoxNetwork::Of(Sim())->SetAPConfig(ap);
    }
    // The cast is unchecked: it relies on the controller's widget being a PersonalSettingsWidget.
    W* Page() { return static_cast<W*>(m_c->Widget()); }
    KRFormItem* Row(int key) { return Page()->FindItem(key); }

    // The box with its file service (the chooser's pictures), the program logged in.
    bool Start() {
        // The number 81 picks both the address and the port. The rename test logs in again with
        // Address(81), so the two places must use the same number.
        const QString address = testnet::Address(81);
        shell::PrepareEnvironment(QStringLiteral("tst_personal_settings"), testnet::Port(81));
        OVManager::ShareInstance();
        BoxSimulator::Options o;
        o.address = address;
        o.sandbox = m_sandbox.path();
        m_box.box = std::make_unique<BoxSimulator>(o);
        // The simulator has to run before the login, and the || skips the login when it did not
        // start.
        if (!m_box.box->Start() || !LogInToSimulatedBox(address, 320, 240)) return false;
        // The pictures come from the box's address, as after a login through the window.
        Device device = Center()->GetDevice();
        // The device is a local copy, so the new address counts only once UpdateDevice hands it
        // back.
        device.SetIpv4(address);
        Center()->UpdateDevice(device);
        return true;
    }
    void SetPersonal(const QJsonObject& fields) {
        // Merges the fields into the state the box already holds. A field not named here keeps the
        // value an earlier test gave it.
        QJsonObject state = Sim()->State("personal");
        for (auto it = fields.begin(); it != fields.end(); ++it) state.insert(it.key(), it.value());
        Sim()->SetState("personal", state, false);
    }
    // Opens the page and waits until its forms are built and the saved layouts have arrived.
    void Open() {
        // The assignment builds the new controller before it destroys an old one. Tests that open
        // the page a second time therefore reset m_c first, so that two controllers never listen
        // at once.
        m_c = std::make_unique<C>();
        QWidget* w = m_c->Widget();
        w->resize(560, 760);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->LabelForm() && !HasHud(w), kWait);
        // The forms can be ready before the last answers are in. This round trip lets those
        // already under way arrive, the saved layouts among them.
        m_box.RoundTrip();
    }
    void Toggle(int key) {
        // Clicks the row's real button instead of calling ChangeData, so the path from the button
        // to the controller is tested too.
        QRadioButton* button = Row(key)->SwitchButton();
        QVERIFY(button);
        button->click();
    }
    // The snapshot list as the box holds it, with pictures of their own colours.
    int AddShot(const QString& name, const QString& path, quint32 rgb) {
        // The picture is made from rgb, which lets PictureColour tell by one pixel whose file a
        // row shows. The returned id is what the box and the chooser's rows are matched by.
        const int id = AddSnapshot(Sim(), name, path, SnapshotPicture(rgb));
        return id;
    }
    void ClearShots() {
        // The list and the prepared file answers go together, so a path used by an earlier test
        // does not answer in a later one. Numbering starts over on the empty list: after six shots
        // the next one has id 7.
        Sim()->SetState("snapshots", {}, false);
        Sim()->ClearFileAnswers();
    }
    LayoutShotSelectWidget* OpenChooser() {
        // The chooser is read straight after the click, without waiting, so it has to be created
        // inside the click. Callers check the result for null.
        Row(W::kHomeLayoutKey)->TriggerButton()->click();
        return m_c->LayoutChooser();
    }
    int RowOf(LayoutShotSelectWidget* chooser, int id) {
        // Searches by id because the row order is not what the tests are about. The fixed layouts
        // are entries too, with the ids -2 and -1; a result of -1 means that no row has the id.
        for (int r = 0; r < chooser->Model()->rowCount(); ++r)
            if (chooser->Model()->item(r)->data(LayoutShotSelectModel::kItemRole).value<LayoutSnapshotItem>().GetSnapshotId() == id)
                return r;
        return -1;
    }
    QRgb PictureColour(LayoutShotSelectWidget* chooser, int row) {
        // The row must exist, since item() returns null for -1. A row without a picture gives 0,
        // which lets callers poll until the picture arrives. The mask drops the alpha byte, so
        // 0xFFFF0000 compares equal to 0xFF0000; black could not be told from a missing picture.
        const QPixmap p = chooser->Model()->item(row)->data(Qt::DecorationRole).value<QPixmap>();
        return p.isNull() ? 0 : p.toImage().pixel(p.width() / 2, p.height() / 2) & 0xFFFFFF;
    }

private slots:
    // When a check fails here Qt Test skips the test functions, so they may count on a running box
    // and a login.
    void initTestCase() {
        QVERIFY(m_sandbox.isValid());
        QVERIFY(Start());
    }
    void cleanupTestCase() {
        // The page goes before the box, so it does not outlive the server it talks to.
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        // A refusal that an earlier test set up but did not use would otherwise hit the first
        // matching request of the next one. Settle stands after the state changes, so that what
        // they set off is over before the test begins.
        Sim()->ClearRefusals();
        SetAPNameMode(1);
        SetPersonal({{"Name", "Room 101"}, {"HomeDefaultLayout", 1}, {"IsLayoutSnapshotId", false}});
        ClearShots();
        m_box.Settle();
        shell::ClearLog();
    }
    // Runs after a failed test as well, so no old page is listening when init changes the box's
    // state for the next one.
    void cleanup() { m_c.reset(); }

    void pageShowsTheBoxValues() {
        auto label = [](int type, bool on) {
            return QJsonObject{{"ShowSourceNameLabel", on}, {"ShowSourceNameLabelType", type}};
        };
        // The three label types get on, off, on, and the help and QR switches get opposite values.
        // A row tied to a neighbouring type or to the wrong field then shows up.
        SetPersonal({{"HelpControlStatus", true},
                     {"ShowQRCode", false},
                     {"ShowLabelList", QJsonArray{label(1, true), label(2, false), label(3, true)}}});
        Open();
        // With no such request logged, value(0) gives an empty object, whose flags read as 0 and
        // fail the comparison below.
        const QJsonObject sent = m_box.Logged("GetPersonalInfo").value(0);
        const QStringList flags{"NameFlag", "LanguangeFlag", "WallpaperFlag", "LanguangeListFlag", "WallpaperListFlag",
                                "ShowIpOnStatusBarFlag", "ShowSourceNameLabelFlag", "HelpControlStatusFlag",
                                "ShowQRCodeFlag", "HomeDefaultLayoutFlag"};
        for (const QString& f : flags) QCOMPARE(sent.value(f).toInt(), 1);
        QList<int> keys;
        for (KRFormItem* item : Page()->PersonalForm()->Items()) keys << item->ItemData().key;
        // Compares the order of the rows as well as their keys, so moving a row on the page means
        // changing this list.
        QCOMPARE(keys, QList<int>({1, 4, 7, 12, 13, 14}));
        keys.clear();
        for (KRFormItem* item : Page()->LabelForm()->Items()) {
            keys << item->ItemData().key;
            QCOMPARE(item->ItemData().descriptionBelow, 1);
            QVERIFY(!item->DescriptionLabel()->text().isEmpty());
        }
        QCOMPARE(keys, QList<int>({8, 9, 10, 11}));
        QCOMPARE(Page()->LabelForm()->TitleLabel()->text(), Text(173));
        QCOMPARE(Row(W::kNameKey)->EditButton()->text(), QString("Room 101"));
        QCOMPARE(Row(W::kHomeLayoutKey)->ItemData().text, Text(156));
        QVERIFY(Row(W::kHelpControlKey)->SwitchButton()->isChecked());
        QVERIFY(!Row(W::kQRCodeKey)->SwitchButton()->isChecked());
        // The box's labels: device names and pen names on, file names off.
        QVERIFY(Row(W::kDeviceNamesKey)->SwitchButton()->isChecked());
        QVERIFY(!Row(W::kFileNamesKey)->SwitchButton()->isChecked());
        // Loading also carries the labels into the data center. Type 1 is read back as
        // IsShowDeviceName and type 3 as the show-name flag of the WQLB info.
        QVERIFY(Center()->IsShowDeviceName());
        QCOMPARE(Center()->GetWQLBInfo().GetShowNameFlag(), 1);
    }

    // A chevron row's arrow ends on the same right edge as the switches, the drop-down and the name
    // button of the other rows; the arrow's picture reaches its button's right edge.
    void chevronsEndWithTheOtherControls() {
        Open();
        QWidget* w = m_c->Widget();
        // Maps the point just past the control's last column into the page's coordinates, because
        // controls in different rows have different parents and their own x values cannot be
        // compared.
        auto rightEdge = [w](QWidget* control) { return control->mapTo(w, QPoint(control->width(), 0)).x(); };
        QTRY_VERIFY_WITH_TIMEOUT(Row(W::kHelpControlKey)->SwitchButton()->isVisible(), kWait);
        const int edge = rightEdge(Row(W::kHelpControlKey)->SwitchButton());
        QCOMPARE(rightEdge(Row(W::kFontSizeKey)->ComboButton()), edge);
        QCOMPARE(rightEdge(Row(W::kNameKey)->EditButton()), edge);
        for (int key : {W::kWallpaperKey, W::kHomeLayoutKey}) {
            QPushButton* arrow = Row(key)->TriggerButton();
            QVERIFY(arrow);
            QCOMPARE(rightEdge(arrow), edge);
            const QImage picture = arrow->icon().pixmap(arrow->iconSize()).toImage();
            // The picture is as wide as its button, so its last column lies on the button's edge.
            // One pixel in that column that is not fully transparent is enough to show that the
            // arrow is drawn up to it.
            QCOMPARE(picture.width(), arrow->width());
            bool reaches = false;
            for (int y = 0; y < picture.height(); ++y) reaches = reaches || qAlpha(picture.pixel(picture.width() - 1, y)) > 0;
            QVERIFY(reaches);
        }
    }

    // A row with its description under the title leaves the text as much room to the card's
    // bottom line as above it, also when the description wraps onto a second line.
    void descriptionRowsKeepRoomBelow_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 560;
        QTest::newRow("description wraps") << 300;
    }
    void descriptionRowsKeepRoomBelow() {
        QFETCH(int, width);
        {
            // Built with the English texts, whose descriptions are long enough to wrap.
            const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
            // The variable is changed only around Open, because the forms take their texts while
            // they are built. A failed check inside Open returns from Open alone, so the old value
            // is put back in that case too.
            qputenv("ORVANTA_TEXT_IDS", "0");
            Open();
            qputenv("ORVANTA_TEXT_IDS", ids);
        }
        QWidget* w = m_c->Widget();
        w->resize(width, 760);
        QList<KRFormItem*> rows;
        for (KRForm* form : {Page()->PersonalForm(), Page()->LabelForm()})
            for (KRFormItem* item : form->Items())
                if (item->ItemData().descriptionBelow == 1 && item->DescriptionLabel()->isVisible()) rows << item;
        // Keeps the loop below from passing on an empty list. The four rows of the label form are
        // enough to reach the count.
        QVERIFY(rows.size() >= 4);
        const int cardLine = 1;  // the card's bottom border
        for (KRFormItem* row : rows) {
            QLabel* title = row->TitleLabel();
            QLabel* description = row->DescriptionLabel();
            // Laid out for the new width: the description has the height its lines ask for.
            QTRY_VERIFY_WITH_TIMEOUT(description->width() < width &&
                                         description->height() >= description->heightForWidth(description->width()),
                                     kWait);
            const int top = title->mapTo(row, QPoint(0, 0)).y();
            // What is left under the description inside the card. In a row 80 pixels high whose
            // description ends at y = 67, 80 - 1 - 67 = 12 pixels remain, which is enough for a
            // title that starts at 12 or less.
            const int bottom = row->height() - cardLine - description->mapTo(row, QPoint(0, description->height())).y();
            QVERIFY2(bottom >= top, qPrintable(QString("%1: %2 px above, %3 px below").arg(title->text()).arg(top).arg(bottom)));
            // Comparing bottom with top alone would pass for a title pressed against the upper
            // edge, so the room above has a lower limit of its own, with one pixel of tolerance.
            QVERIFY2(top >= KRTheme::Gap() - 1, qPrintable(QString("%1: %2 px above").arg(title->text()).arg(top)));
        }
        if (width < 400) {
            bool wraps = false;
            // One line is about one font height and two lines about two, so 1.5 separates them.
            // Without this check the 300 pixel case could pass with no description wrapped at all.
            for (KRFormItem* row : rows)
                wraps = wraps || row->DescriptionLabel()->height() > 1.5 * row->DescriptionLabel()->fontMetrics().height();
            QVERIFY(wraps);
        }
    }

    void renameSendsNothingForTheSameName_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QString("   ");
        QTest::newRow("unchanged") << QString("Room 101");
    }
    void renameSendsNothingForTheSameName() {
        QFETCH(QString, typed);
        Open();
        // Cleared after Open, so requests made while the page loads are not taken for ones set off
        // by the name box.
        Sim()->ClearRequestLog();
        QTest::mouseClick(Row(W::kNameKey)->EditButton(), Qt::LeftButton);
        QTRY_VERIFY(Page()->NameBox());
        Page()->NameBox()->textInput()->setText(typed);
        Page()->NameBox()->accept();
        // If accept had sent something, it would have reached the box by the end of this round
        // trip. Without it an empty log would only mean that the request is still under way. The
        // other checks for absent requests and signals rely on the same step.
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("GetNetwork").isEmpty());
        QVERIFY(m_box.Logged("ChangeName").isEmpty());
        QVERIFY(!HasHud(Page()));
    }

    void nameTakesThirtyCharacters() {
        Open();
        QTest::mouseClick(Row(W::kNameKey)->EditButton(), Qt::LeftButton);
        QTRY_VERIFY(Page()->NameBox());
        KRLineEdit* edit = Page()->NameBox()->textInput()->lineEdit();
        // Text already in the field would count towards the thirty characters. After clearing, 31
        // keys are typed and the last one has to be dropped.
        edit->clear();
        QTest::keyClicks(edit, QString(31, QLatin1Char('a')));
        QCOMPARE(edit->text(), QString(30, QLatin1Char('a')));
        Page()->NameBox()->reject();
    }

    void renameWithoutAccessPointName() {
        Open();
        QSignalSpy logout(m_c.get(), &C::logout);
        QVERIFY(m_c->ChangeData(W::kNameKey, QString("Room 7")));
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeName").size(), 1, kWait);
        QCOMPARE(m_box.Logged("ChangeName").first().value("Name").toString(), QString("Room 7"));
        QTRY_COMPARE_WITH_TIMEOUT(Row(W::kNameKey)->EditButton()->text(), QString("Room 7"), kWait);
        // init sets name mode 1, in which the rename goes straight to the box. There is no
        // question and, as checked after the round trip, no logout.
        QVERIFY(!m_c->AccessPointWarning());
        m_box.RoundTrip();
        QCOMPARE(logout.count(), 0);
        QVERIFY(!HasHud(Page()));
    }

    // Goes through three renames on one page: cancelled, refused and accepted. The accepted one
    // ends the session, so it has to come last, and the test logs in again for those that follow.
    void renameAsksFirstWhenTheAccessPointCarriesTheName() {
        SetAPNameMode(0);
        Open();
        QSignalSpy logout(m_c.get(), &C::logout);
        // Cancel: nothing is renamed.
        QVERIFY(m_c->ChangeData(W::kNameKey, QString("Room 8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_c->AccessPointWarning() && m_c->AccessPointWarning()->isVisible(), kWait);
        QCOMPARE(m_c->AccessPointWarning()->message(), Text(253));
        m_c->AccessPointWarning()->reject();
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("ChangeName").isEmpty());
        // The closed warning has to be gone before the next rename, so that the wait further down
        // finds the new warning and not the old one.
        QTRY_VERIFY(!m_c->AccessPointWarning());
        // A refusal shows the box's message and keeps the session.
        Sim()->RefuseRequest("ChangeName", 5, "the name is taken");
        QVERIFY(m_c->ChangeData(W::kNameKey, QString("Room 8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_c->AccessPointWarning() && m_c->AccessPointWarning()->isVisible(), kWait);
        m_c->AccessPointWarning()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), QString("the name is taken"), kWait);
        // The row takes the new name only from a successful answer; after the refusal it still
        // shows the one set in init.
        QCOMPARE(Row(W::kNameKey)->EditButton()->text(), QString("Room 101"));
        m_box.RoundTrip();
        QCOMPARE(logout.count(), 0);
        QVERIFY(m_box.Logged("Logout").isEmpty());
        // Ok: renamed, then logged out once the box has taken the name.
        connect(m_c.get(), &C::logout, AppManager::DefaultManager(), &AppManager::Logout);
        // The signal is connected to the real logout only for this pass. Before it, the spy alone
        // was watching, and the session could not end through the signal.
        QVERIFY(m_c->ChangeData(W::kNameKey, QString("Room 8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_c->AccessPointWarning() && m_c->AccessPointWarning()->isVisible(), kWait);
        m_c->AccessPointWarning()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("Logout").size(), 1, kWait);
        QCOMPARE(logout.count(), 1);
        // The rename is no end of the lesson: the box is told to keep it.
        QCOMPARE(logout.first().first().toBool(), true);
        QCOMPARE(m_box.Logged("Logout").first().value("EndLesson").toBool(), false);
        const QStringList apis = Sim()->LoggedApis();
        // A missing ChangeName would give -1 and pass the comparison below, hence this check. The
        // last rename is compared with the first logout, so no rename may follow a logout.
        QVERIFY(apis.lastIndexOf("ChangeName") >= 0);
        QVERIFY(apis.lastIndexOf("ChangeName") < apis.indexOf("Logout"));
        QCOMPARE(Sim()->State("personal").value("Name").toString(), QString("Room 8"));
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsLoggedIn(), kWait);
        // The logout is complete by now, and the page that belonged to the old session is released
        // before the new login. The device needs its address again, as in Start, or the chooser
        // tests would not get their pictures from the box.
        m_c.reset();
        QVERIFY(LogInToSimulatedBox(testnet::Address(81), 320, 240));
        Device device = Center()->GetDevice();
        device.SetIpv4(testnet::Address(81));
        Center()->UpdateDevice(device);
    }

    void switchesSendTheirRequest_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("api");
        // The keys are cast to int because a value in a data row must have exactly the type of its
        // column.
        QTest::newRow("device names") << int(W::kDeviceNamesKey) << "ChangeShowNameLabel";
        QTest::newRow("file names") << int(W::kFileNamesKey) << "ChangeShowNameLabel";
        QTest::newRow("pen names") << int(W::kPenNamesKey) << "ChangeShowNameLabel";
        QTest::newRow("IP address") << int(W::kShowIpKey) << "ChangeShowIp";
        QTest::newRow("help control") << int(W::kHelpControlKey) << "HelpControlSet";
        QTest::newRow("QR code") << int(W::kQRCodeKey) << "ShowQRCodeSet";
    }
    void switchesSendTheirRequest() {
        QFETCH(int, key);
        QFETCH(QString, api);
        Open();
        // Reads the state instead of assuming it, since init does not reset the switches.
        const bool was = Row(key)->SwitchButton()->isChecked();
        Toggle(key);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), 1, kWait);
        const QJsonObject sent = m_box.Logged(api).first();
        m_box.RoundTrip();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        QCOMPARE(Row(key)->SwitchButton()->isChecked(), !was);
        if (api == "ChangeShowNameLabel") {
            const QJsonObject label = sent.value("ShowNameLabel").toObject();
            QCOMPARE(label.value("ShowSourceNameLabel").toBool(), !was);
            // The type follows from the key's distance to the device names row: that row gives 1,
            // the next key 2 and the one after it 3. The three keys must therefore stay
            // consecutive and in this order.
            QCOMPARE(label.value("ShowSourceNameLabelType").toInt(), key - W::kDeviceNamesKey + 1);
            if (key == W::kDeviceNamesKey) QCOMPARE(Center()->IsShowDeviceName(), !was);
            if (key == W::kFileNamesKey) QCOMPARE(Center()->IsShowFileName(), !was);
            if (key == W::kPenNamesKey) QCOMPARE(Center()->GetWQLBInfo().GetShowNameFlag(), was ? 0 : 1);
        }
        // The page shows what the box now holds when it loads again.
        m_c.reset();
        Open();
        QCOMPARE(Row(key)->SwitchButton()->isChecked(), !was);
        // Switches back, so that later tests find the box as it was. The count of 2 covers the
        // whole test, both clicks together.
        Toggle(key);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), 2, kWait);
        m_box.RoundTrip();
    }

    void refusedOrLostSwitchGoesBack_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("api");
        QTest::addColumn<bool>("lost");
        QTest::newRow("label refused") << int(W::kFileNamesKey) << "ChangeShowNameLabel" << false;
        QTest::newRow("IP refused") << int(W::kShowIpKey) << "ChangeShowIp" << false;
        QTest::newRow("help refused") << int(W::kHelpControlKey) << "HelpControlSet" << false;
        QTest::newRow("QR refused") << int(W::kQRCodeKey) << "ShowQRCodeSet" << false;
        QTest::newRow("label lost") << int(W::kPenNamesKey) << "ChangeShowNameLabel" << true;
        QTest::newRow("QR lost") << int(W::kQRCodeKey) << "ShowQRCodeSet" << true;
    }
    void refusedOrLostSwitchGoesBack() {
        QFETCH(int, key);
        QFETCH(QString, api);
        QFETCH(bool, lost);
        Open();
        const bool was = Row(key)->SwitchButton()->isChecked();
        const bool pens = Center()->GetWQLBInfo().GetShowNameFlag();
        ConnectManager* connection = ConnectManager::ShareInstance();
        const int timeout = connection->GetRequestTimeout();
        if (lost) {
            // A dropped answer is noticed only by the timeout, so that is cut to one second, well
            // within kWait. The number in DropAnswers limits the loss to a single answer.
            connection->SetRequestTimeout(1000);
            Sim()->DropAnswers(1);
        } else {
            Sim()->RefuseRequest(api, 0, "the box said no");
        }
        Toggle(key);
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), kWait);
        // The toast shows that the request has failed, so the usual timeout can return before the
        // remaining checks.
        connection->SetRequestTimeout(timeout);
        if (!lost) QCOMPARE(ToastText(Page()), QString("the box said no"));
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        // The old value has to be back in three places: the button, the row's data and the data
        // center. A row whose data kept the new value would show it again at its next update.
        QCOMPARE(Row(key)->SwitchButton()->isChecked(), was);
        QCOMPARE(Row(key)->ItemData().on, was);
        QCOMPARE(bool(Center()->GetWQLBInfo().GetShowNameFlag()), pens);
    }

    void fontSizeIsKeptAndSendsNothing() {
        Open();
        Sim()->ClearRequestLog();
        PushComboBox* combo = Row(W::kFontSizeKey)->ComboButton();
        QVERIFY(combo);
        QCOMPARE(Row(W::kFontSizeKey)->ItemData().options, QStringList({Text(164), Text(165), Text(166)}));
        // Never chosen, the size the program draws at (large) is shown.
        QCOMPARE(Row(W::kFontSizeKey)->ItemData().text, Text(166));
        // The combo counts from 0 and the stored size from 1: choose(0) stores 1 and choose(2)
        // stores 3.
        combo->choose(0);
        QCOMPARE(AppManager::DefaultManager()->GetUIFontSizeType(), 1);
        combo->choose(2);
        QCOMPARE(AppManager::DefaultManager()->GetUIFontSizeType(), 3);
        QCOMPARE(Row(W::kFontSizeKey)->ItemData().text, Text(166));
        // A new object reads the settings from where they are stored, which shows that the size
        // was written and not just kept in memory.
        LocalSettings reloaded;
        QVERIFY(reloaded.LoadDefault());
        QCOMPARE(reloaded.GetFontSizeType(), 3);
        m_box.RoundTrip();
        // The whole log is compared, so a request set off by the choice would fail here whatever
        // its name.
        QCOMPARE(Sim()->LoggedApis(), QStringList({"GetCastPolicy"}));
        // Shown again, the row keeps the size.
        m_c.reset();
        Open();
        QCOMPARE(Row(W::kFontSizeKey)->ItemData().text, Text(166));
        // A 0 given straight to the controller returns false and leaves size 3 in force, unlike
        // index 0 of the combo, which stored 1.
        QVERIFY(!m_c->ChangeData(W::kFontSizeKey, 0));
        QCOMPARE(AppManager::DefaultManager()->GetUIFontSizeType(), 3);
    }

    void homeLayoutName_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<QString>("shown");
        QTest::newRow("layout 1") << 1 << false << Text(156);
        QTest::newRow("layout 2") << 2 << false << Text(157);
        QTest::newRow("layout 3") << 3 << false << Text(158);
        QTest::newRow("other layout") << 9 << false << QString();
        // The -1 stands for the id that AddShot returns, which is not known while this table is
        // built.
        QTest::newRow("saved") << -1 << true << QString("Room");
        QTest::newRow("unknown snapshot") << 99 << true << QString();
    }
    void homeLayoutName() {
        QFETCH(int, value);
        QFETCH(bool, snapshot);
        QFETCH(QString, shown);
        const int id = AddShot("Room", "/snapshots/room.png", 0x336699);
        // On the emptied list the shot gets id 1, the same number as layout 1. Only
        // IsLayoutSnapshotId tells the two apart, and the expected text shows that the page looks
        // at it.
        SetPersonal({{"HomeDefaultLayout", value < 0 ? id : value}, {"IsLayoutSnapshotId", snapshot}});
        Open();
        QTRY_COMPARE_WITH_TIMEOUT(Row(W::kHomeLayoutKey)->ItemData().text, shown, kWait);
        QCOMPARE(m_c->GetData(W::kHomeLayoutKey).toString(), shown);
    }

    void chooserSendsTheChosenLayout_data() {
        QTest::addColumn<int>("entry");  // -2, -1 or the saved snapshot (0)
        QTest::addColumn<bool>("isSnapshot");
        QTest::newRow("layout 1") << -2 << false;
        QTest::newRow("layout 2") << -1 << false;
        QTest::newRow("saved") << 0 << true;
    }
    void chooserSendsTheChosenLayout() {
        QFETCH(int, entry);
        QFETCH(bool, isSnapshot);
        // Six other shots push the saved one to id 7, which cannot be confused with the types 1
        // and 2 of the fixed layouts.
        for (int i = 0; i < 6; ++i) AddShot(QString("Other %1").arg(i), QString("/snapshots/other_%1.png").arg(i), 0x111111);
        const int saved = AddShot("Board", "/snapshots/board.png", 0x00AA00);
        QCOMPARE(saved, 7);
        Open();
        // Requests for files are counted from here, so the difference below belongs to the
        // chooser. It has nine rows, two fixed and seven saved, but only seven pictures are
        // fetched.
        const int fetched = Sim()->HttpRequests().size();
        LayoutShotSelectWidget* chooser = OpenChooser();
        QVERIFY(chooser);
        QTRY_VERIFY_WITH_TIMEOUT(chooser->isVisible(), kWait);
        QCOMPARE(chooser->Model()->rowCount(), 9);
        // Only saved snapshots are fetched.
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->HttpRequests().size() - fetched, 7, kWait);
        const int id = entry == 0 ? saved : entry;
        chooser->ListView()->setCurrentIndex(chooser->Model()->index(RowOf(chooser, id), 0));
        QVERIFY(chooser->button(QMessageBox::Ok)->isEnabled());
        chooser->button(QMessageBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeHomeDefaultLayout").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("ChangeHomeDefaultLayout").first();
        QCOMPARE(sent.value("IsLayoutSnapshotId").toBool(), isSnapshot);
        // Type holds either a layout number or a snapshot id: entry -2 is sent as 1, -1 as 2 and
        // the saved shot as 7. IsLayoutSnapshotId tells the box which of the two it is.
        QCOMPARE(sent.value("Type").toInt(), entry == -2 ? 1 : entry == -1 ? 2 : saved);
        const QString name = entry == -2 ? Text(156) : entry == -1 ? Text(157) : QString("Board");
        QTRY_COMPARE_WITH_TIMEOUT(Row(W::kHomeLayoutKey)->ItemData().text, name, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
    }

    void layoutNameOnTwoLines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << QStringLiteral("Maths lesson") << 1 << false;
        QTest::newRow("two lines") << QStringLiteral("Art and music with the whole year group") << 2 << false;
        QTest::newRow("longer than two lines")
            << QStringLiteral("Art and music with the whole year group in the great hall after the spring break") << 2
            << true;
    }
    // A layout's name wraps to a second line under its picture and is cut only at the end of it:
    // names that share their start and end stay apart.
    void layoutNameOnTwoLines() {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        QStandardItemModel model;
        auto* item = new QStandardItem(name);
        LayoutSnapshotItem snapshot;
        snapshot.SetSnapshotId(5);
        item->setData(QVariant::fromValue(snapshot), LayoutShotSelectModel::kItemRole);
        model.appendRow(item);
        LayoutShotSelectDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, LayoutShotSelectDelegate::kCellWidth, LayoutShotSelectDelegate::kCellHeight);
        // Stands in for a screen and collects the strings the delegate draws, one for each line,
        // so the wrapping can be checked without reading pixels.
        TextRecorder recorder;
        {
            QPainter painter(&recorder);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        QStringList texts = recorder.Texts();
        texts.removeAll(QString());
        QCOMPARE(texts.size(), lines);
        // Wrapping takes the space between two lines away, so joining with a space gives the name
        // back.
        const QString shown = texts.join(QLatin1Char(' '));
        if (cut) {
            // Without the ellipsis, the rest has to be the beginning of the name. A name shortened
            // in the middle would fail here, even if it had two lines.
            QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1).trimmed()), qPrintable(shown));
        } else {
            QCOMPARE(shown, name);
        }
    }

    // A layout that the box names with 5 MB keeps a name of one line in the chooser's rows (what
    // its cells lay out on every repaint) and in the page's row.
    void longLayoutNameKeptBounded() {
        ClearShots();
        const QString huge(5 * 1024 * 1024, QLatin1Char('L'));
        const int id = AddShot(huge, "/snapshots/huge.png", 0xFF0000);
        SetPersonal({{"HomeDefaultLayout", id}, {"IsLayoutSnapshotId", true}});
        Open();
        LayoutShotSelectWidget* chooser = OpenChooser();
        QVERIFY(chooser);
        QTRY_VERIFY_WITH_TIMEOUT(RowOf(chooser, id) >= 0, kWait);
        QStandardItem* row = chooser->Model()->item(RowOf(chooser, id));
        QCOMPARE(row->text(), text_bound::Name(huge));
        // The snapshot stored with the row has to be shortened as well, not just its text, since
        // code that takes the name from the item would otherwise still get all 5 MB.
        QCOMPARE(row->data(LayoutShotSelectModel::kItemRole).value<LayoutSnapshotItem>().GetSnapshotName().size(),
                 text_bound::kMaxNameLength);
        chooser->reject();
        ClearShots();
    }

    void chooserMatchesPicturesAndCurrentById() {
        const int room = AddShot("Room", "/snapshots/room.png", 0xFF0000);
        const int room2 = AddShot("Room 2", "/snapshots/room2.png", 0x0000FF);
        // Every character that an address must escape, and letters outside ASCII.
        const int odd = AddShot("Odd", QString::fromUtf8("/snap shots/a&b#c+d é ü.png"), 0x00FF00);
        // The second shot is the current one, so a chooser that simply selected its first row
        // would fail.
        SetPersonal({{"HomeDefaultLayout", room2}, {"IsLayoutSnapshotId", true}});
        Open();
        LayoutShotSelectWidget* chooser = OpenChooser();
        QVERIFY(chooser);
        // Three different colours show that each answer lands in its own row, in whatever order
        // the answers arrive. The fixed layout checked below has no picture.
        QTRY_VERIFY_WITH_TIMEOUT(PictureColour(chooser, RowOf(chooser, room)) == 0xFF0000u, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(PictureColour(chooser, RowOf(chooser, room2)) == 0x0000FFu, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(PictureColour(chooser, RowOf(chooser, odd)) == 0x00FF00u, kWait);
        QCOMPARE(chooser->SelectedItem().GetSnapshotId(), room2);
        QVERIFY(chooser->button(QMessageBox::Ok)->isEnabled());
        QVERIFY(chooser->Model()->item(RowOf(chooser, -2))->data(Qt::DecorationRole).isNull());
        chooser->reject();
    }

    void chooserWithoutSelectionKeepsOkDisabled() {
        AddShot("Room", "/snapshots/room.png", 0xFF0000);
        // Layout 3 is a valid home layout but has no entry in the chooser, so nothing is selected
        // when it opens.
        SetPersonal({{"HomeDefaultLayout", 3}, {"IsLayoutSnapshotId", false}});
        Open();
        LayoutShotSelectWidget* chooser = OpenChooser();
        QVERIFY(chooser);
        QVERIFY(!chooser->HasSelection());
        QVERIFY(!chooser->button(QMessageBox::Ok)->isEnabled());
        // Calls accept directly, past the disabled button: without a selection it must send
        // nothing either.
        chooser->accept();
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("ChangeHomeDefaultLayout").isEmpty());
    }

    void showingAgainRenewsTheSubscription() {
        Open();
        const int subscribed = Sim()->LoggedApis().count("subscribe:LayoutSnapshotOperateNotify");
        QVERIFY(subscribed >= 1);
        const int opened = m_box.Logged("LayoutSnapshotOperate").size();
        // Hiding and showing keeps the same controller, so one more query and one more
        // subscription are expected, not a new set from a rebuilt page.
        Page()->hide();
        Page()->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("LayoutSnapshotOperate").size(), opened + 1, kWait);
        QCOMPARE(m_box.Logged("LayoutSnapshotOperate").last().value("OperaType").toInt(), 4);
        QCOMPARE(Sim()->LoggedApis().count("subscribe:LayoutSnapshotOperateNotify"), subscribed + 1);
        // A snapshot added later reaches the page through the renewed subscription.
        AddShot("Late", "/snapshots/late.png", 0x123456);
        // Adding the shot changes only what the box holds; this call sends it to the program.
        // Three entries are then expected, the two fixed layouts and the new one.
        PushSnapshots(Sim());
        QTRY_COMPARE_WITH_TIMEOUT(m_c->Snapshots().size(), 3, kWait);
        QCOMPARE(m_c->Snapshots().last().GetSnapshotName(), QString("Late"));
    }
};

// The generated moc file is included after this, because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestPersonalSettings)
#include "tst_personal_settings.moc"

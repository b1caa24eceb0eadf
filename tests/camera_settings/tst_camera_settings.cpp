// The camera page against the simulated box: building from the list and the speed, the two lists,
// the camera menu's changes on the request log, the box's answers, the previews and discovery.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "CapturedLog.h"
#include "CameraAuthWidget.h"
#include "CameraDiscoveredWidgetController.h"
#include "CameraMenuPopupWidget.h"
#include "CameraPreviewWidget.h"
#include "CameraPreviewWidgetController.h"
#include "CameraSettingsFixture.h"
#include "CameraSettingsWidget.h"
#include "PageScrim.h"
#include "CameraSettingsWidgetController.h"
#include "ClickSlider.h"
#include "DataCenter.h"
#include "KRForm.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "SettingCameraListWidget.h"
#include "TestNet.h"
#include "TrackCameraPreviewWidgetConroller.h"

using namespace camera_test;
using settings_test::Text;
using settings_test::ToastText;

namespace {
constexpr int kBox = 132;
constexpr int kSpeed = 30;
const char kSecret[] = "Cam-S3cret!";
CapturedLog g_log;

QJsonArray StandardCameras(int trackLabel = 0, bool withInput = true) {
    QJsonArray list{CameraItemJson("c1", "Front", 0, 1, 0, testnet::Loopback(), 0, 0),
                    CameraItemJson("c2", "Back", 0, 1, 4, testnet::Loopback(), 0, 1),
                    CameraItemJson("t1", "Tracker", 0, 2, 0, testnet::Loopback(), 0, trackLabel),
                    CameraItemJson("t1_SUB", "Tracker wide", 0, 2, 0, testnet::Loopback(), 0, 0),
                    CameraItemJson("c3", "Side", 0, 1, 0, testnet::Loopback(), 0, 2)};
    if (withInput) list.insert(2, CameraItemJson("20000", "Box input", 1, 1, 0));
    return list;
}

QStringList Uuids(const QList<CameraItem>& cameras) {
    QStringList out;
    for (const CameraItem& c : cameras) out.append(c.GetUuid());
    return out;
}
}  // namespace

class TestCameraSettings : public QObject {
    Q_OBJECT
private:
    settings_test::Box m_box;
    QPointer<CameraSettingsWidgetController> m_ctrl;

    BoxSimulator* Box() { return m_box.box.get(); }
    CameraSettingsWidget* Page() { return m_ctrl->CameraPage(); }
    bool Built() { return Page()->CameraForm() && !settings_test::HasHud(Page()); }

    // The controller, subscribed, with its page shown and built.
    CameraSettingsWidget* Open() {
        m_ctrl = new CameraSettingsWidgetController;
        m_box.RoundTrip();
        m_ctrl->Widget()->resize(700, 700);
        m_ctrl->Widget()->show();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(Built() && !m_box.Logged("CameraSpeedGet").isEmpty(), kWait); }();
        m_box.Settle();
        return Page();
    }
    CameraItem Stored(const QString& uuid) {
        for (const QJsonValue& v : StoredCameras(Box()))
            if (v.toObject().value("Uuid").toString() == uuid) return Item(v.toObject());
        return CameraItem();
    }
    void Menu(const QString& uuid, int code) {
        Page()->OnHandShowCameraMenu(Stored(uuid));
        QVERIFY(Page()->MenuPopup());
        emit Page()->MenuPopup()->OnMenuClicked(code, Stored(uuid));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(kBox));
        CapturedLog::Install(&g_log);
        // No picture server: the previews here are about requests, not pictures.
        for (const char* uuid : {"c1", "c2", "c3", "t1", "t1_SUB"})
            AddCameraRecord(Box(), uuid, testnet::LoopbackUrl("rtsp", 9, "/cam"));
    }
    void cleanupTestCase() {
        delete m_ctrl.data();
        m_box.box.reset();
        CapturedLog::Uninstall();
    }
    void init() {
        SetStoredCameras(Box(), StandardCameras());
        Box()->SetState("cameraspeed", {{"Speed", kSpeed}}, false);
        m_box.Settle();
    }
    void cleanup() {
        delete m_ctrl.data();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<KRMessageBox*>(w)) delete w;
        Box()->ClearRefusals();
        m_box.Settle();
    }

    // Shown, the page asks for the list and the speed and is built once both have come; the loaded
    // speed is not sent back.
    void buildsOnListAndSpeed() {
        Open();
        QCOMPARE(Page()->GetSpeed(), kSpeed);
        QCOMPARE(Page()->Slider()->value(), kSpeed);
        QCOMPARE(Page()->CameraForm()->TitleLabel()->text(), Text(1290));
        QCOMPARE(Page()->TrackForm()->TitleLabel()->text(), Text(1292));
        QVERIFY(m_box.Logged("CameraSpeedSet").isEmpty());
        // Hidden and shown again: a new load, built again only when both have come.
        Page()->hide();
        QPointer<KRForm> before = Page()->CameraForm();
        Box()->MalformNextAnswer("CameraStoredDevices");
        Page()->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraSpeedGet").size(), 1, kWait);
        m_box.RoundTrip();
        QVERIFY(before);
        // A list push builds it at once.
        SetStoredCameras(Box(), StandardCameras(1));
        QTRY_VERIFY_WITH_TIMEOUT(!before, kWait);
        QVERIFY(Page()->CameraForm());
        QVERIFY(m_ctrl->IsLabelled());
        QVERIFY(m_box.Logged("CameraSpeedSet").isEmpty());
        // Moving the slider sends the speed.
        Page()->Slider()->setValue(60);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraSpeedSet").size(), 1, kWait);
        QCOMPARE(m_box.Logged("CameraSpeedSet").first().value("Speed").toInt(), 60);
    }

    // The lists split by category; the reserved input and second streams are in neither.
    void lists() {
        Open();
        QCOMPARE(Uuids(Page()->GetCommonCameras()), (QStringList{"c1", "c2", "c3"}));
        QCOMPARE(Uuids(Page()->GettrackCameras()), QStringList{"t1"});
        QCOMPARE(Uuids(Page()->CommonList()->Cameras()), (QStringList{"c1", "c2", "c3"}));
        QCOMPARE(Uuids(Page()->TrackList()->Cameras()), QStringList{"t1"});
        QCOMPARE(Page()->CommonList()->height(), Page()->CommonList()->HeightForCount(3));
        const QList<CameraItem> all = m_ctrl->AllCameras();
        QCOMPARE(Uuids(all), (QStringList{"10000", "c1", "c2", "20000", "t1", "t1_SUB", "c3"}));
        QCOMPARE(all.first().GetDeviceName(), Text(1305));
        QCOMPARE(all.at(3).GetDeviceName(), Text(1306));
        QVERIFY(!m_ctrl->IsLabelled());
        QVERIFY(Page()->FindItem(CameraSettingsWidget::kAddCommonKey));
        QVERIFY(Page()->FindItem(CameraSettingsWidget::kAddTrackKey));
        QVERIFY(Page()->FindItem(CameraSettingsWidget::kReservedPreviewKey));
    }

    void emptyCommonList() {
        SetStoredCameras(Box(), {CameraItemJson("t1", "Tracker", 0, 2), CameraItemJson("t1_SUB", "Wide", 0, 2)});
        Open();
        QVERIFY(!Page()->CommonList());
        QVERIFY(Page()->FindItem(CameraSettingsWidget::kAddCommonKey));
        QVERIFY(Page()->TrackList());
    }

    void addRows_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("category");
        QTest::newRow("common") << int(CameraSettingsWidget::kAddCommonKey) << 1;
        QTest::newRow("tracking") << int(CameraSettingsWidget::kAddTrackKey) << 2;
    }
    // An add row opens discovery for its category; a camera added there lands in its list.
    void addRows() {
        QFETCH(int, key);
        QFETCH(int, category);
        SetDiscoveredCameras(Box(), {CameraItemJson("n1", "New one", 0, 0, 0, testnet::Address(9))});
        Open();
        Page()->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Page()->window()));
        Page()->KRFormButtonClicked(nullptr, Page()->FindItem(key));
        QVERIFY(m_ctrl->Discovery());
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDiscoveredDevices").size(), 1, kWait);
        // The discovery window is modal over the page, which is shaded while it shows.
        QWidget* discovery = m_ctrl->Discovery()->Widget();
        QVERIFY(discovery->isVisible());
        QCOMPARE(discovery->windowModality(), Qt::ApplicationModal);
        QVERIFY(PageScrim::CoverOn(Page()->window()));
        m_ctrl->Discovery()->AddCamera(Item("n1", "New one", 0, 0), QString(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->Discovery(), kWait);
        const QJsonObject add = m_box.Logged("CameraDeviceSet").first();
        QCOMPARE(add.value("Type").toInt(), 1);
        QCOMPARE(add.value("CameraSourceCategory").toInt(), category);
        QTRY_VERIFY_WITH_TIMEOUT(Uuids(category == 1 ? Page()->GetCommonCameras() : Page()->GettrackCameras()).contains("n1"), kWait);
    }

    void menu_data() {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<int>("code");
        QTest::addColumn<QJsonObject>("fields");
        QTest::newRow("teacher on") << "c1" << 0 << QJsonObject{{"Type", 2}, {"LabelFlag", 1}, {"Label", 1}, {"CameraSourceType", 0}};
        QTest::newRow("teacher off") << "c2" << 0 << QJsonObject{{"Type", 2}, {"LabelFlag", 1}, {"Label", 0}};
        QTest::newRow("teacher over student") << "c3" << 0 << QJsonObject{{"LabelFlag", 1}, {"Label", 1}};
        QTest::newRow("student on") << "c2" << 1 << QJsonObject{{"Type", 2}, {"LabelFlag", 1}, {"Label", 2}};
        QTest::newRow("student off") << "c3" << 1 << QJsonObject{{"LabelFlag", 1}, {"Label", 0}};
        QTest::newRow("cast on") << "c1" << 2 << QJsonObject{{"Type", 2}, {"CameraPropertyFlag", 1}, {"CameraProperty", 4}, {"CameraSourceType", 0}};
        QTest::newRow("cast off") << "c2" << 2 << QJsonObject{{"CameraPropertyFlag", 1}, {"CameraProperty", 0}};
        QTest::newRow("rename") << "c1" << 3 << QJsonObject{{"Type", 2}, {"DeviceNameFlag", 1}, {"DeviceName", "Front left"}};
        QTest::newRow("delete") << "c2" << 4 << QJsonObject{{"Type", 3}, {"CameraProperty", 4}, {"CameraSourceType", 0}};
    }
    // Each menu action sends its change; the box's acceptance reloads the list and the speed.
    void menu() {
        QFETCH(QString, uuid);
        QFETCH(int, code);
        QFETCH(QJsonObject, fields);
        Open();
        Menu(uuid, code);
        if (code == 3 || code == 4) {
            KRMessageBox* box = Page()->MessageBox();
            QVERIFY(box);
            if (code == 3) {
                QCOMPARE(box->title(), Text(668));
                QCOMPARE(box->text(), Stored(uuid).GetDeviceName());
                box->textInput()->setText(QStringLiteral("  Front left "));
            } else {
                QCOMPARE(box->message(), Text(694));
            }
            QVERIFY(m_box.Logged("CameraDeviceSet").isEmpty());
            box->accept();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDeviceSet").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("CameraDeviceSet").first();
        QCOMPARE(sent.value("Uuid").toString(), uuid);
        for (auto f = fields.begin(); f != fields.end(); ++f) QCOMPARE(sent.value(f.key()), f.value());
        QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("CameraSpeedGet").isEmpty() && !m_box.Logged("CameraStoredDevices").isEmpty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(Built(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->MessageBox(), kWait);
        // The page shows what the box now holds.
        if (code == 4) QVERIFY(!Uuids(Page()->GetCommonCameras()).contains(uuid));
        else QVERIFY(Uuids(Page()->GetCommonCameras()).contains(uuid));
    }

    void answers_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("authOpen");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("taken") << 0 << false << QString() << QString();
        QTest::newRow("203") << 203 << false << "wrong account" << QString();
        QTest::newRow("other") << 7 << true << QString() << "wrong account";
    }
    // Credentials: accepted ones close the box and reload; code 203 closes it and toasts; another
    // code is shown under the password. The password is in no log.
    void answers() {
        QFETCH(int, result);
        QFETCH(bool, authOpen);
        QFETCH(QString, toast);
        QFETCH(QString, passwordError);
        if (result) Box()->RefuseRequest("CameraDeviceSet", result, "wrong account");
        Open();
        g_log.clear();
        Page()->OnAuthBtnClicked(Stored("c1"));
        CameraAuthWidget* auth = Page()->AuthWidget();
        QVERIFY(auth);
        QCOMPARE(auth->title(), Text(663));
        auth->AccountInput()->setText(QStringLiteral("admin"));
        auth->PasswordInput()->setText(QString::fromLatin1(kSecret));
        emit auth->onApply();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDeviceSet").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("CameraDeviceSet").first();
        QCOMPARE(sent.value("Type").toInt(), 2);
        QCOMPARE(sent.value("AccountNameFlag").toInt(), 1);
        QCOMPARE(sent.value("PasswordFlag").toInt(), 1);
        QCOMPARE(sent.value("AccountName").toString(), QStringLiteral("admin"));
        QVERIFY(sent.value("Password").toString() != QLatin1String(kSecret));
        m_box.RoundTrip();
        QCOMPARE(Page()->AuthWidget() != nullptr, authOpen);
        QCOMPARE(ToastText(Page()), toast);
        if (authOpen) QCOMPARE(Page()->AuthWidget()->PasswordInput()->error(), passwordError);
        if (!result) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("CameraStoredDevices").isEmpty(), kWait);
            QCOMPARE(CameraRecord(Box(), "c1").value("Password").toString(), QString::fromLatin1(kSecret));
        } else {
            QVERIFY(m_box.Logged("CameraStoredDevices").isEmpty());
        }
        QVERIFY(!g_log.containsText(QString::fromLatin1(kSecret)));
    }

    void reservedInput_data() {
        QTest::addColumn<int>("trackLabel");
        QTest::addColumn<QString>("tip");
        QTest::newRow("no tracking role") << 0 << Text(1308);
        QTest::newRow("tracking teacher") << 1 << QString();
    }
    // Key 145 previews the box's input "20000" with its cast button; a click casts it as a camera.
    void reservedInput() {
        QFETCH(int, trackLabel);
        QFETCH(QString, tip);
        SetStoredCameras(Box(), StandardCameras(trackLabel));
        Open();
        Page()->KRFormShowEditWidget(nullptr, Page()->FindItem(CameraSettingsWidget::kReservedPreviewKey));
        QPointer<CameraPreviewWidgetController> preview = m_ctrl->ReservedPreview();
        QVERIFY(preview);
        QCOMPARE(preview->Mode(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(preview->Window()->isVisible(), kWait);
        QCOMPARE(m_box.Logged("HDMIUSBStream").first().value("Uuid").toString(), QStringLiteral("20000"));
        QVERIFY(m_box.Logged("CameraEnterPermission").isEmpty());
        QCOMPARE(preview->Window()->TipLabel()->text(), tip);
        preview->Window()->CastButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDeviceSet").size(), 1, kWait);
        const QJsonObject cast = m_box.Logged("CameraDeviceSet").first();
        QCOMPARE(cast.value("Uuid").toString(), QStringLiteral("20000"));
        QCOMPARE(cast.value("CameraPropertyFlag").toInt(), 1);
        QCOMPARE(cast.value("CameraProperty").toInt(), 4);
        QCOMPARE(cast.value("CameraSourceType").toInt(), 0);
        preview->Window()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!preview, kWait);
        m_box.RoundTrip();
        QCOMPARE(m_box.Logged("HDMIUSBStream").last().value("Open").toInt(), 0);
        QVERIFY(OpenCaptureStreams(Box()).isEmpty());
    }

    void noReservedInput() {
        SetStoredCameras(Box(), StandardCameras(0, false));
        Open();
        Page()->KRFormShowEditWidget(nullptr, Page()->FindItem(CameraSettingsWidget::kReservedPreviewKey));
        QCOMPARE(FreeToastText(), Text(1307));
        QVERIFY(!m_ctrl->ReservedPreview());
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("HDMIUSBStream").isEmpty());
    }

    // A tracking camera opens the pair with its second stream, once.
    void trackingPair() {
        Open();
        Page()->OnCameraClicked(Stored("t1"));
        QPointer<TrackCameraPreviewWidgetConroller> pair = m_ctrl->TrackPreview();
        QVERIFY(pair);
        QCOMPARE(pair->MainCamera().GetUuid(), QStringLiteral("t1"));
        QCOMPARE(pair->SecondCamera().GetUuid(), QStringLiteral("t1_SUB"));
        QVERIFY(pair->Widget()->isVisible());
        Page()->OnCameraClicked(Stored("t1"));
        QVERIFY(pair);
        QCOMPARE(m_ctrl->TrackPreview(), pair.data());
        QVERIFY(!m_ctrl->CameraPreview());
    }

    // While a camera's preview is open a list push hands it only its own camera, and closing the
    // preview leaves that camera.
    void pushKeepsPreviewOnItsCamera() {
        Open();
        Page()->OnCameraClicked(Stored("c1"));
        QPointer<CameraPreviewWidgetController> preview = m_ctrl->CameraPreview();
        QVERIFY(preview);
        QTRY_VERIFY_WITH_TIMEOUT(preview->Window() && preview->Window()->isVisible(), kWait);
        QJsonArray list = StandardCameras();
        QJsonObject c1 = list.at(0).toObject();
        c1.insert("DeviceName", "Front renamed");
        list.replace(0, c1);
        SetStoredCameras(Box(), list);
        QTRY_COMPARE_WITH_TIMEOUT(preview->Window()->windowTitle(), QStringLiteral("Front renamed"), kWait);
        QCOMPARE(preview->Camera().GetUuid(), QStringLiteral("c1"));
        m_box.Settle();
        preview->Window()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!preview, kWait);
        const QList<QJsonObject> left = m_box.Logged("CameraEnterPermission");
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().value("Uuid").toString(), QStringLiteral("c1"));
        QCOMPARE(left.first().value("Action").toInt(), 2);
        QVERIFY(EnteredCameras(Box()).isEmpty());
    }

    // A refused camera opens nothing and does not block the next click.
    void refusedPreviewDoesNotBlock() {
        Open();
        Box()->RefuseRequest("CameraEnterPermission", 9, "busy");
        Page()->OnCameraClicked(Stored("c1"));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(712), kWait);
        Page()->OnCameraClicked(Stored("c3"));
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->CameraPreview() && m_ctrl->CameraPreview()->Window()->isVisible(), kWait);
        QCOMPARE(m_ctrl->CameraPreview()->Camera().GetUuid(), QStringLiteral("c3"));
    }

    // Refused answers are not taken: a refused list or speed leaves the page as it was, a refused
    // or failed speed change puts the slider back to the box's speed (code 0: no answer at all).
    void refusalsAreNotTaken_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<int>("code");
        for (const char* api : {"CameraStoredDevices", "CameraSpeedGet", "CameraSpeedSet"})
            for (int code : {11, -1}) QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(api).arg(code))) << api << code;
        QTest::newRow("CameraSpeedSet, no answer") << "CameraSpeedSet" << 0;
    }
    void refusalsAreNotTaken() {
        QFETCH(QString, api);
        QFETCH(int, code);
        Open();
        const QStringList common = Uuids(Page()->GetCommonCameras());
        const QString message = QStringLiteral("refused by the box");
        const QJsonObject decoy{{"DeviceList", QJsonArray{CameraItemJson("evil", "Decoy", 0, 1, 0, testnet::Loopback(), 0, 0)}},
                                {"Speed", 99}};
        if (code != 0) Box()->RefuseRequest(api, code, message, decoy);
        else Box()->DropAnswers(1);
        if (api == "CameraSpeedSet") {
            Page()->Slider()->setValue(60);
            QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), 1, kWait);
            QTRY_COMPARE_WITH_TIMEOUT(Page()->Slider()->value(), kSpeed, code != 0 ? kWait : 30000);
            QCOMPARE(Page()->GetSpeed(), kSpeed);
            QCOMPARE(ToastText(Page()), code != 0 ? message : QString());
            QVERIFY(!settings_test::HasHud(Page()));
            // A change the box takes stays.
            Page()->Slider()->setValue(45);
            QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), 2, kWait);
            m_box.RoundTrip();
            QCOMPARE(Page()->Slider()->value(), 45);
            return;
        }
        Page()->hide();
        Page()->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), 1, kWait);
        m_box.RoundTrip();
        QVERIFY(!settings_test::HasHud(Page()));
        QCOMPARE(Page()->GetSpeed(), kSpeed);
        QCOMPARE(Page()->Slider()->value(), kSpeed);
        QCOMPARE(Uuids(Page()->GetCommonCameras()), common);
        QVERIFY(!Uuids(m_ctrl->AllCameras()).contains("evil"));
    }

    // Hiding drops the cached thumbnails and stops waiting for the list: a speed that comes alone
    // afterwards builds nothing.
    void hiding() {
        Open();
        DataCenter* center = OVManager::ShareInstance()->GetDataCenter();
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        center->UpdateCameraThumbnail("c1", picture);
        QPointer<KRForm> before = Page()->CameraForm();
        Box()->SetState("cameraspeed", {{"Speed", 77}}, false);
        Box()->DelayAnswers(300);
        Page()->hide();
        QVERIFY(center->GetCameraThumbnail("c1").isNull());
        Page()->show();
        Page()->hide();
        QTRY_COMPARE_WITH_TIMEOUT(Page()->GetSpeed(), 77, kWait);
        Box()->DelayAnswers(0);
        m_box.RoundTrip();
        QVERIFY(before);
        QVERIFY(!settings_test::HasHud(Page()));
    }
};

QTEST_MAIN(TestCameraSettings)
#include "tst_camera_settings.moc"

/*
 * Runs a settings page for teacher and student cameras, audio switches and a server test against a
 * simulated box, and checks both sides of the conversation. A test stores cameras in the
 * simulator, opens the page through its controller, acts on it by clicks or emitted signals, then
 * compares the logged requests with what the page shows. The box is started once and keeps its
 * state from test to test, so init() puts back the audio options and lifts refusals. The page is
 * built by Open() within a test and destroyed in cleanup(), so Page() may be used only after
 * Open().
 */
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "BoxRecording.h"
#include "CameraPreviewWidgetController.h"
#include "ConnectManager.h"
#include "KRForm.h"
#include "KRMessageBox.h"
#include "KRTheme.h"
#include "OCLRCameraSelectWidget.h"
#include "OLCRSettingsWidget.h"
#include "OLCRSettingsWidgetController.h"
#include "ServerTestWidgetController.h"
#include "SettingCameraListWidget.h"
#include "SettingsFixture.h"

using namespace settings_test;
using W = OLCRSettingsWidget;

namespace {
// Upper limit in milliseconds for each wait. The QTRY macros return as soon as their condition
// holds, so the full time is spent only on a failure.
constexpr int kWait = 10000;

// The property is a bit mask of roles: 1 films the teacher, 2 the students, 3 both, 0 neither.
QJsonObject Cam(const QString& uuid, int property, int sourceType = 0) {
    return CameraItemJson(uuid, "Camera " + uuid, sourceType, 1, property);
}

// The uuids in tile order, teacher first and students second. A role without a camera gives an
// empty string, so the positions stay fixed.
QStringList TileUuids(W* page) {
    QStringList uuids;
    for (const CameraItem& c : page->CameraList()->Cameras()) uuids.append(c.GetUuid());
    return uuids;
}
}  // namespace

class TestOlcrSettings : public QObject {
    Q_OBJECT
private:
    // Declared before the controller, so that by C++ member order the controller is destroyed
    // first.
    Box m_box;
    std::unique_ptr<OLCRSettingsWidgetController> m_c;
    BoxSimulator* Sim() { return m_box.box.get(); }
    // The cast is unchecked and dereferences m_c, which is null until Open() has run.
    W* Page() { return static_cast<W*>(m_c->Widget()); }

    // The cameras are stored before the controller exists, so the first load already finds them.
    // It returns once the camera form is built and the progress HUD is gone; a failed wait marks
    // the test as failed but leaves only this helper.
    void Open(const QJsonArray& cameras, bool camerasOnly = false) {
        SetStoredCameras(Sim(), cameras);
        m_box.Settle();
        m_c = std::make_unique<OLCRSettingsWidgetController>(camerasOnly);
        QWidget* w = m_c->Widget();
        w->resize(560, 700);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->CameraForm() && !HasHud(w), kWait);
    }
    // Teacher tile cam-3, student tile cam-2, and cam-1 without a role. The log is emptied
    // afterwards, so a test counts only the requests it causes itself.
    void OpenDefault() {
        Open({Cam("cam-1", 0), Cam("cam-2", 2, 1), Cam("cam-3", 1)});
        Sim()->ClearRequestLog();
    }
    // The role request the box received last.
    QJsonObject RoleSent() {
        (void)QTest::qWaitFor([this] { return !m_box.Logged("CameraDeviceSet").isEmpty(); }, kWait);
        // The result of the wait is dropped on purpose: after a timeout the list is empty, and the
        // empty object returned makes the caller's Uuid comparison fail instead of last() running
        // on an empty list.
        const QList<QJsonObject> sent = m_box.Logged("CameraDeviceSet");
        return sent.isEmpty() ? QJsonObject() : sent.last();
    }

private slots:
    // When this check fails, Qt Test skips the test functions, which rely on a running box.
    void initTestCase() { QVERIFY(m_box.Start(62)); }
    void cleanupTestCase() {
        m_c.reset();
        m_box.box.reset();
    }
    // Runs before every data row. audioSwitches() flips options and sets a refusal in the shared
    // box, and pageParts() expects exactly on, off, on.
    void init() {
        Sim()->ClearRefusals();
        SetOlcrAudio(Sim(), true, false, true);
        m_box.Settle();
    }
    // Qt Test calls this even after a failed check, so no page outlives its row.
    void cleanup() { m_c.reset(); }

    void roles_data() {
        QTest::addColumn<QJsonArray>("cameras");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("none") << QJsonArray{Cam("cam-1", 0)} << QStringList({"", ""});
        QTest::newRow("both roles on one camera") << QJsonArray{Cam("cam-1", 0), Cam("cam-2", 3)}
                                                  << QStringList({"cam-2", "cam-2"});
        // With two cameras marked as teacher, cam-1 and cam-3, the one later in the list gets the
        // tile.
        QTest::newRow("later teacher wins") << QJsonArray{Cam("cam-1", 1), Cam("cam-2", 2), Cam("cam-3", 1)}
                                            << QStringList({"cam-3", "cam-2"});
    }
    void roles() {
        QFETCH(QJsonArray, cameras);
        QFETCH(QStringList, tiles);
        Open(cameras);
        QCOMPARE(TileUuids(Page()), tiles);
        QCOMPARE(Page()->CameraForm()->TitleLabel()->text(), Text(1311));
        QCOMPARE(Page()->CameraList()->height(), 177);
        QCOMPARE(m_c->GetData(W::kTeacherCameraKey).value<CameraItem>().GetUuid(), tiles.at(0));
    }

    void pageParts_data() {
        QTest::addColumn<bool>("camerasOnly");
        QTest::newRow("online classroom") << false;
        QTest::newRow("cameras only") << true;
    }
    void pageParts() {
        QFETCH(bool, camerasOnly);
        // Cleared before opening, because the request counted below is sent while the page opens.
        Sim()->ClearRequestLog();
        Open({Cam("cam-1", 1)}, camerasOnly);
        // The audio options are read on every showing, also for the cameras alone.
        const QList<QJsonObject> read = m_box.Logged("OLCRConfigGet");
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).value("GetOlcrAudioConfigFlag").toInt(), 1);
        QCOMPARE(Page()->TipLabel() != nullptr, camerasOnly);
        QCOMPARE(Page()->AudioForm() != nullptr, !camerasOnly);
        QCOMPARE(Page()->ServerForm() != nullptr, !camerasOnly);
        QCOMPARE(Page()->FindItem(W::kServerTestKey) != nullptr, !camerasOnly);
        if (camerasOnly) {
            QCOMPARE(Page()->TipLabel()->text(), Text(1314));
            QCOMPARE(Page()->TipLabel()->objectName(), QString("tip-label"));
            return;
        }
        const QList<bool> on{true, false, true};
        // The keys are consecutive and so serve as offsets: the third key has offset 2, expects
        // on.at(2), which is true, and the title 264 + 2 * 2 = 268. A fourth key would run past
        // the end of the list.
        for (int key = W::kFirstAudioKey; key <= W::kLastAudioKey; ++key) {
            KRFormItem* row = Page()->FindItem(key);
            QCOMPARE(row->ItemData().type, int(KRFormItemSwitch));
            QCOMPARE(row->ItemData().on, on.at(key - W::kFirstAudioKey));
            QCOMPARE(row->ItemData().title, Text(264 + 2 * (key - W::kFirstAudioKey)));
        }
    }

    void chooserSendsRole_data() {
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("property");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<int>("title");
        // cam-2 films the students already; its source type travels along.
        QTest::newRow("teacher") << true << 1 << 3 << 1 << 1300;
        QTest::newRow("student") << false << 0 << 2 << 0 << 1301;
        QTest::newRow("nothing chosen") << true << -1 << 0 << 0 << 1300;
    }
    // The chooser sits on the settings window it was opened from: inside it when it fits, centred
    // on it when its list is wider than the window.
    void chooserSitsOnItsWindow_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("settings window") << 610;
        QTest::newRow("wide window") << 900;
    }
    void chooserSitsOnItsWindow() {
        QFETCH(int, width);
        Open({Cam("cam-1", 0), Cam("cam-2", 2, 1)});
        QWidget* window = Page()->window();
        window->resize(width, 700);
        // In the middle of the screen: a box centred over a narrower window at the screen's edge
        // stays on the screen instead (tst_common_widgets).
        const int left = QGuiApplication::primaryScreen()->availableGeometry().center().x() - width / 2;
        window->move(left, 0);
        // A window system may apply size and position later than the calls, and the rectangles
        // below are only meaningful once both have arrived.
        QTRY_COMPARE_WITH_TIMEOUT(window->width(), width, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(window->x(), left, kWait);
        emit Page()->addTeacherCamera();
        QPointer<OCLRCameraSelectWidget> chooser = m_c->Chooser();
        QVERIFY(chooser);
        QTRY_VERIFY_WITH_TIMEOUT(chooser->isVisible(), kWait);
        const QRect outer = window->frameGeometry();
        const QRect box = chooser->frameGeometry();
        const QString where = QString("chooser %1,%2 %3x%4 on window %5,%6 %7x%8")
                                  .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                  .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height());
        // One pixel of tolerance, because QRect::center() rounds to whole pixels when a width is
        // even.
        QVERIFY2(qAbs(box.center().x() - outer.center().x()) <= 1, qPrintable(where));
        // Mapped into the chooser's own coordinates, which is what rect() uses.
        const QRect list(chooser->ListWidget()->mapTo(chooser, QPoint(0, 0)), chooser->ListWidget()->size());
        QVERIFY2(chooser->rect().contains(list), qPrintable(where + QString(", list right edge at %1").arg(list.right())));
        // A box wider than its window is accepted only when the list itself needs the room, that
        // is, when it is wider than the window less both page margins.
        if (box.width() <= outer.width()) QVERIFY2(outer.contains(box), qPrintable(where));
        else QVERIFY2(chooser->ListWidget()->width() > outer.width() - 2 * KRTheme::PageMargin(), qPrintable(where));
        // The 900 row must fit in any case, so the exception for wide lists cannot let it pass.
        if (width >= 700) QVERIFY2(outer.contains(box), qPrintable(where));
        chooser->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY_WITH_TIMEOUT(chooser.isNull(), kWait);
    }

    // The chooser is titled by the role it fills and sends the chosen camera with that role.
    void chooserSendsRole() {
        QFETCH(bool, teacher);
        QFETCH(int, row);
        QFETCH(int, property);
        QFETCH(int, sourceType);
        QFETCH(int, title);
        Open({Cam("cam-1", 0), Cam("cam-2", 2, 1)});
        Sim()->ClearRequestLog();
        if (teacher) emit Page()->addTeacherCamera();
        else emit Page()->addStudentCamera();
        QVERIFY(m_c->Chooser());
        QPointer<OCLRCameraSelectWidget> chooser = m_c->Chooser();
        QTRY_VERIFY_WITH_TIMEOUT(chooser->isVisible(), kWait);
        QCOMPARE(chooser->windowTitle(), Text(title));
        QListView* view = chooser->ListWidget()->ListView();
        QCOMPARE(chooser->ListWidget()->Cameras().size(), 2);
        // Any preselected camera is dropped first, so the selection is exactly the row under test,
        // or nothing for -1.
        view->selectionModel()->clearSelection();
        if (row >= 0) view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
        chooser->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(chooser.isNull(), kWait);
        // An empty log proves nothing while a request may still be on its way, hence the round
        // trip before the check.
        m_box.RoundTrip();
        if (row < 0) {
            QVERIFY(m_box.Logged("CameraDeviceSet").isEmpty());
            return;
        }
        const QJsonObject sent = RoleSent();
        QCOMPARE(sent.value("Uuid").toString(), QString(row == 0 ? "cam-1" : "cam-2"));
        QCOMPARE(sent.value("Type").toInt(), 2);
        QCOMPARE(sent.value("CameraPropertyFlag").toInt(), 1);
        QCOMPARE(sent.value("CameraProperty").toInt(), property);
        QCOMPARE(sent.value("CameraSourceType").toInt(), sourceType);
        // The box pushes the new roles; the tiles follow (cam-2, later in the list, stays the
        // student camera).
        if (teacher) QTRY_COMPARE_WITH_TIMEOUT(TileUuids(Page()).at(0), sent.value("Uuid").toString(), kWait);
    }

    // cam-1 starts with both roles, 3. Taking the teacher away leaves 2, taking the students away
    // leaves 1.
    void removeRole_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("property");
        QTest::addColumn<int>("title");
        QTest::newRow("teacher") << 0 << 1315 << 2 << 1300;
        QTest::newRow("student") << 1 << 1316 << 1 << 1301;
    }
    // The question before a role is taken away is titled by that role.
    void removeRole() {
        QFETCH(int, row);
        QFETCH(int, message);
        QFETCH(int, property);
        QFETCH(int, title);
        Open({Cam("cam-1", 3)});
        Sim()->ClearRequestLog();
        // Both tiles hold cam-1, so the camera alone cannot tell which role is meant; the row
        // does, 0 for teacher and 1 for students.
        emit Page()->CameraList()->menuClicked(Page()->CameraList()->Cameras().at(row), row);
        QVERIFY(m_c->Confirmation());
        QPointer<KRMessageBox> question = m_c->Confirmation();
        QCOMPARE(question->message(), Text(message));
        QCOMPARE(question->windowTitle(), Text(title));
        question->button(QMessageBox::Ok)->click();
        const QJsonObject sent = RoleSent();
        QCOMPARE(sent.value("Uuid").toString(), QString("cam-1"));
        QCOMPARE(sent.value("CameraProperty").toInt(), property);
        QTRY_VERIFY_WITH_TIMEOUT(question.isNull(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(TileUuids(Page()).at(row), QString(), kWait);
        // 1 - row is the other tile, which must keep its camera.
        QCOMPARE(TileUuids(Page()).at(1 - row), QString("cam-1"));
    }

    void audioSwitches_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("refused");
        QTest::newRow("type 1 off") << 132 << false;
        QTest::newRow("type 2 on") << 133 << false;
        QTest::newRow("type 3 refused") << 134 << true;
    }
    void audioSwitches() {
        QFETCH(int, key);
        QFETCH(bool, refused);
        OpenDefault();
        KRFormItem* row = Page()->FindItem(key);
        // Read before the click, as the expected value is derived from it: the opposite when the
        // box accepts, the same when it refuses.
        const bool was = row->ItemData().on;
        if (refused) Sim()->RefuseRequest("OLCRConfigSet", 9, "the classroom is running");
        row->SwitchButton()->click();
        // Checked without waiting: the HUD has to be up as soon as the click returns.
        QVERIFY(HasHud(Page()));
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("OLCRConfigSet").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("OLCRConfigSet").at(0);
        QCOMPARE(sent.value("SetOlcrAudioConfigFlag").toInt(), 1);
        // Keys 132 to 134 map to types 1 to 3.
        QCOMPARE(sent.value("Configuration").toObject().value("OlcrAudioConfigType").toInt(), key - 131);
        QCOMPARE(sent.value("Configuration").toObject().value("OlcrAudioConfigEnable").toBool(), !was);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        const bool now = refused ? was : !was;
        // The value is held in three places, the controller's data, the row's item and the visible
        // switch, and all must agree. The row is looked up afresh, so the checks do not depend on
        // the earlier pointer.
        QCOMPARE(m_c->GetData(key).toBool(), now);
        QCOMPARE(Page()->FindItem(key)->ItemData().on, now);
        QCOMPARE(Page()->FindItem(key)->SwitchButton()->isChecked(), now);
        QCOMPARE(ToastText(Page()), refused ? QString("the classroom is running") : QString());
    }

    void tileOpensOnePreview() {
        OpenDefault();
        const QList<CameraItem> tiles = Page()->CameraList()->Cameras();
        emit Page()->CameraList()->cameraClicked(tiles.at(0), true);
        QPointer<CameraPreviewWidgetController> preview = m_c->Preview();
        QVERIFY(preview);
        QCOMPARE(preview->Camera().GetUuid(), tiles.at(0).GetUuid());
        emit Page()->CameraList()->cameraClicked(tiles.at(1), true);
        // A pointer that is still set shows that the first preview was not deleted; the next line
        // shows that the controller has not replaced it. Only the camera inside it changes.
        QVERIFY(!preview.isNull());
        QCOMPARE(m_c->Preview(), preview.data());
        QCOMPARE(preview->Camera().GetUuid(), tiles.at(1).GetUuid());
    }

    void serverTest() {
        OpenDefault();
        KRFormItem* row = Page()->FindItem(W::kServerTestKey);
        QCOMPARE(row->ItemData().type, int(KRFormItemTrigger));
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_c->ServerTest(), kWait);
        QCOMPARE(m_c->ServerTest()->Mode(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ServerTest").size(), 1, kWait);
        QCOMPARE(m_box.Logged("ServerTest").at(0).value("Types").toArray(), QJsonArray({"1", "5", "6"}));
    }

    // The tiles live in the camera form: every rebuild makes them anew.
    void rebuildsKeepTiles() {
        OpenDefault();
        for (int i = 0; i < 5; ++i) {
            QPointer<SettingCameraListWidget> tiles = Page()->CameraList();
            // Roles swap and the second uuid changes on every pass, so no push repeats the one
            // before. For i = 1 cam-1 films the teacher and cam-x1 the students; for i = 2 cam-1
            // has the students and cam-x2 the teacher.
            SetStoredCameras(Sim(), {Cam("cam-1", i % 2 ? 1 : 2), Cam(QStringLiteral("cam-x%1").arg(i), i % 2 ? 2 : 1)});
            // The QPointer turns null when the old tiles are deleted, which is the sign that the
            // form was rebuilt.
            QTRY_VERIFY_WITH_TIMEOUT(tiles.isNull(), kWait);
        }
        // Hiding and showing makes the page load again, twice in a row, and the tiles must come
        // through unchanged.
        Page()->hide();
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()) && Page()->CameraList(), kWait);
        Page()->hide();
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()) && Page()->CameraList(), kWait);
        m_box.RoundTrip();
        // The last push: cam-x4 films the teacher, cam-1 the students.
        QCOMPARE(TileUuids(Page()), QStringList({"cam-x4", "cam-1"}));
        QCOMPARE(Page()->CameraList()->Cameras().at(0).GetCameraProperty(), 1);
    }

    void droppedAnswers_data() {
        QTest::addColumn<bool>("audio");
        QTest::newRow("loading") << false;
        QTest::newRow("audio change") << true;
    }
    void droppedAnswers() {
        QFETCH(bool, audio);
        OpenDefault();
        ConnectManager* connection = ConnectManager::ShareInstance();
        // The connection is a shared instance, so its timeout is kept here and put back before the
        // final checks.
        const int timeout = connection->GetRequestTimeout();
        connection->SetRequestTimeout(1000);
        const bool was = Page()->FindItem(132)->ItemData().on;
        // Nothing is answered until the page has shown the failure.
        Sim()->SetSilent(true);
        if (audio) {
            Page()->FindItem(132)->SwitchButton()->click();
        } else {
            // Showing the page again reads its options anew, which gives the silent box a request
            // to leave unanswered.
            Page()->hide();
            Page()->show();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), kWait);
        Sim()->SetSilent(false);
        connection->SetRequestTimeout(timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        // An unanswered change must not stick: the switch returns to the state it had before the
        // click.
        if (audio) QCOMPARE(Page()->FindItem(132)->SwitchButton()->isChecked(), was);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it; without that the meta-object would be undefined at link time.
QTEST_MAIN(TestOlcrSettings)
#include "tst_olcr_settings.moc"

// The camera preview window (entry, capture stream, closing, cast button, rename), the camera
// chooser and the tracking pair, against the simulated box and the RTSP test server.
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "CapturedLog.h"
#include "RtspTestServer.h"
#include "CameraPosWidget.h"
#include "CameraPosWidgetController.h"
#include "CameraPreviewCellWidget.h"
#include "CameraPreviewWidget.h"
#include "CameraPreviewWidgetController.h"
#include "CameraSettingsFixture.h"
#include "HDMIUSBWidget.h"
#include "HDMIUSBWidgetController.h"
#include "KRContainer.h"
#include "YUVRenderWidget.h"
#include "KRMessageBox.h"
#include "OCLRCameraSelectWidget.h"
#include "SettingCameraListModel.h"
#include "SettingCameraListWidget.h"
#include "TrackCameraPreviewWidget.h"
#include "TrackCameraPreviewWidgetConroller.h"

using namespace camera_test;
using settings_test::Text;
using settings_test::ToastText;

namespace {
constexpr int kBox = 131;
CapturedLog g_log;
}  // namespace

// All tests share one simulated box and two RTSP servers, set up once in initTestCase. A test
// makes its own preview or pair, and cleanup, which Qt Test runs after each test and each data
// row, deletes it again, so the request log and the box's entered cameras can be checked per row.
class TestCameraPreview : public QObject {
    Q_OBJECT
private:
    settings_test::Box m_box;
    // The two servers send pictures of different sizes, 320 x 240 and 176 x 144, so that
    // trackingPair can tell by the width alone which camera's stream a picture came from.
    RtspTestServer m_rtsp;
    RtspTestServer m_rtspSmall;
    // Opener of the previews, where refusedEntry looks for the toast. A widget may be a plain
    // member here because QTEST_MAIN creates the application before the test object.
    QWidget m_opener;
    // Guarded pointers: they turn null when the object goes, so a test may delete its preview
    // itself and the delete in cleanup then does nothing.
    QPointer<CameraPreviewWidgetController> m_preview;
    QPointer<TrackCameraPreviewWidgetConroller> m_pair;
    // Number of canClosed reports since the last Open. They arrive through a queued connection, so
    // the count moves only while events are processed.
    int m_canClosed = 0;

    BoxSimulator* Box() { return m_box.box.get(); }

    // A preview opened as the camera page opens it: a close request asks TryClose, canClosed ends it.
    CameraPreviewWidgetController* Open(int mode, const CameraItem& camera) {
        m_canClosed = 0;
        m_preview = new CameraPreviewWidgetController(mode, &m_opener);
        // Queued, so TryClose runs after the window's close handling has returned, not inside it.
        // With the preview as receiver, a call still pending is dropped when the preview is
        // deleted.
        connect(m_preview.data(), &KRWidgetController::widgetClosed, m_preview.data(),
                &CameraPreviewWidgetController::TryClose, Qt::QueuedConnection);
        connect(m_preview.data(), &CameraPreviewWidgetController::canClosed, this, [this] { ++m_canClosed; },
                Qt::QueuedConnection);
        m_preview->UpdateCameraItem(camera);
        m_preview->SetCameraItem(camera);
        return m_preview;
    }
    // Tests for null at both steps, because it is polled from right after Open and the preview may
    // also have been deleted.
    bool Shown() { return m_preview && m_preview->Window() && m_preview->Window()->isVisible(); }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(kBox));
        CapturedLog::Install(&g_log);
        QVERIFY(m_rtsp.Start(kAccount, kPassword, 320, 240));
        QVERIFY(m_rtspSmall.Start(kAccount, kPassword, 176, 144));
        // The last argument of net-2 is its label, 1. Both inputs have source type 1 and get no
        // RTSP record below: their picture comes from the box's own stream.
        SetStoredCameras(Box(), {CameraItemJson("net-1", "Front", 0, 1),
                                 CameraItemJson("net-2", "Tracker", 0, 2, 0, QString(), 0, 1),
                                 CameraItemJson("net-2_SUB", "Tracker wide", 0, 2),
                                 CameraItemJson("hdmi-1", "Lectern HDMI", 1, 1),
                                 CameraItemJson("20000", "Box input", 1, 1)});
        // Only net-1 gets positions; it is the camera that closing steers. The records take the
        // servers' addresses, so they come after both servers have started.
        AddCameraRecord(Box(), "net-1", m_rtsp.Url(), {"Board", "Desk"}, 1);
        AddCameraRecord(Box(), "net-2", m_rtsp.Url());
        AddCameraRecord(Box(), "net-2_SUB", m_rtspSmall.Url());
        m_opener.resize(400, 300);
        m_opener.show();
    }
    void cleanupTestCase() {
        // The controllers go before the box they talk to, and the log capture is removed last.
        delete m_preview.data();
        delete m_pair.data();
        m_box.box.reset();
        CapturedLog::Uninstall();
    }
    void cleanup() {
        delete m_preview.data();
        delete m_pair.data();
        // A failed check returns from a test at once, which can leave a question box open.
        // topLevelWidgets returns a list of its own, so deleting while walking it does not disturb
        // the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<KRMessageBox*>(w)) delete w;
        // Refusals set by refusedEntry or rename must not answer the requests of the next test.
        Box()->ClearRefusals();
        m_box.Settle();
    }

    void opens_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QStringList>("sequence");
        // The entries have the form that Sequence builds: the api, then the request's Action or
        // Open value. "CameraEnterPermission 1" enters and 2 leaves; "HDMIUSBStream 1" opens the
        // stream and 0 closes it.
        QTest::newRow("network camera") << 0 << "net-1" << 0 << QStringList{"CameraEnterPermission 1"};
        QTest::newRow("input, mode 0") << 0 << "hdmi-1" << 1
                                       << QStringList{"CameraEnterPermission 1", "HDMIUSBStream 1"};
        QTest::newRow("input, mode 1") << 1 << "20000" << 1 << QStringList{"HDMIUSBStream 1"};
    }
    // Mode 0 enters the camera first, mode 1 only opens the input's stream; the window shows once
    // the box has answered, with the embedded view of the camera's kind.
    void opens() {
        QFETCH(int, mode);
        QFETCH(QString, uuid);
        QFETCH(int, sourceType);
        QFETCH(QStringList, sequence);
        Open(mode, Item(uuid, "Cam", sourceType));
        // Nothing has processed events since Open, so an answer from the box cannot have been
        // handled yet and the window must still be hidden.
        QVERIFY(!Shown());
        QTRY_VERIFY_WITH_TIMEOUT(Shown(), kWait);
        const QStringList apis{"CameraEnterPermission", "HDMIUSBStream"};
        QCOMPARE(Sequence(Box(), apis), sequence);
        if (mode == 0) {
            // first() needs a non-empty list; the sequence compared above already proved that an
            // entry was logged.
            const QJsonObject entry = m_box.Logged("CameraEnterPermission").first();
            QCOMPARE(entry.value("Uuid").toString(), uuid);
            QCOMPARE(entry.value("Action").toInt(), 1);
            QVERIFY(EnteredCameras(Box()).contains(uuid));
        }
        // The kind of embedded view follows the source type, not the mode: hdmi-1 in mode 0 gets a
        // capture preview just as 20000 in mode 1 does, and the other controller stays null.
        QCOMPARE(m_preview->CapturePreview() != nullptr, sourceType != 0);
        QCOMPARE(m_preview->CameraController() != nullptr, sourceType == 0);
        if (sourceType != 0) {
            QCOMPARE(OpenCaptureStreams(Box()), QStringList{uuid});
            // The box's input stream reaches the embedded preview.
            QSignalSpy pictures(m_preview->CapturePreview(), &HDMIUSBWidgetController::recvYUVData);
            QTRY_VERIFY_WITH_TIMEOUT(pictures.size() > 0, kWait);
            // and the window shows it, not the waiting page.
            HDMIUSBWidget* view = m_preview->CapturePreview()->View();
            QTRY_VERIFY_WITH_TIMEOUT(view->RenderWidget()->HasPicture(), kWait);
            QCOMPARE(view->Container()->CurrentWidget(), static_cast<QWidget*>(view->RenderWidget()));
            QVERIFY(view->RenderWidget()->isVisible());
        }
        QCOMPARE(m_preview->Window()->CastMode(), mode == 1);
    }

    // A refused entry: the opener shows why, no window opens and no stream is asked for.
    void refusedEntry() {
        // The toast expected below is the program's own text 712, not the box's "busy". A refused
        // rename, in contrast, shows the box's message.
        Box()->RefuseRequest("CameraEnterPermission", 9, "busy");
        Open(0, Item("hdmi-1", "Lectern HDMI", 1));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(&m_opener), Text(712), kWait);
        // The toast alone does not prove that no stream request is on its way; the round trip
        // gives one time to reach the log before its absence is checked.
        m_box.RoundTrip();
        QVERIFY(!Shown());
        QVERIFY(m_box.Logged("HDMIUSBStream").isEmpty());
        // Nothing was entered, so dropping the preview leaves nothing.
        delete m_preview.data();
        m_box.RoundTrip();
        // The single entry is the refused request itself. A leave would use the same api with
        // Action 2 and make it two.
        QCOMPARE(m_box.Logged("CameraEnterPermission").size(), 1);
    }

    // Checked twice, since a camera without data must cause neither an entry when opened nor a
    // leave when the preview is deleted.
    void invalidCameraSendsNothing() {
        Open(0, CameraItem());
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("CameraEnterPermission").isEmpty());
        delete m_preview.data();
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("CameraEnterPermission").isEmpty());
    }

    void closing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<bool>("steer");
        QTest::addColumn<QStringList>("sequence");
        QTest::newRow("steered camera") << 0 << "net-1" << 0 << true
                                        << QStringList{"CameraDevicePositionSet", "CameraEnterPermission 2"};
        QTest::newRow("camera") << 0 << "net-1" << 0 << false << QStringList{"CameraEnterPermission 2"};
        QTest::newRow("input, mode 0") << 0 << "hdmi-1" << 1 << false
                                       << QStringList{"HDMIUSBStream 0", "CameraEnterPermission 2"};
        QTest::newRow("input, mode 1") << 1 << "20000" << 1 << false << QStringList{"HDMIUSBStream 0"};
    }
    // The window declines the close; the preview first lets the camera ask about a steered position,
    // then closes the stream and leaves the camera, once, just before it reports canClosed.
    void closing() {
        QFETCH(int, mode);
        QFETCH(QString, uuid);
        QFETCH(int, sourceType);
        QFETCH(bool, steer);
        QFETCH(QStringList, sequence);
        Open(mode, Item(uuid, "Cam", sourceType));
        QTRY_VERIFY_WITH_TIMEOUT(Shown(), kWait);
        // A network camera also asks for its device info after opening. Waiting for that request
        // keeps it from arriving in the middle of the close.
        if (sourceType == 0) QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("CameraDeviceInfoGet").isEmpty(), kWait);
        m_box.Settle();
        if (steer) {
            // The close only raises a question when the position has changed, so the test waits
            // for IsChanged. Clearing the log then drops what steering sent, and a
            // CameraDevicePositionSet found later belongs to the accepted question.
            m_preview->CameraController()->MoveCamera(true, 1, 0, 0);
            QTRY_VERIFY_WITH_TIMEOUT(m_preview->CameraController()->IsChanged(), kWait);
            Box()->ClearRequestLog();
        }
        const QStringList apis{"CameraEnterPermission", "HDMIUSBStream", "CameraDevicePositionSet"};
        m_preview->Window()->close();
        // TryClose is queued and has not run yet, so this sees the window's own refusal to close.
        QVERIFY(m_preview->Window()->isVisible());
        if (steer) {
            QTRY_VERIFY_WITH_TIMEOUT(m_preview->CameraController()->SaveChangesBox(), kWait);
            m_box.RoundTrip();
            // The question is open: the camera is still entered.
            QVERIFY(Sequence(Box(), apis).isEmpty());
            QCOMPARE(m_canClosed, 0);
            // Accepting saves the position, which is why the steered row expects
            // CameraDevicePositionSet before "CameraEnterPermission 2": the camera is left only
            // after the save.
            m_preview->CameraController()->SaveChangesBox()->accept();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_canClosed, 1, kWait);
        m_box.RoundTrip();
        QCOMPARE(Sequence(Box(), apis), sequence);
        // A second close request before the opener deletes the preview sends nothing more.
        m_preview->Window()->close();
        // The report is repeated for each close request, the box requests are not: the count goes
        // to 2 while the sequence below stays the same, even after the preview is deleted.
        QTRY_COMPARE_WITH_TIMEOUT(m_canClosed, 2, kWait);
        delete m_preview.data();
        m_box.RoundTrip();
        QCOMPARE(Sequence(Box(), apis), sequence);
        // Looks at the box's state as well as the log, so the leave and the stream close must have
        // taken effect.
        QVERIFY(!EnteredCameras(Box()).contains(uuid));
        QVERIFY(OpenCaptureStreams(Box()).isEmpty());
    }

    // TryClose on an input reports at once.
    void tryCloseOnInput() {
        Open(1, Item("20000", "Box input", 1));
        QTRY_VERIFY_WITH_TIMEOUT(Shown(), kWait);
        QSignalSpy closed(m_preview.data(), &CameraPreviewWidgetController::canClosed);
        // Called directly, and the spy is connected directly, so the signal is counted without
        // processing events. A report delayed to a later event would fail here.
        m_preview->TryClose();
        QCOMPARE(closed.size(), 1);
    }

    // A capture input has no camera controls: its picture starts right under the title bar, with
    // no empty strip above it, and without a tip from its opener it says nothing under it.
    void captureWindowHasNoControlStrip() {
        Open(1, Item("20000", "Box input", 1));
        QTRY_VERIFY_WITH_TIMEOUT(Shown(), kWait);
        CameraPreviewWidget* window = m_preview->Window();
        QCOMPARE(window->Container()->y(), 0);
        QVERIFY(window->Container()->height() > 0);
        QVERIFY(window->TipLabel()->text().isEmpty());
        QVERIFY(m_preview->CameraController() == nullptr);
    }

    // The cast button shows the cast bit of the camera last set, and a click reports the camera as it
    // was before the click.
    void castButton() {
        // The last argument is the camera property, in which 4 is the cast bit. Property 1 below
        // lacks it, so the button becomes unchecked.
        Open(1, Item("20000", "Box input", 1, 1, 4));
        QTRY_VERIFY_WITH_TIMEOUT(Shown(), kWait);
        QPushButton* cast = m_preview->Window()->CastButton();
        QVERIFY(cast->isVisible());
        QVERIFY(cast->isChecked());
        m_preview->SetCameraItem(Item("20000", "Box input", 1, 1, 1));
        QVERIFY(!cast->isChecked());
        QSignalSpy casts(m_preview.data(), &CameraPreviewWidgetController::castCamera);
        cast->click();
        QCOMPARE(casts.size(), 1);
        QCOMPARE(casts.at(0).at(0).value<CameraItem>().GetCameraProperty(), 1);
        QVERIFY(cast->isChecked());
        cast->click();
        // The first click reported 1 and set the cast bit in the preview's camera, so the second
        // click reports 1 + 4 = 5, again the value before the click.
        QCOMPARE(casts.at(1).at(0).value<CameraItem>().GetCameraProperty(), 5);
        m_preview->SetCameraItem(Item("20000", "Box input", 1, 1, 4));
        QVERIFY(cast->isChecked());
    }

    void rename_data() {
        QTest::addColumn<int>("result");
        // Result 0 sets no refusal, so the box takes the rename; any other value becomes the code
        // of the refusal.
        QTest::newRow("taken") << 0;
        QTest::newRow("refused") << 12;
    }
    // A rename is a change of type 2 with the name flagged; a refusal is shown on the window.
    void rename() {
        QFETCH(int, result);
        if (result) Box()->RefuseRequest("CameraDeviceSet", result, "name in use");
        Open(0, Item("net-1", "Front", 0, 1, 4));
        QTRY_VERIFY_WITH_TIMEOUT(Shown(), kWait);
        emit m_preview->Window()->renameCamera(QStringLiteral("Front left"));
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CameraDeviceSet").size(), 1, kWait);
        const QJsonObject set = m_box.Logged("CameraDeviceSet").first();
        QCOMPARE(set.value("Uuid").toString(), QStringLiteral("net-1"));
        QCOMPARE(set.value("Type").toInt(), 2);
        QCOMPARE(set.value("DeviceNameFlag").toInt(), 1);
        QCOMPARE(set.value("DeviceName").toString(), QStringLiteral("Front left"));
        // The property and source type travel unchanged with the new name; the 4 is the one given
        // to Open.
        QCOMPARE(set.value("CameraProperty").toInt(), 4);
        QCOMPARE(set.value("CameraSourceType").toInt(), 0);
        // The toast must be read after the answer has arrived, or the empty text expected for a
        // taken name would prove nothing.
        m_box.RoundTrip();
        QCOMPARE(ToastText(m_preview->Window()), result ? QStringLiteral("name in use") : QString());
        QVERIFY(!settings_test::HasHud(m_preview->Window()));
    }

    // A tracking camera is embedded as its picture only.
    void trackingCameraIsPictureOnly() {
        Open(0, Item("net-2", "Tracker", 0, 2));
        QTRY_VERIFY_WITH_TIMEOUT(Shown(), kWait);
        QCOMPARE(m_preview->CameraController()->ContentType(), CameraPosWidget::WIDGET_PREVIEW);
        m_preview->SetCameraItem(Item("net-2", "Tracker", 0, 2));
        QCOMPARE(m_preview->Window()->windowTitle(), QStringLiteral("Tracker"));
    }

    // The chooser hands back the cameras selected in its list.
    void chooser() {
        OCLRCameraSelectWidget chooser;
        QCOMPARE(chooser.ListWidget()->Mode(), 2);
        QCOMPARE(chooser.ListWidget()->size(), QSize(600, 300));
        chooser.SetCameras({Item("net-1", "Front"), Item("net-3", "Back"), Item("net-4", "Side")});
        // Picked in the list's view.
        QListView* view = chooser.ListWidget()->ListView();
        // Starts from an empty selection, so that the result holds only what the loop picks.
        view->selectionModel()->clearSelection();
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                // An index without a camera yields a default CameraItem, whose uuid matches
                // neither name, so every cell can be asked without a check.
                const QString uuid = index.data(SettingCameraListModel::CameraRole).value<CameraItem>().GetUuid();
                if (uuid == "net-3" || uuid == "net-4") view->selectionModel()->select(index, QItemSelectionModel::Select);
            }
        }
        QStringList chosen;
        for (const CameraItem& c : chooser.SelectedCameras()) chosen.append(c.GetUuid());
        // The order of the selected cameras is not part of the check.
        chosen.sort();
        QCOMPARE(chosen, (QStringList{"net-3", "net-4"}));
    }

    // The pair shows both pictures, each from its own camera's stream.
    void trackingPair() {
        m_pair = new TrackCameraPreviewWidgetConroller;
        m_pair->ShowCameras(Item("net-2", "Tracker", 0, 2, 0, 1), Item("net-2_SUB", "Tracker wide", 0, 2));
        QSignalSpy main(m_pair->MainController(), &CameraPosWidgetController::recvYUVData);
        QSignalSpy second(m_pair->SecondController(), &CameraPosWidgetController::recvYUVData);
        QTRY_VERIFY_WITH_TIMEOUT(main.size() > 0 && second.size() > 0, kWait);
        // Argument 1 of recvYUVData is the width. Swapped streams would give 176 here and 320
        // below.
        QCOMPARE(main.last().at(1).toInt(), 320);
        QCOMPARE(second.last().at(1).toInt(), 176);
        QCOMPARE(m_pair->Window()->windowTitle(), QStringLiteral("Tracker"));
        QCOMPARE(m_pair->Window()->MainCell()->Caption()->text(), Text(1297) + Text(1298));
        QCOMPARE(m_pair->Window()->SecondCell()->Caption()->text(), Text(1299));
        QCOMPARE(m_pair->MainController()->ContentType(), CameraPosWidget::WIDGET_PREVIEW);
    }

    void captions_data() {
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("caption");
        // A caption is the label's text, 1297 for 1, 1296 for 2 and none for other values,
        // followed by 1298 for a main stream or 1299 for a uuid with _SUB. Label 1 with "t_SUB"
        // thus gives 1297 and 1299.
        QTest::newRow("teacher, main") << 1 << "t" << Text(1297) + Text(1298);
        QTest::newRow("student, main") << 2 << "t" << Text(1296) + Text(1298);
        QTest::newRow("none, main") << 0 << "t" << Text(1298);
        QTest::newRow("none, second") << 0 << "t_SUB" << Text(1299);
        QTest::newRow("teacher, second") << 1 << "t_SUB" << Text(1297) + Text(1299);
        QTest::newRow("other label") << 3 << "t" << Text(1298);
    }
    void captions() {
        QFETCH(int, label);
        QFETCH(QString, uuid);
        QFETCH(QString, caption);
        CameraPreviewCellWidget cell;
        cell.SetCamera(Item(uuid, "Cam", 0, 2, 0, label));
        QCOMPARE(cell.Caption()->text(), caption);
    }

    // A second showing updates the captions and title but keeps one picture per cell from the
    // cameras of the first.
    void showingTwice() {
        m_pair = new TrackCameraPreviewWidgetConroller;
        m_pair->ShowCameras(Item("net-2", "Tracker", 0, 2, 0, 1), Item("net-2_SUB", "Tracker wide", 0, 2));
        // Guarded pointers reveal a controller that was deleted and made anew; a plain address
        // could match by chance if the memory were reused.
        QPointer<CameraPosWidgetController> main = m_pair->MainController();
        QPointer<CameraPosWidgetController> second = m_pair->SecondController();
        m_pair->ShowCameras(Item("net-1", "Front", 0, 2, 0, 2), Item("net-1_SUB", "Front wide", 0, 2));
        QVERIFY(main && second);
        QCOMPARE(m_pair->MainController(), main.data());
        QCOMPARE(m_pair->SecondController(), second.data());
        QCOMPARE(m_pair->Window()->findChildren<CameraPosWidget*>().size(), 2);
        QCOMPARE(m_pair->Window()->windowTitle(), QStringLiteral("Front"));
        QCOMPARE(m_pair->Window()->MainCell()->Caption()->text(), Text(1296) + Text(1298));
        m_box.RoundTrip();
        QStringList asked;
        for (const QJsonObject& r : m_box.Logged("CameraDeviceInfoGet")) asked.append(r.value("Uuid").toString());
        // A camera may be asked for its info more than once; what counts is that net-1 and
        // net-1_SUB, given only in the second showing, are absent.
        asked.removeDuplicates();
        asked.sort();
        QCOMPARE(asked, (QStringList{"net-2", "net-2_SUB"}));
    }
};

QTEST_MAIN(TestCameraPreview)
#include "tst_camera_preview.moc"

/*
 * Tests the recording settings on two levels: the layout chooser alone, as a local widget fed with
 * formats, and the whole page with its controller against a simulated box. Page tests go through
 * Open or OpenDefault, which set the feature flags and the box's state before the page is built.
 * They then click, call ChangeData or let the box push a change, and look at the logged requests
 * and the rebuilt page. A changed format travels from the chooser to the box and comes back as the
 * page's new format, so several tests hold a QPointer to an old form to see it replaced.
 */
#include <QListView>
#include <QButtonGroup>
#include <algorithm>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>

#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "BoxRecording.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRForm.h"
#include "KRNotificationCenter.h"
#include "PushComboBox.h"
#include "RecordFormatOperateWidget.h"
#include "RecordLiveLayoutPreviewWidget.h"
#include "RecordSettingsWidget.h"
#include "RecordSettingsWidgetController.h"
#include "SettingCameraListWidget.h"
#include "SettingRecordLiveWidget.h"
#include "SettingsFixture.h"
#include "SurfaceLayoutButton.h"

using namespace settings_test;
using W = RecordSettingsWidget;

namespace {
constexpr int kWait = 10000;
// Position of the flag inside Feature6, used as 1 << 4 = 16.
constexpr int kLayoutBit = 4;

DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

void SetFeatures(bool layout, bool allow1080P) {
    // Works on a copy and hands it back at the end. Only the one bit is changed: with Feature6 at
    // 19, turning the layout off gives 3, and turning it on again gives 19.
    FeatureSupport f = Center()->GetFeatureSupport();
    qlonglong bits = f.GetFeature6();
    bits = layout ? (bits | (1 << kLayoutBit)) : (bits & ~qlonglong(1 << kLayoutBit));
    f.SetFeature6(bits);
    f.SetRecord1080P(allow1080P);
    Center()->UpdateFeatureSupport(f);
}

void SetRecording(bool recording) {
    RecordStatus status = Center()->GetRecordStatus();
    status.SetRecording(recording);
    Center()->UpdateRecordStatus(status);
}

// Status 0 is the default; the preview test passes 1 for a camera that is to be drawn as offline.
CameraItem Camera(const QString& uuid, int status = 0) {
    CameraItem c;
    c.SetUuid(uuid);
    c.SetStatus(status);
    return c;
}

// Builds a format with the rectangles the fixture gives for the mode and arrangement. The number
// of uuids is not compared with the mode, which the preview test uses to get pictures without a
// uuid.
RecordAndLiveFormatData Format(int mode, int subMode, const QStringList& uuids) {
    RecordAndLiveFormatData data;
    data.SetMode(mode);
    data.SetSubMode(subMode);
    data.SetUuidList(uuids);
    QList<SwitchRect> rects;
    for (const QJsonValue& v : LayoutRects(mode, subMode)) {
        SwitchRect r;
        r.SetPropertyWithJsonObject(v.toObject());
        rects.append(r);
    }
    data.SetSwitchRectList(rects);
    return data;
}

QStringList Titles(KRForm* form) {
    QStringList titles;
    // A missing form gives an empty list, which is what the case with a single quality expects.
    if (form)
        for (KRFormItem* row : form->Items()) titles.append(row->ItemData().title);
    return titles;
}
}  // namespace

class TestRecordSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    // Null until Open, and destroyed before m_box because it is declared after it.
    std::unique_ptr<RecordSettingsWidgetController> m_c;
    BoxSimulator* Sim() { return m_box.box.get(); }
    W* Page() { return static_cast<W*>(m_c->Widget()); }

    // The box's state, then the page shown and built.
    void Open(const QJsonArray& qualities, int recordMode, const QJsonArray& cameras = {}, bool layout = true,
              bool allow1080P = true) {
        // The flags and the box's state are set before the controller exists, because they decide
        // which forms the page builds.
        SetFeatures(layout, allow1080P);
        // The first entry is also the quality in force, so the array must not be empty.
        SetRecordQualities(Sim(), qualities, qualities.at(0).toObject());
        // Page tests opened this way start from two pictures side by side, the first showing cam-1
        // and the second free, which is written as "0".
        SetRecordFormat(Sim(), recordMode, 2, 0, {"cam-1", "0"}, false);
        SetStoredCameras(Sim(), cameras);
        // Lets the effects of the set-up pass before the controller is made, so they do not
        // rebuild the page in the middle of a test.
        m_box.Settle();
        m_c = std::make_unique<RecordSettingsWidgetController>();
        QWidget* w = m_c->Widget();
        w->resize(560, 700);
        w->show();
        // Without the layout feature there is no layout form to wait for, and the end of the
        // loading display has to do.
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(w) && (Page()->LayoutForm() || !layout), kWait);
        // Drops the requests of the first load, so that tests can count from zero.
        Sim()->ClearRequestLog();
    }
    void OpenDefault(int recordMode = 0) {
        // 1080P is in force and 720P is the one to change to.
        Open({RecordQuality(1920, 1080), RecordQuality(1280, 720)}, recordMode,
             {CameraItemJson("cam-1", "Front", 0, 1), CameraItemJson("20000", "Input", 1, 1)});
    }
    KRFormItem* QualityRow(const QString& name) {
        // Searches the form as it is now. After a rebuild the old rows are gone, so tests ask
        // again instead of keeping the pointer.
        for (KRFormItem* row : Page()->QualityForm()->Items())
            if (row->ItemData().title == name) return row;
        return nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_box.Start(60)); }
    void cleanupTestCase() {
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        // Only the recording state and the refusals are reset here. Flags, qualities, format and
        // cameras stay from the test before, until Open sets them.
        SetRecording(false);
        Sim()->ClearRefusals();
        m_box.Settle();
    }
    void cleanup() { m_c.reset(); }

    // ---- the layout chooser ----

    void layoutButtons_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subMode");
        QTest::addColumn<int>("id");
        QTest::newRow("one picture") << 1 << 0 << 0;
        QTest::newRow("two side by side") << 2 << 0 << 1;
        QTest::newRow("two, one inset") << 2 << 1 << 2;
        QTest::newRow("two above each other") << 2 << 2 << 3;
        QTest::newRow("three") << 3 << 1 << 4;
    }
    void layoutButtons() {
        QFETCH(int, mode);
        QFETCH(int, subMode);
        QFETCH(int, id);
        SettingRecordLiveWidget chooser;
        // Buttons are found by an object name made from mode and arrangement:
        // record-format-btn_2_1 is the one with two pictures, one of them inset.
        auto* button = chooser.findChild<SurfaceLayoutButton*>(QStringLiteral("record-format-btn_%1_%2").arg(mode).arg(subMode));
        QVERIFY(button);
        QVERIFY(button->isCheckable());
        QCOMPARE(chooser.LayoutButtons()->Group()->id(button), id);
        QCOMPARE(chooser.LayoutButtons()->Group()->buttons().size(), 5);
        QVERIFY(chooser.LayoutButtons()->Group()->exclusive());

        QSignalSpy spy(&chooser, &SettingRecordLiveWidget::changeRecordFormat);
        button->click();
        // wait() counts only a signal that comes after it is called. The test therefore also
        // requires the chooser to emit from the event loop and not inside click().
        QVERIFY(spy.wait(kWait));
        const auto sent = spy.at(0).at(0).value<RecordAndLiveFormatData>();
        QCOMPARE(sent.GetMode(), mode);
        QCOMPARE(sent.GetSubMode(), subMode);
        // Choosing a layout frees its pictures: mode 3 sends {"0", "0", "0"}.
        QCOMPARE(sent.GetUuidList(), QStringList(QVector<QString>(mode, "0").toList()));
    }

    void groupIdRule_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subMode");
        QTest::addColumn<int>("id");
        // With one picture the arrangement does not matter, so 1 and 7 still give button 0. The
        // other rows are pairs without a button and give -1.
        QTest::newRow("one picture, any arrangement") << 1 << 7 << 0;
        QTest::newRow("two, unknown arrangement") << 2 << 3 << -1;
        QTest::newRow("three, arrangement 0") << 3 << 0 << -1;
        QTest::newRow("four pictures") << 4 << 1 << -1;
    }
    void groupIdRule() {
        QFETCH(int, mode);
        QFETCH(int, subMode);
        QFETCH(int, id);
        QCOMPARE(RecordFormatOperateWidget::GroupId(mode, subMode), id);
    }

    void cameraChoices_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QStringList>("after");
        // A "0" marks a free picture. The camera takes the first of them and leaves the rest: a,
        // 0, 0 becomes a, b, 0.
        QTest::newRow("takes the first free picture") << QStringList{"a", "0", "0"} << "b" << true << false
                                                      << QStringList{"a", "b", "0"};
        QTest::newRow("already listed") << QStringList{"a", "0"} << "a" << true << false << QStringList{"a", "0"};
        QTest::newRow("no free picture") << QStringList{"a", "b"} << "c" << true << false << QStringList{"a", "b"};
        // Only the first picture showing the camera is released; the second "a" stays.
        QTest::newRow("released") << QStringList{"a", "b", "a"} << "a" << false << false
                                  << QStringList{"0", "b", "a"};
        QTest::newRow("released, not listed") << QStringList{"a"} << "z" << false << false << QStringList{"a"};
        // Through cameraFullClicked a single picture is replaced, whereas the row with two taken
        // pictures, sent through cameraClicked, leaves the list alone.
        QTest::newRow("one picture replaced") << QStringList{"a"} << "b" << true << true << QStringList{"b"};
        QTest::newRow("full release") << QStringList{"a", "b"} << "b" << false << true << QStringList{"a", "0"};
    }
    void cameraChoices() {
        QFETCH(QStringList, before);
        QFETCH(QString, uuid);
        QFETCH(bool, selected);
        QFETCH(bool, full);
        QFETCH(QStringList, after);
        SettingRecordLiveWidget chooser;
        // The number of uuids is the mode. Three pictures need arrangement 1, as 3 with 0 has no
        // button and no place in the chooser.
        chooser.SetFormat(Format(before.size(), before.size() == 3 ? 1 : 0, before));
        QSignalSpy spy(&chooser, &SettingRecordLiveWidget::changeRecordFormat);
        // The list's signals are emitted on its behalf, so the rule is tested without a click on a
        // cell. The chooser has to send a format even where the list stays the same.
        if (full) emit chooser.CameraList()->cameraFullClicked(Camera(uuid), selected);
        else emit chooser.CameraList()->cameraClicked(Camera(uuid), selected);
        QVERIFY(spy.wait(kWait));
        const auto sent = spy.at(0).at(0).value<RecordAndLiveFormatData>();
        QCOMPARE(sent.GetUuidList(), after);
        QCOMPARE(sent.GetMode(), before.size());
    }

    void formatWithoutButtonKeepsChecked() {
        SettingRecordLiveWidget chooser;
        chooser.SetFormat(Format(2, 1, {"0", "0"}));
        QCOMPARE(chooser.LayoutButtons()->Group()->checkedId(), 2);
        // GroupId gives -1 for three pictures in arrangement 0, so there is nothing to check and
        // button 2 stays checked. The next format has a button again, id 4.
        chooser.SetFormat(Format(3, 0, {"0", "0", "0"}));
        QCOMPARE(chooser.LayoutButtons()->Group()->checkedId(), 2);
        chooser.SetFormat(Format(3, 1, {"0", "0", "0"}));
        QCOMPARE(chooser.LayoutButtons()->Group()->checkedId(), 4);
    }

    void previewPictures() {
        const QString thumb = QStringLiteral("cam-thumb");
        QPixmap picture(32, 18);
        picture.fill(Qt::green);
        Center()->UpdateCameraThumbnail(thumb, picture);
        SettingRecordLiveWidget chooser;
        // Three cases of a stored camera: one with a thumbnail, one with status 1 and one with
        // status 0 but no thumbnail. The last two are both drawn with the offline picture, while a
        // free "0" gets the one for no camera.
        chooser.SetStoredCameras({Camera(thumb), Camera("cam-off", 1), Camera("cam-dark")});
        RecordLiveLayoutPreviewWidget* preview = chooser.Preview();
        QCOMPARE(preview->size(), QSize(160, 90));

        // An empty rectangle list shows nothing.
        chooser.SetFormat(RecordAndLiveFormatData());
        QVERIFY(preview->Labels().isEmpty());

        chooser.SetFormat(Format(1, 0, {thumb}));
        QCOMPARE(preview->Labels().size(), 1);
        QCOMPARE(preview->Labels().at(0)->geometry(), QRect(0, 0, 160, 90));
        QCOMPARE(preview->Sources(), QStringList{"thumbnail:" + thumb});

        chooser.SetFormat(Format(3, 1, {"cam-off", "0", "cam-dark"}));
        QCOMPARE(preview->Sources(), QStringList({RecordLiveLayoutPreviewWidget::kOfflineImage,
                                                  RecordLiveLayoutPreviewWidget::kNoCameraImage,
                                                  RecordLiveLayoutPreviewWidget::kOfflineImage}));
        for (QLabel* label : preview->Labels()) {
            QVERIFY(preview->rect().contains(label->geometry()));
            // 16:9 pictures, to the pixel.
            QVERIFY(qAbs(label->width() * 9 - label->height() * 16) <= 16);
        }

        // Equal rectangles show the uuid of the first; a picture past the uuids shows none.
        RecordAndLiveFormatData twice = Format(1, 0, {thumb});
        // Four rectangles for one uuid: the full picture twice, then the two halves of mode 2. The
        // second full one finds its uuid through the equal rectangle, although its position is
        // already past the end of the list.
        twice.SetSwitchRectList(twice.GetSwitchRectList() + twice.GetSwitchRectList() + Format(2, 0, {}).GetSwitchRectList());
        chooser.SetFormat(twice);
        QCOMPARE(preview->Sources().mid(0, 2), QStringList({"thumbnail:" + thumb, "thumbnail:" + thumb}));
        QCOMPARE(preview->Sources().at(2), QString(RecordLiveLayoutPreviewWidget::kNoCameraImage));

        // Any thumbnail update draws every picture anew.
        QList<QPointer<QLabel>> old;
        // The pointers become null when the labels are deleted, which shows that they were made
        // anew and not just repainted. The update names cam-dark, which is not in the format
        // shown.
        for (QLabel* label : preview->Labels()) old.append(label);
        emit chooser.CameraList()->thumbNailUpdate("cam-dark");
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(old.begin(), old.end(), [](const QPointer<QLabel>& l) { return l.isNull(); }),
                                 kWait);
        QCOMPARE(preview->Labels().size(), 4);
    }

    // ---- the page ----

    void qualityForm_data() {
        QTest::addColumn<QJsonArray>("qualities");
        QTest::addColumn<bool>("allow1080P");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("descriptions");
        const QJsonArray three{RecordQuality(1920, 1080), RecordQuality(1280, 720), RecordQuality(640, 480)};
        QTest::newRow("all") << three << true << QStringList({"1080P", "720P", "480P"})
                             << QStringList({Text(274), Text(274), QString()});
        // Without the flag the 1080P row is left out, although the box offers that quality and has
        // it in force.
        QTest::newRow("no 1080P flag") << three << false << QStringList({"720P", "480P"})
                                       << QStringList({Text(274), QString()});
        // With a single quality there is nothing to choose, so the page builds no form for it.
        QTest::newRow("one quality") << QJsonArray{RecordQuality(1280, 720)} << true << QStringList() << QStringList();
    }
    void qualityForm() {
        QFETCH(QJsonArray, qualities);
        QFETCH(bool, allow1080P);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, descriptions);
        Open(qualities, 1, {}, true, allow1080P);
        QCOMPARE(Titles(Page()->QualityForm()), rows);
        // There may be no form in this case, so the test ends before it is used below.
        if (rows.isEmpty()) return;
        QCOMPARE(Page()->QualityForm()->TitleLabel()->text(), Text(115));
        QStringList shown;
        for (KRFormItem* row : Page()->QualityForm()->Items()) {
            QCOMPARE(row->ItemData().type, int(KRFormItemCheck));
            // A row is on exactly when its title is the quality the controller reports, so two
            // checked rows would fail as well.
            QCOMPARE(row->ItemData().on, row->ItemData().title == m_c->GetData(W::kQualityKey).toString());
            shown.append(row->ItemData().description);
        }
        QCOMPARE(shown, descriptions);
    }

    void qualityChange_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("sent");
        QTest::newRow("another quality") << "720P" << false << true;
        QTest::newRow("refused") << "720P" << true << true;
        QTest::newRow("the quality in force") << "1080P" << false << false;
    }
    void qualityChange() {
        QFETCH(QString, chosen);
        QFETCH(bool, refused);
        QFETCH(bool, sent);
        OpenDefault(1);
        if (refused) Sim()->RefuseRequest("ChangeRecordQuality", 5, "the box said no");
        QualityRow(chosen)->CheckButton()->click();
        if (!sent) {
            QVERIFY(!HasHud(Page()));
            // For the quality in force ChangeData returns false. The round trip after it gives a
            // wrongly sent request time to reach the log.
            QVERIFY(!m_c->ChangeData(W::kQualityKey, chosen));
            m_box.RoundTrip();
            QVERIFY(m_box.Logged("ChangeRecordQuality").isEmpty());
            return;
        }
        // Checked without waiting: the busy display has to be up as soon as the click returns.
        QVERIFY(HasHud(Page()));
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeRecordQuality").size(), 1, kWait);
        const QJsonObject quality = m_box.Logged("ChangeRecordQuality").at(0).value("Quality").toObject();
        // The row's title holds only the height, but the request has to carry the full size, 1280
        // by 720.
        QCOMPARE(quality.value("Height").toInt(), 720);
        QCOMPARE(quality.value("Width").toInt(), 1280);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        // After a refusal the controller still reports 1080P, and the rows follow it, so the
        // clicked row does not stay checked.
        QCOMPARE(m_c->GetData(W::kQualityKey).toString(), QString(refused ? "1080P" : "720P"));
        QCOMPARE(QualityRow("720P")->ItemData().on, !refused);
        QCOMPARE(QualityRow("1080P")->ItemData().on, refused);
        if (refused) QCOMPARE(ToastText(Page()), QString("the box said no"));
    }

    void recordModeCombo_data() {
        QTest::addColumn<int>("recordMode");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("toast");
        QTest::newRow("mode 0") << 0 << false << QString();
        QTest::newRow("mode 1") << 1 << false << QString();
        QTest::newRow("server mode") << 2 << false << Text(1693);
        QTest::newRow("recording") << 0 << true << Text(1692);
        QTest::newRow("recording wins") << 2 << true << Text(1692);
    }
    void recordModeCombo() {
        QFETCH(int, recordMode);
        QFETCH(bool, recording);
        QFETCH(QString, toast);
        OpenDefault(recordMode);
        QPointer<KRForm> before = Page()->LayoutForm();
        // The recording state changing rebuilds the page.
        SetRecording(recording);
        // init has turned recording off, so only the rows that turn it on change the state and
        // lead to a rebuild.
        if (recording) QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), kWait);
        KRFormItem* combo = Page()->FindItem(W::kRecordModeKey);
        QVERIFY(combo);
        QCOMPARE(combo->ItemData().options, QStringList({Text(1689), Text(1690)}));
        // The texts for the modes are numbered in a row from 1689. Mode 2 shows 1691, which is not
        // among the options: the box can be in that mode, but it cannot be picked here.
        QCOMPARE(combo->ComboButton()->text(), Text(1689 + recordMode));
        QCOMPARE(combo->isEnabled(), toast.isEmpty());
        QCOMPARE(Page()->RecordLiveWidget() != nullptr, recordMode == 0);
        // The row's handler is called directly, since a disabled row takes no mouse clicks. The
        // toast gives the reason for the lock, and recording comes before server mode when both
        // apply.
        Page()->KRFormCommboxClicked(Page()->LayoutForm(), combo);
        QCOMPARE(ToastText(Page()), toast);
    }

    void recordModeChange_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("index");
        QTest::newRow("same mode") << 0 << 0;
        QTest::newRow("to screen") << 0 << 1;
        QTest::newRow("to layout") << 1 << 0;
    }
    void recordModeChange() {
        QFETCH(int, from);
        QFETCH(int, index);
        OpenDefault(from);
        QPointer<KRForm> before = Page()->LayoutForm();
        // A mode change returns false and shows no busy display, unlike a change of quality. The
        // page changes later, when the box's answer arrives.
        QVERIFY(!m_c->ChangeData(W::kRecordModeKey, index));
        QVERIFY(!HasHud(Page()));
        m_box.RoundTrip();
        const QList<QJsonObject> sent = m_box.Logged("RecordAndLiveFormatSet");
        if (index == from) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        const QJsonObject data = sent.at(0).value("Data").toObject();
        // The request carries the whole format with just the record mode changed; the layout and
        // cameras are those that Open stored in the box.
        QCOMPARE(data.value("RecordMode").toInt(), index);
        QCOMPARE(data.value("Mode").toInt(), 2);
        QCOMPARE(data.value("SubMode").toInt(), 0);
        QCOMPARE(data.value("UuidList").toArray(), QJsonArray({"cam-1", "0"}));
        // Rebuilt from the box's answer.
        QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), kWait);
        QCOMPARE(Page()->RecordLiveWidget() != nullptr, index == 0);
    }

    void refusedFormatKeepsTheBoxsFormat() {
        OpenDefault(0);
        Sim()->RefuseRequest("RecordAndLiveFormatSet", 2, "the box said no");
        QVERIFY(!m_c->ChangeData(W::kRecordModeKey, 1));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), QString("the box said no"), kWait);
        // The controller must not keep the mode it asked for. Its format is still the box's, so
        // the layout chooser, shown only in mode 0, stays on the page.
        const auto format = m_c->GetData(W::kFormatKey).value<RecordAndLiveFormatData>();
        QCOMPARE(format.GetRecordMode(), 0);
        QCOMPARE(format.GetMode(), 2);
        QCOMPARE(format.GetUuidList(), QStringList({"cam-1", "0"}));
        QVERIFY(Page()->RecordLiveWidget());
    }

    void offeredCameras_data() {
        QTest::addColumn<QJsonArray>("cameras");
        QTest::addColumn<QStringList>("uuids");
        // The entry 10000 is offered first, even when the box has no stored camera.
        QTest::newRow("no camera") << QJsonArray() << QStringList{"10000"};
        QTest::newRow("cameras") << QJsonArray{CameraItemJson("cam-1", "Front", 0, 1), CameraItemJson("20000", "In", 1, 1, 0, {}, 3)}
                                 << QStringList({"10000", "cam-1", "20000"});
    }
    void offeredCameras() {
        QFETCH(QJsonArray, cameras);
        QFETCH(QStringList, uuids);
        Open({RecordQuality(1920, 1080), RecordQuality(1280, 720)}, 0, cameras);
        QStringList shown;
        const QList<CameraItem> offered = Page()->property("StoredCameras").value<QList<CameraItem>>();
        for (const CameraItem& c : offered) shown.append(c.GetUuid());
        QCOMPARE(shown, uuids);
        QCOMPARE(offered.first().GetDeviceName(), Text(1305));
        if (uuids.contains("20000")) {
            // The input 20000 is listed under the page's own text instead of the name "In" that
            // the box gave it, and with status 0.
            QCOMPARE(offered.last().GetDeviceName(), Text(1306));
            QCOMPARE(offered.last().GetStatus(), 0);
        }
        // The chooser's list offers the same, and is as tall as they need at its width.
        SettingRecordLiveWidget* chooser = Page()->RecordLiveWidget();
        SettingCameraListWidget* list = chooser->CameraList();
        QCOMPARE(list->Cameras().size(), uuids.size());
        // The needed height depends on the width, because it decides how many cells fit in a row.
        // The layout settles in the event loop, so the comparison is repeated until it holds.
        QTRY_COMPARE(chooser->height(), chooser->HeightFor(uuids.size(), chooser->width()));
        // Every cell lies whole inside the list: no row is cut off by the card.
        QListView* view = list->ListView();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            QVERIFY2(view->viewport()->rect().contains(cell), qPrintable(QString::number(row)));
        }
        // The format keeps its cameras whatever is offered: in the first case cam-1 is not in the
        // list and still has its picture.
        QCOMPARE(Page()->RecordLiveWidget()->UuidList(), QStringList({"cam-1", "0"}));
    }

    void pushesRebuild_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("camera push") << "cameras";
        QTest::newRow("format push") << "format";
        QTest::newRow("record status") << "status";
    }
    void pushesRebuild() {
        QFETCH(QString, what);
        OpenDefault(0);
        QPointer<KRForm> quality = Page()->QualityForm();
        QPointer<KRForm> layout = Page()->LayoutForm();
        // The first two changes come from the box, the third is a notification inside the program.
        // Each has to replace both forms, not just the one it concerns.
        if (what == "cameras") SetStoredCameras(Sim(), {CameraItemJson("cam-9", "Back", 0, 1)});
        else if (what == "format") SetRecordFormat(Sim(), 0, 3, 1, {"cam-1", "0", "0"});
        else KRNotificationCenter::DefaultCenter()->SendNotification("record status changed", nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(quality.isNull() && layout.isNull(), kWait);
        QVERIFY(Page()->QualityForm() && Page()->LayoutForm());
        if (what == "cameras")
            QCOMPARE(Page()->RecordLiveWidget()->CameraList()->Cameras().last().GetUuid(), QString("cam-9"));
        if (what == "format") QCOMPARE(Page()->RecordLiveWidget()->LayoutButtons()->Group()->checkedId(), 4);
    }

    void layoutChoiceReachesBox() {
        OpenDefault(0);
        auto* button = Page()->RecordLiveWidget()->findChild<SurfaceLayoutButton*>("record-format-btn_3_1");
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RecordAndLiveFormatSet").size(), 1, kWait);
        const QJsonObject data = m_box.Logged("RecordAndLiveFormatSet").at(0).value("Data").toObject();
        QCOMPARE(data.value("Mode").toInt(), 3);
        QCOMPARE(data.value("SubMode").toInt(), 1);
        // The new layout starts with free pictures: cam-1, which was in the format before, is not
        // carried over.
        QCOMPARE(data.value("UuidList").toArray(), QJsonArray({"0", "0", "0"}));
        // The box's answer comes back as the page's format, with its rectangles.
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetData(W::kFormatKey).value<RecordAndLiveFormatData>().GetSwitchRectList().size(), 3,
                                  kWait);
        // The chooser is looked up again at each try, because the page may replace it while the
        // answer is being handled.
        QTRY_COMPARE_WITH_TIMEOUT(Page()->RecordLiveWidget()->Preview()->Labels().size(), 3, kWait);
    }

    void droppedAnswers_data() {
        QTest::addColumn<bool>("change");
        QTest::newRow("loading") << false;
        QTest::newRow("quality change") << true;
    }
    void droppedAnswers() {
        QFETCH(bool, change);
        ConnectManager* connection = ConnectManager::ShareInstance();
        const int timeout = connection->GetRequestTimeout();
        connection->SetRequestTimeout(1000);
        if (change) {
            // The page is opened while the box still answers, so only the change of quality is
            // lost.
            OpenDefault(1);
            Sim()->SetSilent(true);
            QualityRow("720P")->CheckButton()->click();
        } else {
            SetFeatures(true, true);
            // Built by hand, because Open waits for a finished load, which must not happen here.
            // Showing the page starts the load, so the box falls silent just before that.
            m_c = std::make_unique<RecordSettingsWidgetController>();
            // The subscriptions are answered; the page's first load is not.
            m_box.RoundTrip();
            Sim()->SetSilent(true);
            m_c->Widget()->show();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), kWait);
        // The box is shared with other tests, so it answers again and the timeout is put back as
        // soon as the toast has shown the failure. The busy display has to go away although no
        // answer came.
        Sim()->SetSilent(false);
        connection->SetRequestTimeout(timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
    }
};

QTEST_MAIN(TestRecordSettings)
#include "tst_record_settings.moc"

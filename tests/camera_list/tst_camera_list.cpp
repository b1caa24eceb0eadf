// The camera grid (its pictures, geometry and clicks), its cell painter and the camera menu,
// against an in-process simulated box.
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "../settings_pages/SettingsFixture.h"
#include "BoxCameraList.h"
#include "CameraMenuPopupWidget.h"
#include "CameraMenuWidget.h"
#include "DataCenter.h"
#include "HugePicture.h"
#include "PaintRecorder.h"
#include "ProcessProbes.h"
#include "SettingCameraListItemDelegate.h"
#include "SettingCameraListModel.h"
#include "SettingCameraListWidget.h"

using settings_test::Text;
using settings_test::ToastText;

Q_DECLARE_METATYPE(QList<int>)

namespace {
constexpr int kWait = 10000;
constexpr int kBox = 93;
constexpr int kShortInterval = 50;  // ms: the refresh timer in the tests

CameraItem Cam(const QString& uuid, int status = 0, int label = 0, int source = 0, int property = 0) {
    CameraItem c;
    c.SetUuid(uuid);
    c.SetDeviceName(QStringLiteral("Camera %1").arg(uuid));
    c.SetStatus(status);
    c.SetLabel(label);
    c.SetCameraSourceType(source);
    c.SetCameraProperty(property);
    return c;
}

QPixmap Solid(const QColor& colour) {
    QPixmap p(32, 18);
    p.fill(colour);
    return p;
}

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

QString Uuid(const QVariantList& signal) { return signal.at(0).value<CameraItem>().GetUuid(); }
}  // namespace

class TestCameraList : public QObject {
    Q_OBJECT
private:
    settings_test::Box m_box;
    QWidget* m_parent = nullptr;

    BoxSimulator* Box() { return m_box.box.get(); }

    // A grid of this mode inside a shown parent, with the cameras listed.
    SettingCameraListWidget* Grid(int mode, const QList<CameraItem>& cameras) {
        delete m_parent;
        m_parent = new QWidget;
        m_parent->resize(640, 480);
        auto* grid = new SettingCameraListWidget(mode, m_parent);
        grid->resize(620, 460);
        grid->SetCameras(cameras);
        m_parent->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_parent)); }();
        return grid;
    }
    QRect CellRect(SettingCameraListWidget* grid, int row) {
        return grid->ListView()->visualRect(grid->Model()->index(row, 0));
    }
    void ClickAt(SettingCameraListWidget* grid, const QPoint& at) {
        QTest::mouseClick(grid->ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void ClickCell(SettingCameraListWidget* grid, int row) { ClickAt(grid, CellRect(grid, row).center()); }

    // The texts a delegate of this mode draws for row 0 of the model, and its picture.
    struct Painted {
        QStringList texts;
        QImage image;
    };
    Painted Paint(int mode, SettingCameraListModel* model, int row = 0, QStyle::State state = QStyle::State_Enabled) {
        SettingCameraListItemDelegate delegate(mode);
        QStyleOptionViewItem option;
        const QModelIndex index = model->index(row, 0);
        option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, index));
        option.state = state;
        Painted out;
        out.image = QImage(option.rect.size(), QImage::Format_RGB32);
        out.image.fill(Qt::magenta);
        {
            QPainter p(&out.image);
            delegate.paint(&p, option, index);
        }
        TextRecorder recorder;
        {
            QPainter p(&recorder);
            delegate.paint(&p, option, index);
        }
        out.texts = recorder.Texts();
        return out;
    }
    // A one-row model as the grid fills it.
    void Fill(SettingCameraListModel* model, const CameraItem& camera, const QString& choice = QString()) {
        auto* item = new QStandardItem(camera.GetUuid());
        item->setData(camera.GetUuid(), SettingCameraListModel::UuidRole);
        item->setData(QVariant::fromValue(camera), SettingCameraListModel::CameraRole);
        item->setData(choice, SettingCameraListModel::ChoiceNumberRole);
        model->appendRow(item);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(kBox));
        qRegisterMetaType<CameraItem>("CameraItem");
    }
    void cleanupTestCase() {
        delete m_parent;
        m_box.box.reset();
    }
    void cleanup() {
        delete m_parent;
        m_parent = nullptr;
        Data()->ClearCameraThumbnail();
        m_box.Settle();
    }

    // ---- pictures ----

    // The timer asks for every listed camera, in order, on one request manager; every answer
    // lands in its row and in the shared cache.
    void refreshAsksEveryCamera() {
        SettingCameraListWidget* grid = Grid(0, {Cam("a"), Cam("b"), Cam("c")});
        QSignalSpy updates(grid, &SettingCameraListWidget::thumbNailUpdate);
        QVERIFY(grid->ThumbnailTimer());
        QCOMPARE(grid->ThumbnailTimer()->interval(), SettingCameraListWidget::kThumbnailInterval);
        QCOMPARE(SettingCameraListWidget::kThumbnailInterval, 5000);
        QVERIFY(grid->ThumbnailTimer()->isActive());
        Box()->ClearRequestLog();
        grid->ThumbnailTimer()->setInterval(kShortInterval);
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("CameraThumbnailGet").size() >= 6, kWait);
        grid->ThumbnailTimer()->stop();
        const QList<QJsonObject> asked = m_box.Logged("CameraThumbnailGet");
        for (int i = 0; i < 6; ++i) QCOMPARE(asked.at(i).value("Uuid").toString(), QString(QChar('a' + i % 3)));
        // Pictures are decoded off the GUI thread; a camera's newer picture that arrives while its
        // last one decodes is reported once: every camera is reported, whatever the machine's load.
        const auto reported = [&updates] {
            QSet<QString> uuids;
            for (const QList<QVariant>& update : updates) uuids.insert(update.at(0).toString());
            return uuids;
        };
        QTRY_COMPARE_WITH_TIMEOUT(reported(), (QSet<QString>{"a", "b", "c"}), kWait);
        for (int row = 0; row < 3; ++row) {
            const QString uuid = QString(QChar('a' + row));
            QVERIFY(!grid->Model()->item(row)->data(Qt::DecorationRole).value<QPixmap>().isNull());
            QVERIFY(!Data()->GetCameraThumbnail(uuid).isNull());
        }
    }

    // Only cameras are asked for: an empty slot of a pair, or an entry without a uuid, is not.
    void refreshSkipsEmptySlots_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pair");
        QTest::addColumn<int>("emptyRow");
        QTest::newRow("pair, teacher slot empty") << 3 << true << 0;
        QTest::newRow("pair, student slot empty") << 3 << true << 1;
        QTest::newRow("list, an entry without uuid") << 0 << false << 0;
    }
    void refreshSkipsEmptySlots() {
        QFETCH(int, mode);
        QFETCH(bool, pair);
        QFETCH(int, emptyRow);
        SettingCameraListWidget* grid = Grid(mode, {});
        const CameraItem first = emptyRow == 0 ? CameraItem() : Cam("a");
        const CameraItem second = emptyRow == 0 ? Cam("a") : CameraItem();
        if (pair) grid->SetCameraPair(first, second);
        else grid->SetCameras({first, second});
        Box()->ClearRequestLog();
        grid->ThumbnailTimer()->setInterval(kShortInterval);
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("CameraThumbnailGet").size() >= 3, kWait);
        grid->ThumbnailTimer()->stop();
        for (const QJsonObject& asked : m_box.Logged("CameraThumbnailGet"))
            QCOMPARE(asked.value("Uuid").toString(), QStringLiteral("a"));
        m_box.RoundTrip();
    }

    // A push fills the camera's own row, also when the row of its second stream comes first.
    void pushFillsItsOwnRow() {
        SettingCameraListWidget* grid = Grid(1, {Cam("cam_SUB"), Cam("cam")});
        m_box.RoundTrip();
        QCOMPARE(Box()->SubscriberCount("CameraThumbnailNotify"), 1);
        QSignalSpy updates(grid, &SettingCameraListWidget::thumbNailUpdate);
        PushCameraThumbnail(Box(), "cam");
        QVERIFY(updates.wait(kWait));
        QCOMPARE(updates.first().at(0).toString(), QStringLiteral("cam"));
        QVERIFY(grid->Model()->item(0)->data(Qt::DecorationRole).isNull());
        QVERIFY(!grid->Model()->item(1)->data(Qt::DecorationRole).value<QPixmap>().isNull());
        QVERIFY(!Data()->GetCameraThumbnail("cam").isNull());
        QVERIFY(Data()->GetCameraThumbnail("cam_SUB").isNull());
    }

    // Data that is no picture keeps the cached one and is still reported; a picture for a camera
    // that is not listed is dropped without a word.
    void badAndUnknownPictures() {
        SettingCameraListWidget* grid = Grid(0, {Cam("a")});
        m_box.RoundTrip();
        const QPixmap cached = Solid(Qt::green);
        Data()->UpdateCameraThumbnail("a", cached);
        QSignalSpy updates(grid, &SettingCameraListWidget::thumbNailUpdate);
        PushCameraThumbnail(Box(), "a", QStringLiteral("bm90IGEganBlZw=="));
        QVERIFY(updates.wait(kWait));
        QCOMPARE(updates.first().at(0).toString(), QStringLiteral("a"));
        QCOMPARE(Data()->GetCameraThumbnail("a").cacheKey(), cached.cacheKey());
        PushCameraThumbnail(Box(), "ghost");
        m_box.RoundTrip();
        QCOMPARE(updates.size(), 1);
        QVERIFY(Data()->GetCameraThumbnail("ghost").isNull());
    }

    // Pictures that take long to decode (4K PNGs), pushed as fast as the box sends them, then a
    // small one: the event loop keeps turning, and the last picture is the one shown.
    void slowPushesLeaveListAnswering() {
        constexpr int kPushes = 30;
        constexpr qint64 kLongestGapMs = 100;
        SettingCameraListWidget* grid = Grid(0, {Cam("a"), Cam("b")});
        // Only the pushes bring pictures here.
        grid->ThumbnailTimer()->stop();
        m_box.RoundTrip();
        QStringList slow;
        // Each a picture of its own, so that none is the same text again.
        for (const QByteArray& png : huge_picture::DistinctPngs(kPushes, 3840, 2160)) slow << QString::fromLatin1(png.toBase64());
        QByteArray last;
        {
            QBuffer buffer(&last);
            buffer.open(QIODevice::WriteOnly);
            Solid(Qt::red).save(&buffer, "PNG");
        }
        QSignalSpy updates(grid, &SettingCameraListWidget::thumbNailUpdate);
        probes::EventLoopGap gap;
        for (int i = 0; i < kPushes; ++i) PushCameraThumbnail(Box(), i % 2 ? "a" : "b", slow.at(i));
        PushCameraThumbnail(Box(), "a", QString::fromLatin1(last.toBase64()));
        const auto shownOf = [grid](int row) { return grid->Model()->item(row)->data(Qt::DecorationRole).value<QPixmap>(); };
        QTRY_COMPARE_WITH_TIMEOUT(shownOf(0).size(), Solid(Qt::red).size(), kWait * 3);
        QTRY_VERIFY_WITH_TIMEOUT(!shownOf(1).isNull(), kWait);
        QCoreApplication::processEvents();
        qInfo("event loop away %lld ms at most, %d pictures reported", gap.LongestMs(), int(updates.size()));
        QCOMPARE(shownOf(0).toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(Data()->GetCameraThumbnail("a").size(), Solid(Qt::red).size());
#ifdef ORVANTA_SANITIZED
        QSKIP("the event loop's longest gap is a bound on time, which an instrumented build does not keep");
#endif
        QVERIFY2(gap.LongestMs() < kLongestGapMs, qPrintable(QString::number(gap.LongestMs())));
    }

    // An empty list clears the grid and subscribes again: one subscription stays on the box.
    void emptyListResubscribes() {
        SettingCameraListWidget* grid = Grid(0, {Cam("a"), Cam("b")});
        m_box.RoundTrip();
        Box()->ClearRequestLog();
        grid->SetCameras({});
        m_box.RoundTrip();
        QCOMPARE(grid->Model()->rowCount(), 0);
        QVERIFY(grid->Cameras().isEmpty());
        QCOMPARE(Box()->SubscriberCount("CameraThumbnailNotify"), 1);
        PushCameraThumbnail(Box(), "a");
        QSignalSpy updates(grid, &SettingCameraListWidget::thumbNailUpdate);
        m_box.RoundTrip();
        QCOMPARE(updates.size(), 0);
    }

    // ---- geometry and clicks ----

    void heightForCount_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::newRow("none") << 0 << 0 << 37;
        QTest::newRow("none, slots") << 3 << 0 << 37;
        QTest::newRow("two slots") << 3 << 2 << 177;
        QTest::newRow("three slots") << 3 << 3 << 327;
        QTest::newRow("four, settings") << 0 << 4 << 227;
        QTest::newRow("three, layout") << 1 << 3 << 127;
        QTest::newRow("four, chooser") << 2 << 4 << 327;
    }
    void heightForCount() {
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(int, height);
        SettingCameraListWidget grid(mode);
        QCOMPARE(grid.HeightForCount(count), height);
    }

    // One place ("0" is an empty one): the first click chooses, a click on another reports the
    // place as full and changes nothing.
    void singlePlaceChoice() {
        SettingCameraListWidget* grid = Grid(1, {Cam("a"), Cam("b")});
        grid->SelectCameras({"0"});
        QCOMPARE(grid->MaxChoices(), 1);
        QCOMPARE(grid->ChosenCount(), 0);
        QSignalSpy clicked(grid, &SettingCameraListWidget::cameraClicked);
        QSignalSpy full(grid, &SettingCameraListWidget::cameraFullClicked);
        ClickCell(grid, 0);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(Uuid(clicked.first()), QStringLiteral("a"));
        QCOMPARE(clicked.first().at(1).toBool(), true);
        ClickCell(grid, 1);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(full.size(), 1);
        QCOMPARE(Uuid(full.first()), QStringLiteral("b"));
        QCOMPARE(grid->ChosenCount(), 1);
        QVERIFY(!grid->Model()->item(1)->data(SettingCameraListModel::ChosenRole).toBool());
    }

    // Three of three chosen: a fourth shows the toast and emits nothing; unchoosing frees a place.
    void fullChoiceToasts() {
        SettingCameraListWidget* grid = Grid(1, {Cam("a"), Cam("b"), Cam("c"), Cam("d")});
        grid->SelectCameras({"c", "a", "b"});
        QCOMPARE(grid->ChosenCount(), 3);
        QCOMPARE(grid->Model()->item(0)->data(SettingCameraListModel::ChoiceNumberRole).toString(), QStringLiteral("2"));
        QCOMPARE(grid->Model()->item(2)->data(SettingCameraListModel::ChoiceNumberRole).toString(), QStringLiteral("1"));
        QCOMPARE(grid->Model()->item(3)->data(SettingCameraListModel::ChoiceNumberRole).toString(), QString());
        QSignalSpy clicked(grid, &SettingCameraListWidget::cameraClicked);
        QSignalSpy full(grid, &SettingCameraListWidget::cameraFullClicked);
        ClickCell(grid, 3);
        QCOMPARE(ToastText(m_parent), Text(1310));
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(full.size(), 0);
        ClickCell(grid, 0);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().at(1).toBool(), false);
        QCOMPARE(grid->ChosenCount(), 2);
        ClickCell(grid, 3);
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(clicked.last().at(1).toBool(), true);
        QCOMPARE(grid->ChosenCount(), 3);
    }

    void emptySlotAsksForCamera_data() {
        QTest::addColumn<int>("emptyRow");
        QTest::newRow("teacher slot") << 0;
        QTest::newRow("student slot") << 1;
    }
    void emptySlotAsksForCamera() {
        QFETCH(int, emptyRow);
        SettingCameraListWidget* grid = Grid(3, {});
        if (emptyRow == 0) grid->SetCameraPair(CameraItem(), Cam("a"));
        else grid->SetCameraPair(Cam("a"), CameraItem());
        QSignalSpy teacher(grid, &SettingCameraListWidget::addTeacherCamera);
        QSignalSpy student(grid, &SettingCameraListWidget::addStudentCamera);
        QSignalSpy clicked(grid, &SettingCameraListWidget::cameraClicked);
        ClickCell(grid, emptyRow);
        QCOMPARE(teacher.size(), emptyRow == 0 ? 1 : 0);
        QCOMPARE(student.size(), emptyRow == 0 ? 0 : 1);
        QCOMPARE(clicked.size(), 0);
        ClickCell(grid, 1 - emptyRow);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(Uuid(clicked.first()), QStringLiteral("a"));
    }

    // The button of a cell opens the menu and is not a click on the cell; pressing it and letting
    // go elsewhere is no click on it. Modes 1 and 2 draw no button: the bar's end is the cell.
    void buttonClicks_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tracked");
        QTest::newRow("settings") << 0 << true;
        QTest::newRow("slots") << 3 << true;
        QTest::newRow("layout") << 1 << false;
        QTest::newRow("chooser") << 2 << false;
    }
    void buttonClicks() {
        QFETCH(int, mode);
        QFETCH(bool, tracked);
        SettingCameraListWidget* grid = Grid(mode, {});
        grid->SetCameraPair(Cam("a"), Cam("b"));
        if (mode == 1) grid->SelectCameras({"0", "0"});
        QSignalSpy menu(grid, &SettingCameraListWidget::menuClicked);
        QSignalSpy clicked(grid, &SettingCameraListWidget::cameraClicked);
        const QRect cell = CellRect(grid, 1);
        const QPoint button = grid->Delegate()->ButtonHitRect(cell).center();
        ClickAt(grid, button);
        QCOMPARE(menu.size(), tracked ? 1 : 0);
        QCOMPARE(clicked.size(), tracked ? 0 : 1);
        if (tracked) {
            QCOMPARE(Uuid(menu.first()), QStringLiteral("b"));
            QCOMPARE(menu.first().at(1).toInt(), 1);
        }
        // Pressed on the button, let go on the picture: no menu.
        QWidget* viewport = grid->ListView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, button);
        QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(cell.center().x(), cell.top() + 10));
        QCOMPARE(menu.size(), tracked ? 1 : 0);
    }

    // The chooser starts with the first camera selected and reports its selection.
    void chooserSelectsFirst() {
        SettingCameraListWidget* grid = Grid(2, {Cam("a"), Cam("b")});
        QList<CameraItem> selected = grid->SelectedCameras();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().GetUuid(), QStringLiteral("a"));
        ClickCell(grid, 1);
        selected = grid->SelectedCameras();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().GetUuid(), QStringLiteral("b"));
    }

    // ---- the cell painter ----

    void placeholder_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<int>("text");
        for (int mode : {0, 1, 2, 3}) {
            QTest::addRow("mode %d offline, picture cached", mode) << mode << 1 << true << 670;
            QTest::addRow("mode %d online, no picture", mode) << mode << 0 << false << 669;
        }
    }
    // An offline camera shows its placeholder over a cached picture; no picture gives the
    // waiting placeholder; painting takes the picture from the cache only.
    void placeholder() {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(bool, cached);
        QFETCH(int, text);
        SettingCameraListModel model;
        Fill(&model, Cam("p", status));
        model.item(0)->setData(Solid(Qt::red), Qt::DecorationRole);  // never painted
        if (cached) Data()->UpdateCameraThumbnail("p", Solid(Qt::green));
        SettingCameraListItemDelegate delegate(mode);
        const QRect t = delegate.PictureRect(delegate.RowRect(QRect(QPoint(0, 0), delegate.sizeHint({}, model.index(0, 0)))));
        Painted painted = Paint(mode, &model);
        QVERIFY2(painted.texts.contains(Text(text)), qPrintable(painted.texts.join('|')));
        QCOMPARE(painted.image.pixelColor(t.topLeft() + QPoint(2, 2)), QColor("#424242"));

        Fill(&model, Cam("q"));
        Data()->UpdateCameraThumbnail("q", Solid(Qt::green));
        painted = Paint(mode, &model, 1);
        QCOMPARE(painted.image.pixelColor(t.center() + QPoint(0, -20)), QColor(Qt::green));
        QVERIFY(!painted.texts.contains(Text(669)));
    }

    void bar_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QColor>("bar");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("settings, student") << 0 << 2 << QString() << QColor("#333333") << QStringList{"Camera b"};
        QTest::newRow("settings, teacher") << 0 << 1 << QString() << QColor("#333333") << QStringList{"Camera b"};
        QTest::newRow("settings, no role") << 0 << 0 << QString() << QColor("#333333") << QStringList{"Camera b"};
        QTest::newRow("layout, chosen 2") << 1 << 0 << QStringLiteral("2") << QColor("#0078FF") << QStringList{"2"};
        QTest::newRow("layout, not chosen") << 1 << 0 << QString() << QColor("#333333") << QStringList{};
        QTest::newRow("chooser") << 2 << 1 << QString() << QColor("#FFFFFF")
                                 << QStringList{QStringLiteral("Camera b (%1)").arg(Text(1297))};
        QTest::newRow("slots") << 3 << 0 << QString() << QColor("#333333") << QStringList{Text(1312), Text(551)};
    }
    // The bar's colour and its words by mode: the name, the chosen number, the slot title; the
    // settings page's role badge is a person whose word is its tip.
    void bar() {
        QFETCH(int, mode);
        QFETCH(int, label);
        QFETCH(QString, choice);
        QFETCH(QColor, bar);
        QFETCH(QStringList, texts);
        SettingCameraListModel model;
        Fill(&model, Cam("b", 0, label), choice);
        SettingCameraListItemDelegate delegate(mode);
        const QRect b = delegate.BarRect(delegate.RowRect(QRect(QPoint(0, 0), delegate.sizeHint({}, model.index(0, 0)))));
        const Painted painted = Paint(mode, &model);
        QCOMPARE(painted.image.pixelColor(b.left() + 1, b.top() + 1), bar);
        for (const QString& t : texts) QVERIFY2(painted.texts.contains(t), qPrintable(painted.texts.join('|')));
        QVERIFY(!painted.texts.contains(Text(1296)) && !painted.texts.contains(Text(1297)));
        if (mode == 0) {
            const QRect option(QPoint(0, 0), delegate.sizeHint({}, model.index(0, 0)));
            const QString tip = delegate.TipAt(Cam("b", 0, label), option, delegate.BadgeRect(b).center());
            QCOMPARE(tip, Text(label == 2 ? 1296 : label == 1 ? 1297 : 92130));
        }
        if (mode == 1 && !choice.isEmpty()) {
            // The white box of the number, and the blue frame around the picture.
            QCOMPARE(painted.image.pixelColor(b.left() + 2, b.center().y()), QColor("#FFFFFF"));
            QCOMPARE(painted.image.pixelColor(0, 30), QColor("#0078FF"));
        }
        if (mode == 1 && choice.isEmpty()) {
            // A camera not chosen keeps a light frame: a white picture stays apart from the page.
            QCOMPARE(painted.image.pixelColor(0, 30), QColor("#DDDDDD"));
        }
    }

    // On the settings page the role badge opens the bar and leaves the picture alone; the name
    // follows it in the bar, cut at the right where the bar's button starts, and tells itself
    // whole as its tip.
    void settingsBadgeInTheBar() {
        const QString name = QStringLiteral("Front of the classroom by the window");
        QList<QImage> pictures;
        QList<QImage> badges;
        for (int label : {0, 1, 2}) {
            SettingCameraListModel model;
            CameraItem camera = Cam("n", 0, label);
            camera.SetDeviceName(name);
            Fill(&model, camera);
            const Painted painted = Paint(0, &model);
            QString named;
            for (const QString& t : painted.texts)
                if (t.startsWith(QStringLiteral("Front"))) named = t;
            QVERIFY2(named.endsWith(QChar(0x2026)) && name.startsWith(named.chopped(1)), qPrintable(painted.texts.join('|')));
            QVERIFY2(named.size() >= 6, qPrintable(named));
            SettingCameraListItemDelegate delegate(0);
            const QRect option(QPoint(0, 0), delegate.sizeHint({}, model.index(0, 0)));
            const QRect bar = delegate.BarRect(delegate.RowRect(option));
            QCOMPARE(delegate.TipAt(camera, option, delegate.NameRect(bar).center()), name);
            pictures << painted.image.copy(0, 0, 122, 70);
            badges << painted.image.copy(delegate.BadgeRect(bar));
        }
        QCOMPARE(pictures.at(1), pictures.at(0));
        QCOMPARE(pictures.at(2), pictures.at(0));
        // A camera without a role, the teacher's person, the students': three different marks, each
        // drawn in its slot.
        for (const QImage& badge : badges) {
            bool drawn = false;
            for (int x = 0; x < badge.width() && !drawn; ++x)
                for (int y = 0; y < badge.height() && !drawn; ++y) drawn = badge.pixelColor(x, y).lightness() > 128;
            QVERIFY(drawn);
        }
        QVERIFY(badges.at(1) != badges.at(0));
        QVERIFY(badges.at(2) != badges.at(0));
        QVERIFY(badges.at(2) != badges.at(1));
    }

    void settingsNamesWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("label");
        QTest::newRow("tracking camera, teacher") << QStringLiteral("Tracking camera") << 1;
        QTest::newRow("front board, student") << QStringLiteral("Front board") << 2;
        QTest::newRow("lab bench, no role") << QStringLiteral("Lab bench") << 0;
    }
    // A camera's usual name reads whole beside its badge, centred between the badge and the button
    // as the other camera grids centre their captions.
    void settingsNamesWhole() {
        QFETCH(QString, name);
        QFETCH(int, label);
        SettingCameraListModel model;
        CameraItem camera = Cam("w", 0, label);
        camera.SetDeviceName(name);
        Fill(&model, camera);
        const Painted painted = Paint(0, &model);
        QVERIFY2(painted.texts.contains(name), qPrintable(painted.texts.join('|')));
        SettingCameraListItemDelegate delegate(0);
        const QRect bar = delegate.BarRect(delegate.RowRect(QRect(0, 0, 122, 90)));
        const QRect n = delegate.NameRect(bar);
        // The first and last columns of the name's letters stand as far from the name's room's ends.
        int first = -1;
        int last = -1;
        for (int x = delegate.BadgeRect(bar).right() + 1; x <= n.right(); ++x) {
            for (int y = bar.top(); y <= bar.bottom(); ++y) {
                if (painted.image.pixelColor(x, y).lightness() > 128) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        QVERIFY(first >= n.left());
        const int slack = (first - n.left()) - (n.right() - last);
        QVERIFY2(qAbs(slack) <= 2, qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(first).arg(last)
                                                    .arg(n.left()).arg(n.right())));
        QVERIFY(delegate.TipAt(camera, QRect(0, 0, 122, 90), n.center()).isEmpty());
    }

    // The chooser's selection mark, blue when selected.
    void selectionMark() {
        SettingCameraListModel model;
        Fill(&model, Cam("s"));
        // The top of the mark's circle, clear of its tick.
        const QPoint mark(180 - 1 - 29 + 10, 14 + 3);
        const QColor selected = Paint(2, &model, 0, QStyle::State_Selected).image.pixelColor(mark);
        const QColor normal = Paint(2, &model).image.pixelColor(mark);
        QCOMPARE(selected, QColor("#0078FF"));
        QVERIFY(normal != selected);
    }

    // A slot's bar reads as its title and, apart from it, a delete button: an outline stands
    // between the title's letters and the delete word, with room on its left.
    void slotDeleteStandsApart() {
        SettingCameraListModel model;
        Fill(&model, Cam("d"));
        const Painted painted = Paint(3, &model);
        SettingCameraListItemDelegate delegate(3);
        const QRect b = delegate.BarRect(delegate.RowRect(QRect(QPoint(0, 0), delegate.sizeHint({}, model.index(0, 0)))));
        // Light pixels per column of the bar: letters fill part of a column, an outline's side most of it.
        QVector<int> light(b.width());
        for (int x = 0; x < b.width(); ++x)
            for (int y = b.top(); y <= b.bottom(); ++y)
                if (painted.image.pixelColor(b.left() + x, y).lightness() > 128) ++light[x];
        // A side of the outline runs over half the bar; a letter of 12 px type never does.
        const int side = b.height() / 2 + 1;
        int rule = -1;
        for (int x = 0; x < b.width() && rule < 0; ++x)
            if (light[x] >= side) rule = x;
        QVERIFY2(rule > 0, "no outline in the bar");
        int titleEnd = -1;
        for (int x = 0; x < rule; ++x)
            if (light[x] > 0) titleEnd = x;
        QVERIFY2(titleEnd >= 0, "no title left of the delete button");
        QVERIFY2(rule - titleEnd >= 6, qPrintable(QStringLiteral("title ends at %1, button at %2").arg(titleEnd).arg(rule)));
        int inside = 0;
        for (int x = rule + 2; x < b.width(); ++x)
            if (light[x] > 2 && light[x] < side) ++inside;
        QVERIFY2(inside >= 10, "no word in the button");
    }

    // The delete word keeps room inside its outline: 3 px above and below, 6 px on each side.
    void slotDeleteWordHasRoom() {
        SettingCameraListModel model;
        Fill(&model, Cam("d"));
        const QImage image = Paint(3, &model).image;
        SettingCameraListItemDelegate delegate(3);
        const QRect option(QPoint(0, 0), delegate.sizeHint({}, model.index(0, 0)));
        const QRect hit = delegate.ButtonHitRect(option);
        const auto light = [&image](int x, int y) { return image.pixelColor(x, y).lightness() > 128; };
        // The outline: its sides are the columns lit over half the bar, its top and bottom the rows lit
        // between them.
        int left = -1, right = -1;
        for (int x = hit.left(); x <= hit.right(); ++x) {
            int lit = 0;
            for (int y = hit.top(); y <= hit.bottom(); ++y) lit += light(x, y);
            if (lit > hit.height() / 2) {
                if (left < 0) left = x;
                right = x;
            }
        }
        QVERIFY2(left >= 0 && right - left > 20, "no outline");
        int top = -1, bottom = -1;
        for (int y = hit.top(); y <= hit.bottom(); ++y) {
            int lit = 0;
            for (int x = left + 1; x < right; ++x) lit += light(x, y);
            if (lit > (right - left) / 2) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        QVERIFY2(top >= 0 && bottom - top > 8, "no outline top and bottom");
        // The word's ink inside the outline, clear of its rounded corners.
        QRect ink;
        for (int y = top + 2; y < bottom - 1; ++y)
            for (int x = left + 2; x < right - 1; ++x)
                if (light(x, y)) ink |= QRect(x, y, 1, 1);
        QVERIFY2(!ink.isEmpty(), "no word in the button");
        const QString room = QStringLiteral("outline %1..%2 x %3..%4, word %5..%6 x %7..%8")
                                 .arg(left).arg(right).arg(top).arg(bottom)
                                 .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom());
        QVERIFY2(ink.top() - top - 1 >= 3 && bottom - ink.bottom() - 1 >= 3, qPrintable(room));
        QVERIFY2(ink.left() - left - 1 >= 6 && right - ink.right() - 1 >= 6, qPrintable(room));
    }

    // With a camera the slot's title stands where it stands in an empty slot, centred on the bar,
    // and the delete button's outline keeps 3 px or more of the bar above and below it.
    void slotTitleCentredBesideDelete() {
        SettingCameraListModel withCamera;
        Fill(&withCamera, Cam("d"));
        SettingCameraListModel empty;
        Fill(&empty, CameraItem());
        SettingCameraListItemDelegate delegate(3);
        const QRect option(QPoint(0, 0), delegate.sizeHint({}, withCamera.index(0, 0)));
        const QRect b = delegate.BarRect(delegate.RowRect(option));
        const QRect button = delegate.ButtonHitRect(option);
        // First and last light column of the bar left of x.
        const auto ink = [&b](const QImage& image, int end) {
            int first = -1, last = -1;
            for (int x = b.left(); x < end; ++x)
                for (int y = b.top(); y <= b.bottom(); ++y)
                    if (image.pixelColor(x, y).lightness() > 128) {
                        if (first < 0) first = x;
                        last = x;
                        break;
                    }
            return qMakePair(first, last);
        };
        const QImage camera = Paint(3, &withCamera).image;
        const auto title = ink(camera, button.left());
        QVERIFY(title.first >= 0);
        QCOMPARE(title, ink(Paint(3, &empty).image, b.right() + 1));
        QVERIFY(qAbs((title.first + title.second) - (b.left() + b.right())) <= 3);
        int clear = 0;
        for (int y = b.top(); y <= b.bottom(); ++y) {
            bool light = false;
            for (int x = button.left(); x <= button.right(); ++x) light = light || camera.pixelColor(x, y).lightness() > 128;
            if (light) break;
            ++clear;
        }
        QVERIFY2(clear >= 3, qPrintable(QStringLiteral("outline %1 px inside the bar").arg(clear)));
    }

    // The delete button sits in the bar's end with the same room of the bar above, below and at the
    // end, and well apart from the centred title on its left.
    void slotDeleteFramedInBar_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("above") << "above" << 3 << 3;
        QTest::newRow("below") << "below" << 3 << 3;
        QTest::newRow("bar's end") << "end" << 3 << 3;
        QTest::newRow("title") << "title" << 16 << 180;
    }
    void slotDeleteFramedInBar() {
        QFETCH(QString, side);
        QFETCH(int, least);
        QFETCH(int, most);
        SettingCameraListModel model;
        Fill(&model, Cam("d"));
        const QImage image = Paint(3, &model).image;
        SettingCameraListItemDelegate delegate(3);
        const QRect b = delegate.BarRect(delegate.RowRect(QRect(QPoint(0, 0), delegate.sizeHint({}, model.index(0, 0)))));
        const auto light = [&image](int x, int y) { return image.pixelColor(x, y).lightness() > 128; };
        // The outline's sides are the columns lit over half the bar, its top and bottom the rows lit
        // over half the way between them.
        int left = -1, right = -1;
        for (int x = b.left(); x <= b.right(); ++x) {
            int lit = 0;
            for (int y = b.top(); y <= b.bottom(); ++y) lit += light(x, y);
            if (lit > b.height() / 2) {
                if (left < 0) left = x;
                right = x;
            }
        }
        QVERIFY2(left >= 0 && right - left > 20, "no outline");
        int top = -1, bottom = -1;
        for (int y = b.top(); y <= b.bottom(); ++y) {
            int lit = 0;
            for (int x = left + 1; x < right; ++x) lit += light(x, y);
            if (lit > (right - left) / 2) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        QVERIFY2(top >= 0, "no outline top and bottom");
        int titleEnd = -1;
        for (int x = b.left(); x < left; ++x)
            for (int y = b.top(); y <= b.bottom(); ++y)
                if (light(x, y)) titleEnd = x;
        QVERIFY2(titleEnd >= 0, "no title");
        const QHash<QString, int> room{{"above", top - b.top()},
                                       {"below", b.bottom() - bottom},
                                       {"end", b.right() - right},
                                       {"title", left - titleEnd - 1}};
        const int measured = room.value(side);
        QVERIFY2(measured >= least && measured <= most,
                 qPrintable(QStringLiteral("%1 px %2 (outline %3..%4 x %5..%6, title to %7)")
                                .arg(measured).arg(side).arg(left).arg(right).arg(top).arg(bottom).arg(titleEnd)));
    }

    // An empty slot: a dark picture area with the add mark and no button text.
    void emptySlot() {
        SettingCameraListModel model;
        Fill(&model, CameraItem());
        const Painted painted = Paint(3, &model);
        QVERIFY(!painted.texts.contains(Text(551)));
        QVERIFY(painted.texts.contains(Text(1312)));
        QCOMPARE(painted.image.pixelColor(5, 5), QColor("#333333"));
        QCOMPARE(painted.image.pixelColor(90, 53), QColor("#FFFFFF"));
    }

    // ---- the menu ----

    void menuButtons_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("property");
        QTest::addColumn<int>("label");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("checked");
        QTest::newRow("hdmi input") << 1 << 4 << 1 << QList<int>{0, 1, 3, 4} << 1 << QList<int>{0};
        QTest::newRow("usb input") << 2 << 0 << 2 << QList<int>{0, 1, 3, 4} << 1 << QList<int>{1};
        QTest::newRow("network, cast") << 0 << 5 << 0 << QList<int>{0, 1, 2, 3, 4} << 2 << QList<int>{2};
        QTest::newRow("network, no cast") << 0 << 1 << 2 << QList<int>{0, 1, 2, 3, 4} << 2 << QList<int>{1};
    }
    // Buttons by source, their check marks from the camera, and each button's code with the camera.
    void menuButtons() {
        QFETCH(int, source);
        QFETCH(int, property);
        QFETCH(int, label);
        QFETCH(QList<int>, codes);
        QFETCH(int, lines);
        QFETCH(QList<int>, checked);
        CameraMenuPopupWidget popup(Cam("m", 0, label, source, property));
        CameraMenuWidget* menu = popup.MenuWidget();
        QCOMPARE(menu->findChildren<QFrame*>(QStringLiteral("line")).size(), lines);
        QCOMPARE(menu->findChild<QPushButton*>(QStringLiteral("cast-btn")) != nullptr, codes.contains(2));
        QSignalSpy chosen(&popup, &CameraMenuPopupWidget::OnMenuClicked);
        for (int code = 0; code <= 4; ++code) {
            QPushButton* b = menu->Button(code);
            QCOMPARE(b != nullptr, codes.contains(code));
            if (!b) continue;
            QCOMPARE(b->isChecked(), checked.contains(code));
            b->click();
            QCOMPARE(chosen.last().at(0).toInt(), code);
            QCOMPARE(chosen.last().at(1).value<CameraItem>().GetUuid(), QStringLiteral("m"));
        }
        QCOMPARE(chosen.size(), codes.size());
    }
};

QTEST_MAIN(TestCameraList)
#include "tst_camera_list.moc"

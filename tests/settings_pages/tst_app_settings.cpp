/*
 * Opens the app list page and the detail page of one app against a simulated box, clicks their
 * real widgets, and checks both what the pages show and which requests the box logged. The box is
 * started once and shared; init() writes its app list, clearing behaviour, update codes and
 * feature support back before a test. A test then builds a fresh controller through OpenList, or
 * through OpenDetail, which goes on from the list by a click on the app's row. Since answers
 * arrive later, the tests wait for a logged request or a changed widget, and call Settle before
 * checking that nothing further happened.
 */
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QScopeGuard>

#include "AppDetailWidget.h"
#include "AppIcon.h"
#include "AppDetailWidgetController.h"
#include "AppManageSettingsWidget.h"
#include "Base64Pictures.h"
#include "AppManageSettingsWidgetController.h"
#include "AppSettingsKeys.h"
#include "DataCenter.h"
#include "KRNotificationCenter.h"
#include "KRTheme.h"
#include "KRUnitText.h"
#include "SettingsFixture.h"
#include "ThirdAppUpdateWidgetController.h"
#include "UpdateWidget.h"

using namespace settings_test;
using namespace AppSettingsKeys;

namespace {
const QString kBoard = "com.orvanta.whiteboard";  // data and cache to clear, an update waiting
const QString kTimer = "com.orvanta.timer";       // nothing to clear
}  // namespace

class TestAppSettings : public QObject {
    Q_OBJECT
private:
    // Started in initTestCase and kept for the whole run, so state that a test changes on it stays
    // until init() writes it back.
    Box m_box;
    // Built by OpenList and dropped in cleanup(). The helpers below use it without a check, so
    // they need OpenList first.
    std::unique_ptr<AppManageSettingsWidgetController> m_c;
    // The box's app list as it was right after the start. init() restores the box from it and the
    // tests compare against it, so a test that needs a changed record edits a copy.
    QJsonObject m_apps;

    AppManageSettingsWidget* List() { return static_cast<AppManageSettingsWidget*>(m_c->Widget()); }
    // Null while no detail page is open; the tests use this to tell whether the page was opened or
    // closed.
    AppDetailWidgetController* Detail() { return m_c->DetailController(); }
    // Goes through Detail() unchecked, so call it only while a detail page is open.
    AppDetailWidget* DetailPage() { return static_cast<AppDetailWidget*>(Detail()->Widget()); }
    // Looks the row up afresh, because an answer with the app's record can replace the rows and
    // leave an older pointer dangling. Null when the page has no such row.
    KRFormItem* Item(int key) { return DetailPage()->FindItem(key); }
    // The index in the box's list is also the row's index on the page, as listRows checks, so the
    // result can go straight to ClickApp.
    int Position(const QString& package) {
        const QJsonArray apps = m_apps.value("AppInfoList").toArray();
        for (int i = 0; i < apps.size(); ++i)
            if (apps.at(i).toObject().value("AppPkgName").toString() == package) return i;
        return -1;
    }
    // Locking and unlocking are the same request and differ in its Lock field, so the log is split
    // by that field. A request without the field would count as an unlock.
    QList<QJsonObject> Locks(bool lock) {
        QList<QJsonObject> out;
        for (const QJsonObject& l : m_box.Logged("ThirdAppPermission"))
            if (l.value("Lock").toBool() == lock) out.append(l);
        return out;
    }

    void OpenList() {
        m_c = std::make_unique<AppManageSettingsWidgetController>();
        QWidget* w = m_c->Widget();
        // The loading indicator has to be there at once, before the event loop has run, and gone
        // again when the list is visible.
        QVERIFY(HasHud(w));
        w->resize(480, 640);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(List()->ListForm() && List()->ListForm()->isVisible(), 10000);
        QVERIFY(!HasHud(w));
    }
    // Takes a real row, so the position must lie within the list; positionOutsideListSendsNothing
    // calls the controller directly for the others.
    void ClickApp(int position) {
        KRFormItem* row = List()->ListForm()->Items().at(position);
        QTest::mouseClick(row->TriggerButton(), Qt::LeftButton);
    }
    // Opens the list and the detail page of one app, built from the box's answers.
    void OpenDetail(const QString& package) {
        OpenList();
        ClickApp(Position(package));
        QTRY_VERIFY_WITH_TIMEOUT(Detail() && List()->CurrentWidget() == DetailPage(), 10000);
        // A logged request does not mean that its answer has reached the page. Settling afterwards
        // lets tests read the badge without waiting for it themselves.
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("ThirdAppCheckUpdate").size() == 1, 10000);
        m_box.Settle();
        QTRY_VERIFY(Item(kUpdate) && Item(kUpdate)->isVisible());
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(72));
        m_apps = m_box.box->State("apps");
    }
    void cleanupTestCase() {
        // The controller goes before the box, so that the pages are closed while the box they talk
        // to still exists.
        m_c.reset();
        m_box.box.reset();
    }
    // Puts back what single tests change: refusals, sizes, whether a clearing answer carries the
    // record, and the update code 1 for the whiteboard. The default FeatureSupport undoes the
    // package name set in boxOwnAppHasNoClearRows.
    void init() {
        m_box.box->ClearRefusals();
        m_box.box->SetState("apps", m_apps, false);
        m_box.box->SetState("appclear", {{"AnswerRecord", true}}, false);
        m_box.box->SetState("appupdates", {{kBoard, 1}}, false);
        OVManager::ShareInstance()->GetDataCenter()->UpdateFeatureSupport(FeatureSupport());
        m_box.Settle();
    }
    void cleanup() {
        m_c.reset();
        // Settling after the controller is gone keeps late traffic of the closed page out of the
        // next test.
        m_box.Settle();
    }

    void listRows() {
        OpenList();
        // The icons are decoded off the GUI thread; each row shows its own once decoded.
        QTRY_VERIFY(!List()->Icons()->IsBusy());
        const QList<KRFormItem*> rows = List()->ListForm()->Items();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(List()->ListForm()->TitleLabel()->text(), Text(101));
        const QJsonArray apps = m_apps.value("AppInfoList").toArray();
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject app = apps.at(i).toObject();
            const KRFormItemData& d = rows.at(i)->ItemData();
            QCOMPARE(d.key, kApp);
            QCOMPARE(d.index, i);
            QCOMPARE(d.type, int(KRFormItemTrigger));
            QCOMPARE(d.title, app.value("AppName").toString());
            // The box's "55.38MB" in the program's own form of the same byte count.
            const qint64 total = qint64(app.value("CodeSize").toDouble() + app.value("DataSize").toDouble() +
                                        app.value("CacheSize").toDouble());
            QCOMPARE(d.description, KRUnitText::Size(total));
            // The program puts a space between number and unit, as in "0 B", while the box's own
            // text has none. This shows that the size is formatted here and not copied from the
            // box.
            QVERIFY(d.description.contains(QLatin1Char(' ')));
            const bool broken = app.value("AppName").toString() == "Quiz";
            // A broken icon shows the program's stand-in of the icon's size, so that the names line up.
            QVERIFY(!d.icon.isNull());
            QCOMPARE(rows.at(i)->IconLabel()->pixmap()->size(), QSize(22, 22));
            QCOMPARE(d.icon.toImage() == NoAppIcon(22).toImage(), broken);
        }
        // Showing the list must not lock an app; that waits for a click on a row.
        QVERIFY(m_box.Logged("ThirdAppPermission").isEmpty());
    }

    // The box's lock answer decides whether the detail page opens.
    void lockAnswer_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QString>("toast");
        QTest::newRow("held") << 0 << 1 << true << "";
        QTest::newRow("held with an error") << 5 << 1 << false << "app is busy";
        QTest::newRow("released") << 0 << 0 << false << "";
        QTest::newRow("state 2") << 0 << 2 << false << "";
    }
    // The detail page opens only for result 0 together with state 1. In the other cases the list
    // stays the current widget.
    void lockAnswer() {
        QFETCH(int, result);
        QFETCH(int, state);
        QFETCH(bool, detail);
        QFETCH(QString, toast);
        OpenList();
        // The plain "held" case uses the box's normal answer. The others replace it, even with
        // result 0: "released" is a successful answer whose State is 0.
        if (result != 0 || state != 1)
            m_box.box->RefuseRequest("ThirdAppPermission", result, toast, {{"State", state}});
        ClickApp(0);
        QTRY_COMPARE_WITH_TIMEOUT(Locks(true).size(), 1, 10000);
        QCOMPARE(Locks(true).first().value("PkgName").toString(), kBoard);
        // The lock request goes out in all four cases, so its arrival proves nothing about the
        // page; the answer has to be handled before the checks below.
        m_box.Settle();
        QCOMPARE(Detail() != nullptr, detail);
        QCOMPARE(List()->CurrentWidget() == static_cast<QWidget*>(List()->ScrollArea()), !detail);
        QCOMPARE(ToastText(List()), toast);
        // The current app follows the state alone, not the result. For "held with an error"
        // (result 5, state 1) it stays set although no detail page opens.
        QCOMPARE(m_c->CurrentApp().GetAppPkgName().isEmpty(), state != 1);
        QVERIFY(!HasHud(List()));
    }

    // An open detail page locks its app again after a reconnection; an answer other than held closes it.
    void reconnectLocksAgain() {
        OpenDetail(kBoard);
        // Drops the lock request sent on opening, so that the count of one below is the new lock.
        m_box.box->ClearRequestLog();
        // The notification is sent by hand; the connection itself is not broken.
        KRNotificationCenter::DefaultCenter()->SendNotification("reconnect and logged in");
        QTRY_COMPARE_WITH_TIMEOUT(Locks(true).size(), 1, 10000);
        m_box.Settle();
        QVERIFY(Detail());
        // Result 0 with state 2 is a successful answer that still does not grant the lock, and
        // that is enough to close the page.
        m_box.box->RefuseRequest("ThirdAppPermission", 0, QString(), {{"State", 2}});
        KRNotificationCenter::DefaultCenter()->SendNotification("reconnect and logged in");
        QTRY_VERIFY_WITH_TIMEOUT(!Detail(), 10000);
        QVERIFY(m_c->CurrentApp().GetAppPkgName().isEmpty());
        QCOMPARE(List()->CurrentWidget(), static_cast<QWidget*>(List()->ScrollArea()));
    }

    // The list has three apps, so 3 is the first position past its end and -1 lies before its
    // start. ChangeData still returns true for both, but no lock request follows.
    void positionOutsideListSendsNothing() {
        OpenList();
        QVERIFY(m_c->ChangeData(kApp, 3));
        QVERIFY(m_c->ChangeData(kApp, -1));
        m_box.Settle();
        QVERIFY(m_box.Logged("ThirdAppPermission").isEmpty());
    }

    void backUnlocksAndReloads() {
        OpenDetail(kBoard);
        QTest::mouseClick(DetailPage()->ReturnButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Detail(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Locks(false).size(), 1, 10000);
        QCOMPARE(Locks(false).first().value("PkgName").toString(), kBoard);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("AppInfoList").size(), 1, 10000);
        // The log shows that the unlock was sent; the box's own lock table shows that it took
        // effect.
        QCOMPARE(m_box.box->State("applocks").value(kBoard).toBool(), false);
        QCOMPARE(List()->CurrentWidget(), static_cast<QWidget*>(List()->ScrollArea()));
    }

    // Hiding the list must release the app just as the return button does, or the box would keep
    // it locked with no page open for it.
    void hidingListUnlocks() {
        OpenDetail(kBoard);
        // Confirms that the lock was held, since the release below would mean little otherwise.
        QCOMPARE(m_box.box->State("applocks").value(kBoard).toBool(), true);
        List()->hide();
        QTRY_COMPARE_WITH_TIMEOUT(Locks(false).size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!Detail(), 10000);
    }

    void clearDataAsksFirst() {
        OpenDetail(kBoard);
        KRFormItem* row = Item(kClearData);
        QVERIFY(row && row->isEnabled());
        QCOMPARE(row->EditButton()->text(), Text(306));
        QTest::mouseClick(row->EditButton(), Qt::LeftButton);
        KRMessageBox* question = DetailPage()->ClearDataQuestion();
        QVERIFY(question);
        QCOMPARE(question->title(), Text(309));
        QCOMPARE(question->message(), Text(310));
        QTest::mouseClick(row->EditButton(), Qt::LeftButton);  // one question at a time
        QCOMPARE(DetailPage()->ClearDataQuestion(), question);
        // Gives a request sent too early time to show up in the log: nothing may be deleted before
        // the question is accepted.
        m_box.Settle();
        QVERIFY(m_box.Logged("ThirdAppDeleteData").isEmpty());
        question->accept();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppDeleteData").size(), 1, 10000);
        QCOMPARE(m_box.Logged("ThirdAppDeleteData").first().value("PkgName").toString(), kBoard);
        // The answer carries the app's record: the page shows its new sizes.
        QTRY_VERIFY_WITH_TIMEOUT(Item(kClearData) && !Item(kClearData)->isEnabled(), 10000);
        QCOMPARE(Item(kClearData)->ItemData().description, QString("0 B"));
        // Clearing the data leaves no cache either, so the second row, built from the same record,
        // is disabled too.
        QVERIFY(!Item(kClearCache)->isEnabled());
        QVERIFY(!HasHud(DetailPage()->LoadingHost()));
        // The question goes away some time after it is accepted, so this is waited for.
        QTRY_VERIFY(!DetailPage()->ClearDataQuestion());
    }

    // "Clear data" and "Clear cache" stand one under the other with one width, that of the wider.
    void clearButtonsShareWidth() {
        // The real texts: as ids both would be as wide.
        const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
        // Set before OpenDetail, because the rows get their texts when the page is built. The
        // guard puts the old value back even when a check returns early.
        qputenv("ORVANTA_TEXT_IDS", "0");
        auto restore = qScopeGuard([ids] { qputenv("ORVANTA_TEXT_IDS", ids); });
        OpenDetail(kBoard);
        QPushButton* data = Item(kClearData)->EditButton();
        QPushButton* cache = Item(kClearCache)->EditButton();
        QTRY_VERIFY(data->isVisible() && cache->isVisible());
        QTRY_COMPARE(data->width(), cache->width());
        QVERIFY(data->width() >= qMax(data->sizeHint().width(), cache->sizeHint().width()));
    }

    void clearCacheAtOnce_data() {
        QTest::addColumn<bool>("record");
        QTest::newRow("answer with the record") << true;
        QTest::newRow("answer without the record") << false;
    }
    // Unlike clearing data, clearing the cache asks no question: the click sends the request
    // directly.
    void clearCacheAtOnce() {
        QFETCH(bool, record);
        m_box.box->SetState("appclear", {{"AnswerRecord", record}}, false);
        OpenDetail(kBoard);
        // Watched by a guarded pointer: a new row may take the old one's address.
        QPointer<KRFormItem> before = Item(kClearCache);
        QVERIFY(before->isEnabled());
        QVERIFY(before->ItemData().description != "0 B");
        // Without the delay the answer could arrive before the loading indicator is checked.
        m_box.box->DelayAnswers(300);
        QTest::mouseClick(before->EditButton(), Qt::LeftButton);
        QVERIFY(!DetailPage()->ClearDataQuestion());
        QVERIFY(HasHud(DetailPage()->LoadingHost()));
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppDeleteCache").size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(DetailPage()->LoadingHost()), 10000);
        m_box.box->DelayAnswers(0);
        QCOMPARE(Item(kClearCache)->ItemData().description, QString("0 B"));
        // Rebuilt from the record (the old row is gone, the new one disabled) or only its text changed.
        if (record) {
            QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), 10000);
        } else {
            QVERIFY(before);
            QCOMPARE(Item(kClearCache), before.data());
        }
        // With the record the row is rebuilt from a cache size of zero and disabled. Without it
        // the same row stays and only its description becomes "0 B", so it remains enabled.
        QCOMPARE(Item(kClearCache)->isEnabled(), !record);
    }

    void refusedClearShowsReason_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << true << "disk busy";
        QTest::newRow("failed") << false << "the box's answer could not be read";
    }
    // Covers an answer that refuses and one that cannot be parsed. Either way the reason appears
    // as a toast on the detail page, the loading indicator goes and the shown size stays as it
    // was.
    void refusedClearShowsReason() {
        QFETCH(bool, refused);
        QFETCH(QString, reason);
        OpenDetail(kBoard);
        const QString size = Item(kClearCache)->ItemData().description;
        if (refused) m_box.box->RefuseRequest("ThirdAppDeleteCache", 3, reason);
        else m_box.box->MalformNextAnswer("ThirdAppDeleteCache");
        QTest::mouseClick(Item(kClearCache)->EditButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(DetailPage()), reason, 10000);
        QVERIFY(!HasHud(DetailPage()->LoadingHost()));
        QCOMPARE(Item(kClearCache)->ItemData().description, size);
    }

    // The box's push that an app's data was deleted rebuilds the page of that app only.
    void dataDeletedPush() {
        OpenDetail(kBoard);
        QJsonObject other = m_apps.value("AppInfoList").toArray().at(Position(kTimer)).toObject();
        m_box.box->Push("ThirdAppDeleteDataNotify", {{"APPInfo", other}});
        // The push for the other app has to be handled first, or the unchanged page would prove
        // nothing.
        m_box.Settle();
        QCOMPARE(DetailPage()->Header()->NameLabel()->text(), QString("Whiteboard"));
        QVERIFY(Item(kClearData)->isEnabled());
        QJsonObject board = m_apps.value("AppInfoList").toArray().at(Position(kBoard)).toObject();
        // Both the number and the box's text are set to zero. The page then shows "0 B" and not
        // "0.00KB", so it goes by the number.
        board.insert("DataSize", 0);
        board.insert("DataSizeText", "0.00KB");
        m_box.box->Push("ThirdAppDeleteDataNotify", {{"APPInfo", board}});
        QTRY_VERIFY_WITH_TIMEOUT(!Item(kClearData)->isEnabled(), 10000);
        QCOMPARE(Item(kClearData)->ItemData().description, QString("0 B"));
        QCOMPARE(DetailPage()->Header()->NameLabel()->text(), QString("Whiteboard"));
    }

    // Rows with nothing to clear stay on the page but are disabled; for the box's own app they are
    // missing altogether.
    void zeroSizesDisableRows() {
        OpenDetail(kTimer);
        QVERIFY(!Item(kClearData)->isEnabled());
        QVERIFY(!Item(kClearCache)->isEnabled());
        QCOMPARE(DetailPage()->Header()->NameLabel()->text(), QString("Class timer"));
    }

    void boxOwnAppHasNoClearRows() {
        FeatureSupport feature;
        feature.SetPackageName(kBoard);
        // Must come before OpenDetail: the package name of the box's own app decides which rows
        // the page is built with.
        OVManager::ShareInstance()->GetDataCenter()->UpdateFeatureSupport(feature);
        OpenDetail(kBoard);
        QVERIFY(!Item(kClearData));
        QVERIFY(!Item(kClearCache));
        QVERIFY(Item(kUpdate));
    }

    // Update codes 1, 0 and other: badge shown, hidden, kept.
    void updateBadge() {
        OpenDetail(kBoard);
        QVERIFY(Item(kUpdate)->BadgeLabel()->isVisible());
        QCOMPARE(Item(kUpdate)->ItemData().badge, 1);
        // Pairs of update code and expected badge value, where 1 is shown and 2 is hidden. From
        // the opening badge 1, code 2 keeps 1, code 0 hides it (2), code 2 keeps 2 and code 1
        // shows it again. The unknown code is thus tried from both states.
        const QList<QPair<int, int>> steps{{2, 1}, {0, 2}, {2, 2}, {1, 1}};
        for (const auto& step : steps) {
            m_box.box->SetState("appupdates", {{kBoard, step.first}}, false);
            m_box.box->ClearRequestLog();
            // Makes the open page ask again without being rebuilt, so the earlier badge is still
            // there to be kept.
            Detail()->OnPageShown();
            QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppCheckUpdate").size(), 1, 10000);
            m_box.Settle();
            QCOMPARE(Item(kUpdate)->ItemData().badge, step.second);
        }
    }

    void updatePageOpensOnce() {
        OpenDetail(kBoard);
        QTest::mouseClick(Item(kUpdate)->TriggerButton(), Qt::LeftButton);
        ThirdAppUpdateWidgetController* update = Detail()->UpdateController();
        QVERIFY(update);
        QCOMPARE(DetailPage()->CurrentWidget(), update->Widget());
        // A second request to open the update page is turned down with false and leaves the first
        // controller in place.
        QVERIFY(!Detail()->ChangeData(kUpdate, QVariant()));
        QCOMPARE(Detail()->UpdateController(), update);
        // The detail page's own content and the update page.
        QCOMPARE(DetailPage()->Count(), 2);
        // Both pages of the one window end with the same return button, 10 px above their bottom.
        QPushButton* detailReturn = DetailPage()->ReturnButton();
        QPushButton* updateReturn = static_cast<UpdateWidget*>(update->Widget())->ReturnButton();
        QTRY_VERIFY(updateReturn->isVisible());
        QCOMPARE(updateReturn->height(), KRTheme::ButtonHeight(KRTheme::ButtonSize::Dialog));
        QCOMPARE(detailReturn->size(), updateReturn->size());
        // QRect::bottom() is the last row inside the button, hence the extra 1. In a parent 100
        // high, a button at y 60 with height 30 has bottom 89, and 100 - 89 - 1 gives 10.
        for (QPushButton* button : {detailReturn, updateReturn})
            QCOMPARE(button->parentWidget()->height() - button->geometry().bottom() - 1, 10);
        QSignalSpy back(update, &ThirdAppUpdateWidgetController::back);
        QTest::mouseClick(updateReturn, Qt::LeftButton);
        QCOMPARE(back.size(), 1);
        // The update controller is not gone as soon as back is emitted, so its removal is waited
        // for.
        QTRY_VERIFY(!Detail()->UpdateController());
        QCOMPARE(DetailPage()->Count(), 1);
        // Going back closes the update page alone; the detail page stays open.
        QVERIFY(Detail());
    }
};

QTEST_MAIN(TestAppSettings)
#include "tst_app_settings.moc"

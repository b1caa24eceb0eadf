// The simulated box's extension display receivers, read through the program's own requests.
#include "BoxExtendDisplays.h"
#include "SettingsFixture.h"
#include "TestNet.h"

using namespace settings_test;

namespace {
// Keeps every answer and push of the managers it serves.
struct Recorder : ApiManagerCallback {
    // A failed call is kept as result -1, which sets it apart from the results a box sends.
    QList<QPair<ApiManager*, int>> answers;   // manager, result
    QList<QJsonObject> pushes;                 // {Type, Result, names}
    void OnCallApiDidSuccess(ApiManager* m, ApiResponse* r) override {
        // Only pushes are read as lists. The cast relies on the notify manager of this test being
        // the one that reports such answers.
        if (m->IsNotify()) {
            auto* list = static_cast<EDListResponse*>(r);
            QStringList names;
            for (const ExtendDisplayInfo& e : list->GetEDList()) names << e.GetName();
            // The prefix keeps discovered receivers apart from stored ones in the joined text, as
            // in "found:Front".
            for (const ExtendDisplayInfo& e : list->GetEDDiscoveryList()) names << "found:" + e.GetName();
            pushes.append({{"Type", list->GetType()}, {"Result", list->GetResult()}, {"Names", names.join(',')}});
            return;
        }
        answers.append({m, r->GetResult()});
    }
    void OnCallApiDidFailed(ApiManager* m, ApiResponse*) override { answers.append({m, -1}); }
};
}  // namespace

class TestExtendBox : public QObject {
    Q_OBJECT
private:
    Box m_box;
    Recorder m_rec;
    std::unique_ptr<EDActionNotifyManager> m_notify;

    // Takes the oldest push out of the queue, so repeated calls walk through them in order. After
    // 10 seconds without one it returns type -1, which matches no expected type.
    QJsonObject WaitPush() {
        (void)QTest::qWaitFor([this] { return !m_rec.pushes.isEmpty(); }, 10000);
        return m_rec.pushes.isEmpty() ? QJsonObject{{"Type", -1}} : m_rec.pushes.takeFirst();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(76));
        m_notify = std::make_unique<EDActionNotifyManager>();
        m_notify->SetCallback(&m_rec);
        m_notify->LoadData();
        // A push sent before the box knows the subscriber would not reach the recorder.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.box->SubscriberCount("EDActionNotify"), 1, 10000);
    }
    void cleanupTestCase() {
        m_notify.reset();
        m_box.box.reset();
    }
    void init() {
        SetStoredReceivers(m_box.box.get(), {Receiver("hw-1", "Front", testnet::Address(11), true)});
        SetDiscoveredReceivers(m_box.box.get(), {Receiver("hw-1", "Front", testnet::Address(11), true),
                                                 Receiver("hw-2", "Back", testnet::Address(12), false)});
        m_box.box->SetState("edaddresult", {{"Result", 0}}, false);
        // Setting up the receivers makes the box push by itself. That push is awaited here and the
        // records are cleared, so that the first push a test sees is its own.
        QCOMPARE(WaitPush().value("Type").toInt(), 5);
        m_rec.answers.clear();
        m_rec.pushes.clear();
    }

    void receiverEqualByHardwareId() {
        ExtendDisplayInfo a, b;
        a.SetHWID("hw-1");
        a.SetName("One");
        b.SetHWID("hw-1");
        b.SetName("Other");
        QVERIFY(a == b);
        // The ids are compared with case, and the name plays no part in equality.
        b.SetHWID("HW-1");
        QVERIFY(a != b);
        QVERIFY(QMetaType::type("ExtendDisplayInfo") != QMetaType::UnknownType);
    }

    void addPushesItsOutcome_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("names");
        // The push names the stored receivers after the attempt, so "Back" appears for result 0
        // and is absent for the others.
        QTest::newRow("stored") << 0 << "Front,Back";
        QTest::newRow("refused") << 1 << "Front";
        QTest::newRow("other") << 7 << "Front";
    }
    void addPushesItsOutcome() {
        QFETCH(int, result);
        QFETCH(QString, names);
        m_box.box->SetState("edaddresult", {{"Result", result}}, false);
        EDAddManager add;
        add.SetCallback(&m_rec);
        add.SetHWID("hw-2");
        add.OnHWIDChanged();
        add.LoadData();
        const QJsonObject push = WaitPush();
        QCOMPARE(m_rec.answers.size(), 1);
        // The request itself is answered with 0 even when adding is refused. The outcome travels
        // in the push alone, which is why the two are checked separately.
        QCOMPARE(m_rec.answers.first().second, 0);
        QCOMPARE(push.value("Type").toInt(), 1);
        QCOMPARE(push.value("Result").toInt(), result);
        QCOMPARE(push.value("Names").toString(), names);
    }

    // The steps build on each other: the rename changes the stored list, and the delete then
    // empties it.
    void renameDeleteAndDiscoveryPush() {
        EDSetNameManager rename;
        rename.SetCallback(&m_rec);
        rename.SetHWID("hw-1");
        rename.OnHWIDChanged();
        rename.SetName("Hall");
        rename.OnNameChanged();
        rename.LoadData();
        QJsonObject push = WaitPush();
        QCOMPARE(push.value("Type").toInt(), 2);
        QCOMPARE(push.value("Names").toString(), QString("Hall"));
        EDDiscoveredDevicesManager discover;
        discover.SetCallback(&m_rec);
        discover.LoadData();
        push = WaitPush();
        QCOMPARE(push.value("Type").toInt(), 4);
        // The discovery list is kept apart from the stored one, so it still says "Front" after the
        // rename to "Hall".
        QCOMPARE(push.value("Names").toString(), QString("found:Front,found:Back"));
        EDDeleteManager del;
        del.SetCallback(&m_rec);
        del.SetHWID("hw-1");
        del.OnHWIDChanged();
        del.LoadData();
        push = WaitPush();
        QCOMPARE(push.value("Type").toInt(), 3);
        QCOMPARE(push.value("Names").toString(), QString());
        // Errors on demand, and an unknown receiver.
        m_box.box->RefuseRequest("EDDelete", 9, "busy");
        // The same manager sends again, and the refusal's code 9 must come back as the result of
        // the answer.
        del.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.answers.last().second, 9, 10000);
    }

    void receiveType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("stored");
        QTest::newRow("2") << 2 << 0 << 2;
        QTest::newRow("3") << 3 << 0 << 3;
        // Type 4 is answered with 3 and the box stays at type 1.
        QTest::newRow("4 refused") << 4 << 3 << 1;
    }
    void receiveType() {
        QFETCH(int, type);
        QFETCH(int, result);
        QFETCH(int, stored);
        // Each row starts from type 1, so the value read at the end cannot come from the row
        // before.
        m_box.box->SetState("edreceive", {{"ReceiveType", 1}}, false);
        EDSetReceiveTypeManager set;
        set.SetCallback(&m_rec);
        set.SetReceiveType(type);
        set.OnReceiveTypeChanged();
        set.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(m_rec.answers.size(), 1, 10000);
        QCOMPARE(m_rec.answers.first().second, result);
        QCOMPARE(m_box.box->State("edreceive").value("ReceiveType").toInt(), stored);
    }
};

QTEST_MAIN(TestExtendBox)
#include "tst_extend_box.moc"

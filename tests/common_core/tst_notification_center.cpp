#include <QtTest>

#include "KRNotificationCenter.h"

namespace {
struct Observer : KRNotificationCallback {
    std::function<void(Observer*)> onReceive;
    int count = 0;
    void OnReceiveNotification(const KRNotification& n) override {
        ++count;
        last = n.GetName();
        if (onReceive) onReceive(this);
    }
    std::string last;
};
}  // namespace

class TestNotificationCenter : public QObject {
    Q_OBJECT
private slots:
    void deliversByName() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer a, b;
        QVERIFY(center->AddObserver(&a, "x"));
        QVERIFY(!center->AddObserver(&a, "x"));
        QVERIFY(center->AddObserver(&b, "y"));
        int value = 7;
        a.onReceive = [&](Observer*) {};
        center->SendNotification("x", &value);
        QCOMPARE(a.count, 1);
        QCOMPARE(b.count, 0);
        QCOMPARE(a.last, std::string("x"));
        QVERIFY(center->RemoveObserver(&a, "x"));
        QVERIFY(!center->RemoveObserver(&a, "x"));
        center->SendNotification("x", nullptr);
        QCOMPARE(a.count, 1);
        center->RemoveObserver(&b);
    }

    void emptyNameRemovesAll() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer a;
        center->AddObserver(&a, "p");
        center->AddObserver(&a, "q");
        QVERIFY(center->RemoveObserver(&a, ""));
        center->SendNotification("p");
        center->SendNotification("q");
        QCOMPARE(a.count, 0);
    }

    // Removing oneself, removing a later observer or deleting it during delivery.
    void removalDuringDelivery() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer first, second;
        auto* third = new Observer;
        first.onReceive = [&](Observer* self) {
            center->RemoveObserver(self, "n");
            center->RemoveObserver(&second, "n");
            delete third;
            third = nullptr;
        };
        center->AddObserver(&first, "n");
        center->AddObserver(&second, "n");
        center->AddObserver(third, "n");
        center->SendNotification("n");
        QCOMPARE(first.count, 1);
        QCOMPARE(second.count, 0);
        center->SendNotification("n");
        QCOMPARE(first.count, 1);
    }

    void destroyedObserverIsRemoved() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer staying;
        center->AddObserver(&staying, "gone");
        KRNotificationCallback* destroyed = nullptr;
        {
            Observer temp;
            center->AddObserver(&temp, "gone");
            destroyed = &temp;
            QVERIFY(center->IsObserving(destroyed, "gone"));
        }
        QVERIFY(!center->IsObserving(destroyed, "gone"));  // compares the address only
        center->SendNotification("gone");
        QCOMPARE(staying.count, 1);
        center->RemoveObserver(&staying);
    }

    void otherThreadIsQueuedToGuiThread() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer a;
        QThread* receivedOn = nullptr;
        a.onReceive = [&](Observer*) { receivedOn = QThread::currentThread(); };
        center->AddObserver(&a, "t");
        std::unique_ptr<QThread> worker(QThread::create([&]() { center->SendNotification("t"); }));
        worker->start();
        worker->wait();
        QTRY_COMPARE_WITH_TIMEOUT(a.count, 1, 10000);
        QCOMPARE(receivedOn, QThread::currentThread());
        center->RemoveObserver(&a);
    }
};

QTEST_MAIN(TestNotificationCenter)
#include "tst_notification_center.moc"

/*
 * Exercises the notification centre's add, remove, query and send calls, and how it behaves across
 * threads. The tests register counting observers with the one shared centre, send by name and read
 * the counts. Since that centre outlives each test, the tests use names of their own, and
 * observers are removed by a call or by their own destruction. The GUI thread is the one that
 * registers. Workers are used to add, destroy and send, which brings out what is refused, what is
 * guarded and what is queued.
 */
#include <QtTest>
#include <atomic>
#include <memory>
#include <vector>

#include "KRNotificationCenter.h"

namespace {
// Counts deliveries and remembers the last name before it runs the test's own handler. The handler
// call comes last, so nothing in this method reads the observer after a handler that changed the
// registrations.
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
    // Registers two observers under different names, so a centre that ignored the name would show
    // up as a count on the second one.
    void deliversByName() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer a, b;
        QVERIFY(center->AddObserver(&a, "x"));
        // The same observer and name a second time is refused. If it were stored twice, the send
        // below would raise the count to 2.
        QVERIFY(!center->AddObserver(&a, "x"));
        QVERIFY(center->AddObserver(&b, "y"));
        int value = 7;
        a.onReceive = [&](Observer*) {};
        center->SendNotification("x", &value);
        QCOMPARE(a.count, 1);
        QCOMPARE(b.count, 0);
        QCOMPARE(a.last, std::string("x"));
        QVERIFY(center->RemoveObserver(&a, "x"));
        // Removing a pair that is no longer there reports false, so the result tells whether
        // anything was removed.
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
        // Both registrations were made under real names, and the empty name must match each of
        // them. The two sends below then find nobody.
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
        // Runs in the middle of a delivery and drops the running observer, the next one and a
        // deleted one. The expected counts also rest on order: second stays at 0 because first,
        // which was added earlier, is served before it.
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
        // The handler has removed first as well, so it does not run again and its count stays at
        // 1.
        center->SendNotification("n");
        QCOMPARE(first.count, 1);
    }

    void destroyedObserverIsRemoved() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer staying;
        center->AddObserver(&staying, "gone");
        // Kept as a bare address so that the centre can still be asked about the observer once it
        // is gone.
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

    // Observers belong to the GUI thread: one added from a worker is refused, with a warning.
    void addFromWorkerIsRefused() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer a;
        // Starts as true, so a worker that never got to the call would fail the test instead of
        // passing it.
        bool added = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("added on the GUI thread only"));
        std::unique_ptr<QThread> worker(QThread::create([&]() { added = center->AddObserver(&a, "w"); }));
        worker->start();
        // Joining the worker comes before reading the flag it wrote, so the two threads never
        // touch it at once.
        QVERIFY(worker->wait(10000));
        QVERIFY(!added);
        QVERIFY(!center->IsObserving(&a, "w"));
        center->SendNotification("w");
        QCOMPARE(a.count, 0);
    }

    // Observers destroyed on a worker while the GUI thread adds and removes its own: the table
    // stays whole (each side's observers come and go, none is lost or left behind).
    void workerDestructionKeepsTableWhole() {
        auto* center = KRNotificationCenter::DefaultCenter();
        constexpr int kRounds = 20000;  // enough interleaving to break an unguarded table
        std::vector<std::unique_ptr<Observer>> onWorker;
        // 64 observers over 8 names puts 8 under each name, so removals on the worker hit the same
        // names the GUI thread is using.
        for (int i = 0; i < 64; ++i) {
            onWorker.push_back(std::make_unique<Observer>());
            QVERIFY(center->AddObserver(onWorker.back().get(), "shared" + std::to_string(i % 8)));
        }
        // Each ignored message matches one warning and must arrive, so 64 entries demand one
        // warning for each registered observer destroyed on the worker.
        for (size_t i = 0; i < onWorker.size(); ++i) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("removed off the GUI thread"));
        }
        std::atomic<bool> done{false};
        std::unique_ptr<QThread> worker(QThread::create([&]() {
            for (auto& o : onWorker) o.reset();
            for (int i = 0; i < kRounds; ++i) {
                Observer unregistered;  // its destructor still goes through the table
            }
            done = true;
        }));
        worker->start();
        Observer mine;
        int rounds = 0;
        // Ends with whichever side finishes first. The flag is atomic because the worker sets it
        // while this loop reads it.
        while (!done && rounds < kRounds) {
            const std::string name = "shared" + std::to_string(rounds % 8);
            QVERIFY(center->AddObserver(&mine, name));
            QVERIFY(center->RemoveObserver(&mine, name));
            ++rounds;
        }
        QVERIFY(worker->wait(30000));
        // With the worker joined, a send on each of the 8 names would reach any entry left behind,
        // be it a destroyed observer or this thread's own.
        for (int i = 0; i < 8; ++i) {
            center->SendNotification("shared" + std::to_string(i));
        }
        QCOMPARE(mine.count, 0);
    }

    void otherThreadIsQueuedToGuiThread() {
        auto* center = KRNotificationCenter::DefaultCenter();
        Observer a;
        QThread* receivedOn = nullptr;
        a.onReceive = [&](Observer*) { receivedOn = QThread::currentThread(); };
        center->AddObserver(&a, "t");
        std::unique_ptr<QThread> worker(QThread::create([&]() { center->SendNotification("t"); }));
        worker->start();
        // This thread does not process events while it waits, so a send that held the worker until
        // delivery would never return. The notification arrives later, when the retry loop below
        // runs events.
        worker->wait();
        QTRY_COMPARE_WITH_TIMEOUT(a.count, 1, 10000);
        QCOMPARE(receivedOn, QThread::currentThread());
        center->RemoveObserver(&a);
    }
};

// This main creates the application object before the tests, which gives the queued delivery a GUI
// thread with an event loop.
QTEST_MAIN(TestNotificationCenter)
#include "tst_notification_center.moc"

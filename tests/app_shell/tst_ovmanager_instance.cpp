// Two threads asking for the manager at once get the same one (a program of its own: the manager
// may be born on a worker thread here).
#include <QtTest>

#include <QThread>
#include <atomic>

#include "OVManager.h"
#include "ShellFixture.h"

class TestOVManagerInstance : public QObject {
    Q_OBJECT
private slots:
    void twoThreadsGetOneManager() {
        shell::PrepareEnvironment(QStringLiteral("tst_ovmanager_instance"), 19153);
        std::atomic<bool> go{false};
        OVManager* seen[2] = {nullptr, nullptr};
        QList<QThread*> threads;
        for (int i = 0; i < 2; ++i) {
            threads << QThread::create([&go, &seen, i] {
                while (!go.load()) QThread::yieldCurrentThread();
                seen[i] = OVManager::ShareInstance();
            });
            threads.last()->start();
        }
        go.store(true);
        for (QThread* t : threads) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QVERIFY(seen[0] != nullptr);
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(OVManager::ShareInstance(), seen[0]);
    }
};

QTEST_MAIN(TestOVManagerInstance)
#include "tst_ovmanager_instance.moc"

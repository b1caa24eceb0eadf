#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// Work that need not come before the first window: run once a window of the program has been on
// screen (its first expose), queued behind the paint that expose starts; queued at once when one
// has been on screen already. Work whose context object is gone by then is dropped.
class FirstWindowShown : public QObject {
public:
    static void Run(QObject* context, std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    struct Work {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QList<Work> m_waiting;
};

#pragma once

#include <QObject>

// This computer's sleep and wake-up: logind's PrepareForSleep(bool) on the system bus.
// Without a system bus it reports nothing.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit SleepWatcher(QObject* parent = nullptr);
    ~SleepWatcher() override;

    bool IsListening() const { return m_listening; }

signals:
    // true: the computer is going to sleep; false: it has woken up.
    void prepareForSleep(bool sleeping);

private slots:
    void OnPrepareForSleep(bool sleeping);

private:
    bool m_listening = false;
};

#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

// Bounded FIFO between one producing and one consuming thread. It stores the elements
// only: whoever takes an element out owns it, and a refused Push leaves it with the caller.
template <typename T>
class AsyncQueue {
public:
    explicit AsyncQueue(int maxCount = 4096) : m_maxCount(maxCount) {}

    ~AsyncQueue()
    {
        QMutexLocker locker(&m_mutex);
        m_list.clear();
    }

    AsyncQueue(const AsyncQueue&) = delete;
    AsyncQueue& operator=(const AsyncQueue&) = delete;

    bool Push(const T& element)
    {
        if (!element)
            return false;
        QMutexLocker locker(&m_mutex);
        if (m_list.size() >= m_maxCount)
            return false;
        m_list.append(element);
        m_condition.wakeAll();
        return true;
    }

    T TryPop()
    {
        QMutexLocker locker(&m_mutex);
        if (m_list.isEmpty())
            return T();
        return m_list.takeFirst();
    }

    T WaitPop(unsigned long ms)
    {
        QMutexLocker locker(&m_mutex);
        if (m_list.isEmpty()) {
            if (!m_condition.wait(&m_mutex, ms) || m_list.isEmpty())
                return T();
        }
        return m_list.takeFirst();
    }

    bool IsFull()
    {
        QMutexLocker locker(&m_mutex);
        return m_list.size() >= m_maxCount;
    }

private:
    QWaitCondition m_condition;
    QMutex m_mutex;
    QList<T> m_list;
    int m_maxCount;
};

#pragma once

#include <QObject>

#include "common_export.h"

class QTimer;

// Writes the local settings file once a burst of changes (a window being dragged to a new size)
// has settled, and at once on Flush() when a write is still due.
class COMMON_EXPORT SettingsSaveTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 500;

    explicit SettingsSaveTimer(QObject* parent = nullptr);
    ~SettingsSaveTimer() override;

    // (Re)starts the wait.
    void Start();
    bool IsPending() const;
    // Saves now when a write is due.
    void Flush();

private:
    void Save();

    QTimer* m_timer = nullptr;
};

#pragma once

#include <QWidget>

#include "KRWidgetController.h"

// The saved layouts page of the right panel. It stands here, as an empty page, until its area
// builds it.
class LayoutSnapshotWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit LayoutSnapshotWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void OpenSnapshots() { ++m_openCount; }
    int OpenCount() const { return m_openCount; }

signals:
    void closeSnapshot();

private:
    int m_openCount = 0;
};

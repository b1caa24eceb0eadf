#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include "KRWidgetController.h"

// Base of the classroom windows that stand here until their areas build them: an empty window
// with a title, and the list of the calls the classroom manager made on it.
class PendingWindowController : public KRWidgetController {
    Q_OBJECT
public:
    PendingWindowController(const QString& title, QWidget* parent, QObject* owner)
        : KRWidgetController(owner), m_title(title), m_parentWidget(parent) {}
    // The window goes with its controller, also when it has the opener's window as parent.
    ~PendingWindowController() override { delete m_window; }
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) {
            auto* window = new QWidget(m_parentWidget, m_parentWidget ? Qt::Dialog : Qt::Window);
            window->setWindowTitle(m_title);
            auto* layout = new QVBoxLayout(window);
            auto* label = new QLabel(m_title, window);
            label->setTextFormat(Qt::PlainText);
            layout->addWidget(label);
            m_window = window;
            SetWidget(window);
        }
        return KRWidgetController::Widget();
    }
    QStringList Calls() const { return m_calls; }

protected:
    void Record(const QString& call) { m_calls << call; }

private:
    QString m_title;
    QPointer<QWidget> m_parentWidget;
    QPointer<QWidget> m_window;
    QStringList m_calls;
};

#pragma once

// What the journey test does with its hands: finds the widgets a teacher sees by object name,
// clicks them with real mouse events, types with real key events, and acts on a modal window
// from inside its own event loop.
#include <QApplication>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

namespace ui {

// The first visible widget of type T named name (any name when empty) in any shown window.
template <typename T = QWidget>
T* Visible(const QString& name = QString()) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        auto* self = qobject_cast<T*>(top);
        if (self && (name.isEmpty() || top->objectName() == name)) return self;
        for (T* child : top->findChildren<T*>(name)) {
            if (child->isVisible()) return child;
        }
    }
    return nullptr;
}

// Every visible widget of type T named name in the shown windows.
template <typename T = QWidget>
QList<T*> AllVisible(const QString& name) {
    QList<T*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (T* child : top->findChildren<T*>(name))
            if (child->isVisible()) out << child;
    }
    return out;
}

// The first visible top-level window of type T (a dialog, a popup, a feature window).
template <typename T>
T* VisibleWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* t = qobject_cast<T*>(top);
        if (t && t->isVisible()) return t;
    }
    return nullptr;
}

// A left click in the middle of the widget (or at pos).
void Click(QWidget* widget, QPoint pos = QPoint());
// The click sent from the event loop's next turn: for a click that opens a modal window (the
// click returns only when that window closes).
void ClickLater(QWidget* widget, QPoint pos = QPoint());
// Types text into the widget, key by key.
void Type(QWidget* widget, const QString& text);

// True when the picture shows more than one flat colour (a decoder in error paints one colour).
bool HasContent(const QImage& image);

// Runs action once on the first visible top-level T (match: more conditions) from a timer, so
// that it also runs inside a modal window's own event loop.
template <typename T>
class WhenShown : public QObject {
public:
    WhenShown(std::function<void(T*)> action, std::function<bool(T*)> match = nullptr)
        : m_action(std::move(action)), m_match(std::move(match)) {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* t = qobject_cast<T*>(top);
                if (!t || !t->isVisible() || (m_match && !m_match(t))) continue;
                m_timer.stop();
                m_acted = true;
                m_action(t);
                return;
            }
        });
        m_timer.start();
    }
    bool Acted() const { return m_acted; }

private:
    std::function<void(T*)> m_action;
    std::function<bool(T*)> m_match;
    QTimer m_timer;
    bool m_acted = false;
};

}  // namespace ui

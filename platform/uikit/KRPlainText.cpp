/*
 * Installs an event filter on the application, as soon as that exists, which turns labels left at
 * Qt::AutoText to plain text when they are polished.
 */
#include "KRPlainText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

class PlainLabelRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* label = qobject_cast<QLabel*>(watched);
            if (label && label->textFormat() == Qt::AutoText) label->setTextFormat(Qt::PlainText);
        }
        // The event must go on, or the label would miss its polish.
        return false;
    }
};

// Becomes null when the application deletes the rule, so a later application gets its own.
QPointer<PlainLabelRule> g_rule;

void InstallRule() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_rule) return;
    g_rule = new PlainLabelRule(app);
    app->installEventFilter(g_rule);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallRule)

namespace KRPlainText {

bool IsInstalled() { return !g_rule.isNull(); }

// "A & B" becomes "A && B".
QString ForButton(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace KRPlainText

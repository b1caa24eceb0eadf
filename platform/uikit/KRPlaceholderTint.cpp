#include "KRPlaceholderTint.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "KRTheme.h"

namespace {
void Tint(QWidget* field) {
    const QColor colour = KRTheme::Color("text-placeholder");
    QPalette palette = field->palette();
    if (palette.color(QPalette::PlaceholderText) == colour) return;
    palette.setColor(QPalette::PlaceholderText, colour);
    field->setPalette(palette);
}
}  // namespace

void KRPlaceholderTint::Install() {
    static KRPlaceholderTint* tint = nullptr;
    if (tint || !qApp) return;
    tint = new KRPlaceholderTint(qApp);
    qApp->installEventFilter(tint);
}

bool KRPlaceholderTint::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) && watched->isWidgetType()) {
        if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) ||
            qobject_cast<QPlainTextEdit*>(watched))
            Tint(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

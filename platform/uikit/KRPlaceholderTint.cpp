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
    if (!colour.isValid()) return;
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
    // The style polishes a widget while it handles QEvent::Polish, after this filter has seen it:
    // a field is tinted when it shows and after each change of its style sheet.
    if ((event->type() == QEvent::Show || event->type() == QEvent::StyleChange) && watched->isWidgetType()) {
        if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) ||
            qobject_cast<QPlainTextEdit*>(watched))
            Tint(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

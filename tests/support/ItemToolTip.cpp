#include "ItemToolTip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

ShownToolTip ToolTipOver(QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return {};
    return ToolTipAt(view->viewport(), view->visualRect(index).center());
}

ShownToolTip ToolTipAt(QWidget* widget, const QPoint& at) {
    ShownToolTip tip;
    if (!widget) return tip;
    // A tip still fading out from an earlier ask would read as this one's.
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    // Qt's tip window is a label of its own name; it shows the text at the format it takes.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(top);
        if (!label || top->objectName() != QLatin1String("qtooltip_label") || !label->isVisible()) continue;
        tip.shown = true;
        tip.text = label->text();
        tip.format = label->textFormat();
    }
    QToolTip::hideText();
    return tip;
}

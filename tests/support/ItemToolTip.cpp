#include "ItemToolTip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

ShownToolTip ToolTipOver(QAbstractItemView* view, const QModelIndex& index) {
    ShownToolTip tip;
    if (!view || !index.isValid()) return tip;
    // A tip still fading out from an earlier row would read as this row's.
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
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

/*
 * Answers the tooltip events of an item view with a text supplied by the caller. A filter on the
 * view's viewport finds the item under the pointer, asks textOf for its text and shows or hides
 * the tip.
 */
#include "ItemToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace {
class ToolTipFilter : public QObject {
public:
    // The view is the parent, so the filter is deleted with it.
    ToolTipFilter(QAbstractItemView* view, std::function<QString(const QModelIndex&)> textOf)
        : QObject(view), m_view(view), m_textOf(std::move(textOf)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != m_view->viewport()) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        const QString text = index.isValid() ? m_textOf(index) : QString();
        // Handled even without a text, so the view shows no tip of its own.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The item's rectangle makes the tip go away once the pointer leaves the item.
        QToolTip::showText(help->globalPos(), text, m_view->viewport(), m_view->visualRect(index));
        return true;
    }

private:
    QAbstractItemView* m_view;
    std::function<QString(const QModelIndex&)> m_textOf;
};
}  // namespace

void ShowFullTextAsToolTip(QAbstractItemView* view, std::function<QString(const QModelIndex&)> textOf) {
    if (!view || !textOf) return;
    view->viewport()->installEventFilter(new ToolTipFilter(view, std::move(textOf)));
}

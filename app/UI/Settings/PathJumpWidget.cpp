/*
 * Keeps a row of folder buttons in step with the path its owner hands over. SetCurrentPath either
 * cuts the row back to a button that already has that path or appends a single new one. Button ids
 * run from 0 without gaps and match the order on screen, which Buttons, MarkCurrent and
 * TruncateFrom rely on. A click only emits the path.
 */
#include "PathJumpWidget.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "KRLocalization.h"

namespace {
constexpr int kRootTextId = 386;
const char kSeparator[] = ">";
}  // namespace

PathButton::PathButton(const QString& text, QWidget* parent) : QPushButton(parent) {
    const QString shown = QFontMetrics(font()).elidedText(text, Qt::ElideRight, kMaxTextWidth);
    setText(shown);
    // A folder name that does not fit is read in full from the tooltip.
    if (shown != text) setToolTip(text);
}

void PathButton::SetPath(const QString& path) {
    if (m_path == path) return;
    m_path = path;
    emit OnPathChanged();
}

// The inner layout holds nothing but buttons and separators, so TruncateFrom can work with its
// indexes; the stretch outside it keeps the row to the left.
PathJumpWidget::PathJumpWidget(QWidget* parent) : KRWidget(parent) {
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(20, 7, 20, 7);
    m_layout->setSpacing(0);
    m_inner = new QHBoxLayout;
    m_inner->setContentsMargins(0, 0, 0, 0);
    m_inner->setSpacing(5);
    m_layout->addLayout(m_inner);
    m_layout->addStretch();
}

// Created on first use; until then the other methods treat the null group as an empty bar.
QButtonGroup* PathJumpWidget::Group() {
    if (!m_group) {
        m_group = new QButtonGroup(this);
        m_group->setExclusive(true);
        connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
                &PathJumpWidget::onGroupBtnClicked);
    }
    return m_group;
}

QList<PathButton*> PathJumpWidget::Buttons() const {
    QList<PathButton*> buttons;
    if (!m_group) return buttons;
    for (int id = 0; id < m_group->buttons().size(); ++id)
        if (auto* b = qobject_cast<PathButton*>(m_group->button(id))) buttons.append(b);
    return buttons;
}

PathButton* PathJumpWidget::NewButton(const QString& text, const QString& path) {
    auto* button = new PathButton(text, this);
    button->setObjectName(QStringLiteral("path-button"));
    button->SetPath(path);
    return button;
}

void PathJumpWidget::SetCurrentPath(const QString& path) {
    const int n = m_group ? m_group->buttons().size() : 0;
    for (int id = 0; id < n; ++id) {
        auto* button = qobject_cast<PathButton*>(m_group->button(id));
        // The match is on the exact string: "/a" and "/a/" count as different folders.
        if (!button || button->GetPath() != path) continue;
        // Cuts only when something follows. With root > a > b, the path of a (id 1) removes from
        // id 2; the path of b (id 2) leaves the bar as it is.
        if (n - 1 >= id + 1) TruncateFrom(id + 1);
        return;
    }
    if (path == QLatin1String("/")) {
        PathButton* root = NewButton(kr::Text(kRootTextId), path);
        // Id 0 as the bar's first button; a root that comes after other folders keeps ids unique.
        Group()->addButton(root, n);
        if (n > 0) m_inner->addWidget(new QLabel(QString::fromLatin1(kSeparator), this));
        m_inner->addWidget(root);
        MarkCurrent();
        return;
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The label is the last part: "/docs/photos" gives "photos". Parents are not added, and a path
    // without parts gets an empty label.
    PathButton* button = NewButton(parts.value(parts.size() - 1), path);
    m_inner->addWidget(new QLabel(QString::fromLatin1(kSeparator), this));
    Group()->addButton(button, n);
    m_inner->addWidget(button);
    MarkCurrent();
}

void PathJumpWidget::MarkCurrent() {
    const QList<PathButton*> buttons = Buttons();
    for (PathButton* button : buttons) {
        const bool current = button == buttons.last();
        button->setProperty("current", current);
        button->setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // Qt does not re-evaluate style sheet rules when a dynamic property changes; unpolish and
        // polish make it do so.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void PathJumpWidget::TruncateFrom(int id) {
    if (!m_group) return;
    const int n = m_group->buttons().size();
    QAbstractButton* first = m_group->button(id);
    if (!first) return;
    // Items alternate, as in root 0, separator 1, a 2, separator 3, b 4. TruncateFrom(1) finds
    // index 2 and removes items 4 down to 1.
    const int b = m_inner->indexOf(first);
    // Leaving the group at once makes its size, and so the next free id, right before the widgets
    // are really deleted.
    for (int i = n - 1; i >= id; --i)
        if (QAbstractButton* button = m_group->button(i)) m_group->removeButton(button);
    // The separator before the button goes too (the root button has none).
    for (int i = m_inner->count() - 1; i >= qMax(0, b - 1); --i) {
        QLayoutItem* item = m_inner->takeAt(i);
        if (QWidget* w = item->widget()) {
            w->hide();
            // The cut may run inside the click of a button being removed, so deletion waits for
            // the event loop; hide() clears it from view meanwhile.
            w->deleteLater();
        }
        // takeAt hands over the layout item, whose deletion does not delete the widget.
        delete item;
    }
    MarkCurrent();
}

void PathJumpWidget::onGroupBtnClicked(QAbstractButton* pButton) {
    auto* button = qobject_cast<PathButton*>(pButton);
    if (button) emit pathChanged(button->GetPath());
}

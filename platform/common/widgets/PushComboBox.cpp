/*
 * A button that keeps a list of options and the index of the current one, and offers them in a
 * menu built anew on each click. Changes of the current option pass through setCurrentIndex, which
 * updates the caption and then signals; a pick in the menu arrives through choose, which also
 * emits activated.
 */
#include "PushComboBox.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include "KRPlainText.h"
#include "OwnResource.h"

namespace {
// The chevron of the theme's drop-downs, inside the right padding the "picker" role leaves for it.
const QString kChevron = QStringLiteral(":/arrow_down_grey.png");
constexpr int kChevronSide = 12;
constexpr int kChevronRightMargin = 9;
}  // namespace

PushComboBox::PushComboBox(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("push-combo"));
    setProperty("role", QStringLiteral("picker"));
    connect(this, &QPushButton::clicked, this, &PushComboBox::ShowPopup);
}

// Refilling with clear and addItems drops a selection to -1 and then selects 0, signalling both
// times.
void PushComboBox::clear() {
    m_items.clear();
    setCurrentIndex(-1);
}

void PushComboBox::addItems(const QStringList& items) {
    m_items += items;
    if (m_index < 0 && !m_items.isEmpty()) setCurrentIndex(0);
}

QString PushComboBox::currentText() const {
    return m_index >= 0 && m_index < m_items.size() ? m_items.at(m_index) : QString();
}

void PushComboBox::setCurrentIndex(int index) {
    if (index < -1 || index >= m_items.size()) index = -1;
    // An unchanged index also leaves a caption set through setText as it is.
    if (index == m_index) return;
    m_index = index;
    // The caption is set before the signal, so a slot may replace it with its own text.
    setText(KRPlainText::ForButton(currentText()));
    emit currentIndexChanged(m_index);
}

void PushComboBox::setCurrentText(const QString& text) {
    const int i = m_items.indexOf(text);
    if (i >= 0) setCurrentIndex(i);
}

void PushComboBox::choose(int index) {
    if (index < 0 || index >= m_items.size()) return;
    setCurrentIndex(index);
    // Sent even when the option was already current, and after the index is updated.
    emit activated(index);
}

void PushComboBox::ShowPopup() {
    if (m_items.isEmpty()) return;
    if (!m_menu) m_menu = new QMenu(this);
    m_menu->clear();
    for (int i = 0; i < m_items.size(); ++i) {
        QAction* action = m_menu->addAction(KRPlainText::ForButton(m_items.at(i)));
        action->setCheckable(true);
        action->setChecked(i == m_index);
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    // Returns at once; the pick comes later through the action's triggered signal.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void PushComboBox::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // At 200 x 32 the chevron's corner is at x = 200 - 9 - 12 = 179, y = (32 - 12) / 2 = 10.
    const QRect place(width() - kChevronRightMargin - kChevronSide, (height() - kChevronSide) / 2, kChevronSide,
                      kChevronSide);
    painter.drawPixmap(place, QPixmap(OwnResource(kChevron)));
}

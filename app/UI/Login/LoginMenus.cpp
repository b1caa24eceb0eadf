/*
 * Builds popup menus from a column of flat buttons and reports each click to a callback together
 * with the menu and the entry's index, so one receiver can serve several menus. The second class
 * adds icons that follow a selected state, kept as a property on the button itself. Entry numbers
 * outside the menu change no button, because Button() returns null for them.
 */
#include "LoginMenus.h"

#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRContainer.h"

ButtonMenuPopupWidget::ButtonMenuPopupWidget(int count, ButtonMenuWidgetCallback* callback, QWidget* parent)
    : PopupWidget(parent), m_callback(callback) {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("button-menu"));
    m_layout = new QVBoxLayout(page);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(page);
        button->setObjectName(QStringLiteral("menu-entry-btn"));
        button->setFlat(true);
        button->setMinimumHeight(32);
        button->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, so each button keeps its own number; a reference would
        // dangle once the loop has ended.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (m_callback) m_callback->OnButtonMenuClicked(this, i);
        });
        m_layout->addWidget(button);
        m_buttons << button;
    }
    GetContainer()->AddWidget(page);
    GetContainer()->ShowWidget(page);
}

void ButtonMenuPopupWidget::SetButtonText(int entry, const QString& text) {
    if (QPushButton* b = Button(entry)) b->setText(text);
}

void ButtonMenuPopupWidget::SetButtonVisible(int entry, bool visible) {
    if (QPushButton* b = Button(entry)) b->setVisible(visible);
    adjustSize();
}

void ButtonMenuPopupWidget::SetButtonStatus(bool enabled, bool checked, int entry) {
    if (QPushButton* b = Button(entry)) {
        b->setEnabled(enabled);
        // Only a checkable button can be checked, so this must come before setChecked. An
        // unchecked entry is made uncheckable, so clicking it does not toggle it.
        b->setCheckable(checked);
        b->setChecked(checked);
    }
}

CustomMenuPopupWidget::CustomMenuPopupWidget(int count, ButtonMenuWidgetCallback* callback, QWidget* parent)
    : ButtonMenuPopupWidget(count, callback, parent) {
    for (int i = 0; i < count; ++i) m_pictures << Pictures();
}

void CustomMenuPopupWidget::SetButtonPictures(int entry, const QString& normal, const QString& selected) {
    if (entry < 0 || entry >= m_pictures.size()) return;
    m_pictures[entry] = {normal, selected};
    // Applies the new pictures at once and keeps the current state.
    SetSelected(entry, IsSelected(entry));
}

void CustomMenuPopupWidget::SetSelected(int entry, bool selected) {
    QPushButton* b = Button(entry);
    if (!b) return;
    b->setProperty("selected", selected);
    const Pictures& p = m_pictures.value(entry);
    const QString picture = selected ? p.selected : p.normal;
    b->setIcon(picture.isEmpty() ? QIcon() : QIcon(picture));
}

bool CustomMenuPopupWidget::IsSelected(int entry) const {
    QPushButton* b = Button(entry);
    return b && b->property("selected").toBool();
}

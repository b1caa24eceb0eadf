/*
 * Fills a popup with a column of flat buttons and hands each click to a callback together with the
 * button's index. The buttons are created once, in the constructor; later calls reach them by that
 * index, and an index outside the list finds no button to change.
 */
#include "ButtonMenuPopupWidget.h"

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
        // Checkable has to be set first, because Qt ignores setChecked(true) on a button that is
        // not checkable. An unchecked entry stays uncheckable, so a click does not leave a mark on
        // it.
        b->setCheckable(checked);
        b->setChecked(checked);
    }
}

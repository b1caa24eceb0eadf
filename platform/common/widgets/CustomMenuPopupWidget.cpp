/*
 * Gives each entry of a button menu two pictures and shows the one that fits its selected state.
 * The state lives in the button's "selected" property, and the icon is chosen again whenever the
 * pictures or the state change.
 */
#include "CustomMenuPopupWidget.h"

#include "OwnResource.h"

#include <QIcon>
#include <QPushButton>

CustomMenuPopupWidget::CustomMenuPopupWidget(int count, ButtonMenuWidgetCallback* callback, QWidget* parent)
    : ButtonMenuPopupWidget(count, callback, parent) {
    for (int i = 0; i < count; ++i) m_pictures << Pictures();
}

void CustomMenuPopupWidget::SetButtonPictures(int entry, const QString& normal, const QString& selected) {
    if (entry < 0 || entry >= m_pictures.size()) return;
    m_pictures[entry] = {normal, selected};
    // Applies the current state again so that the new pictures show at once.
    SetSelected(entry, IsSelected(entry));
}

void CustomMenuPopupWidget::SetSelected(int entry, bool selected) {
    QPushButton* b = Button(entry);
    if (!b) return;
    b->setProperty("selected", selected);
    const Pictures& p = m_pictures.value(entry);
    const QString picture = selected ? p.selected : p.normal;
    b->setIcon(picture.isEmpty() ? QIcon() : QIcon(OwnResource(picture)));
}

bool CustomMenuPopupWidget::IsSelected(int entry) const {
    QPushButton* b = Button(entry);
    return b && b->property("selected").toBool();
}

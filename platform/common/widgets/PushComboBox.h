#pragma once

#include <QPushButton>
#include <QStringList>

#include "common_export.h"

class QMenu;

// A push button that works as a combo box: a click lists the options in a popup, choosing one makes
// it current. The button's caption may differ from the current option (setText). It is drawn as a
// value picker (the "picker" role of the theme, a frame with a chevron), not as an action.
class COMMON_EXPORT PushComboBox : public QPushButton {
    Q_OBJECT
public:
    explicit PushComboBox(QWidget* parent = nullptr);

    void clear();
    void addItems(const QStringList& items);
    QStringList items() const { return m_items; }
    int count() const { return m_items.size(); }
    int currentIndex() const { return m_index; }
    // The option at the current index (empty when none).
    QString currentText() const;
    void setCurrentIndex(int index);
    // Selects the first option equal to text, when there is one.
    void setCurrentText(const QString& text);

    // What the user does in the popup: makes the option current and reports it as activated.
    void choose(int index);
    QMenu* popup() const { return m_menu; }

signals:
    void currentIndexChanged(int index);
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPopup();

    QStringList m_items;
    int m_index = -1;
    QMenu* m_menu = nullptr;
};

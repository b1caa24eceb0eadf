#pragma once

#include <QList>
#include <QString>

#include "PopupWidget.h"

class QPushButton;
class QVBoxLayout;

// Receiver of a menu entry click: the menu that sent it and the entry's index.
class ButtonMenuWidgetCallback {
public:
    virtual ~ButtonMenuWidgetCallback() = default;
    virtual void OnButtonMenuClicked(QWidget* menu, int entry) = 0;
};

// A popup menu of plain buttons, one per entry.
class ButtonMenuPopupWidget : public PopupWidget {
    Q_OBJECT
public:
    ButtonMenuPopupWidget(int count, ButtonMenuWidgetCallback* callback, QWidget* parent = nullptr);

    void SetButtonText(int entry, const QString& text);
    void SetButtonVisible(int entry, bool visible);
    // Enables (or disables) one entry and marks it checked or not.
    void SetButtonStatus(bool enabled, bool checked, int entry);
    QPushButton* Button(int entry) const { return m_buttons.value(entry); }
    int Count() const { return m_buttons.size(); }

protected:
    QList<QPushButton*> m_buttons;
    ButtonMenuWidgetCallback* m_callback = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

// A popup menu whose entries may carry a picture for the unselected and the selected state.
class CustomMenuPopupWidget : public ButtonMenuPopupWidget {
    Q_OBJECT
public:
    CustomMenuPopupWidget(int count, ButtonMenuWidgetCallback* callback, QWidget* parent = nullptr);

    void SetButtonPictures(int entry, const QString& normal, const QString& selected);
    void SetSelected(int entry, bool selected);
    bool IsSelected(int entry) const;

private:
    struct Pictures {
        QString normal;
        QString selected;
    };
    QList<Pictures> m_pictures;
};

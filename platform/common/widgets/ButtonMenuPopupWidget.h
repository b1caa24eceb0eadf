#pragma once

#include <QList>
#include <QString>

#include "ButtonMenuWidgetCallback.h"
#include "PopupWidget.h"
#include "common_export.h"

class QPushButton;
class QVBoxLayout;

// A popup menu of plain buttons, one per entry.
class COMMON_EXPORT ButtonMenuPopupWidget : public PopupWidget {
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

#pragma once

#include <QPointer>

#include "BaseWidget.h"
#include "SettingsMenuCallback.h"

class KRContainer;
class QButtonGroup;
class QPushButton;
class QVBoxLayout;
class SettingsSaveTimer;

// The settings window: a column of menu buttons in groups on the left, the chosen page on the
// right. The pages belong to their controllers; the window only shows them.
class SettingsMenu : public BaseWidget {
    Q_OBJECT
public:
    explicit SettingsMenu(QWidget* parent = nullptr);
    ~SettingsMenu() override;

    // Builds the menu from the callback's entries, or clears it for null.
    void SetMenuCallback(SettingsMenuCallback* callback);

    QSize sizeHint() const override;

    // The button of the entry at this position, or null.
    QPushButton* Button(int position) const;
    QList<QPushButton*> Buttons() const;
    // The position of the checked entry, -1 when none.
    int CheckedPosition() const;
    QWidget* ShownPage() const { return m_shownPage; }
    KRContainer* Pages() const { return m_pages; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnButtonToggled(int id, bool checked);
    void ShowPage(QWidget* page);
    void TakeShownPage();

    QButtonGroup* m_buttons = nullptr;
    QVBoxLayout* m_menu = nullptr;
    KRContainer* m_pages = nullptr;
    SettingsMenuCallback* m_callback = nullptr;
    QPointer<QWidget> m_shownPage;
    QList<QWidget*> m_menuWidgets;  // buttons and group spaces, in column order
    SettingsSaveTimer* m_sizeSaver = nullptr;  // the size is written once a drag has settled
};

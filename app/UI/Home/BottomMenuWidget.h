#pragma once

#include "KRWidget.h"

class QButtonGroup;
class QPushButton;
class QStackedLayout;

// The menu bar under the live picture: the main page and the layout-edit page. Toggle buttons
// show the box's state, not the click: a click reports the state before it and leaves the check.
class BottomMenuWidget : public KRWidget {
    Q_OBJECT
public:
    enum Page { MainPage = 0, EditPage = 1 };

    explicit BottomMenuWidget(QWidget* parent = nullptr);
    ~BottomMenuWidget() override;

    QButtonGroup* ButtonGroup() const { return m_group; }
    QPushButton* MenuButton(int id) const;
    QStackedLayout* Pages() const { return m_pages; }
    void ShowPage(int page);

signals:
    void bottomMenuClicked(int id, bool checked);

private:
    QPushButton* AddButton(QWidget* page, int id, const char* name, int textId, bool checkable, int width);
    void OnButtonClicked(int id);

    QButtonGroup* m_group = nullptr;
    QStackedLayout* m_pages = nullptr;
};

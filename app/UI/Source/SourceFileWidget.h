#pragma once

#include <QList>
#include <QPointer>

#include "KRWidget.h"

class KRContainer;
class QButtonGroup;
class QGridLayout;
class QLabel;
class SourceDiskButton;
class SourceFileWidgetCallback;

// The file page of the source panel: a menu of file sources in two titled grids (two per row),
// or the page of the source chosen in it.
class SourceFileWidget : public KRWidget {
    Q_OBJECT
public:
    enum Item { ItemUDisk = 0, ItemCloudDisk = 1, ItemHardDisk = 2, ItemCastFiles = 3, ItemLocal = 4,
                ItemMakerCloud = 5, ItemPhotos = 6 };
    static constexpr int kItemWidth = 80;
    static constexpr int kItemHeight = 86;
    static constexpr int kButtonSize = 60;
    static constexpr int kTitleGap = 4;  // between a tile and its label; ours

    explicit SourceFileWidget(QWidget* parent = nullptr);
    // The page on show belongs to its controller: it is handed back, not deleted.
    ~SourceFileWidget() override;

    void SetCallback(SourceFileWidgetCallback* callback) { m_callback = callback; }
    // Lays the menu out and shows it; with applyDisks the disk buttons follow DataCenter's disks.
    void ShowMenu(bool applyDisks);
    KRContainer* Container() const { return m_container; }
    QWidget* MenuPage() const { return m_menuPage; }
    QWidget* CurrentPage() const { return m_page; }
    bool IsMenuShown() const;
    // The item widget of an item id (null before the menu was first laid out).
    QWidget* ItemWidget(int itemId) const;
    SourceDiskButton* ItemButton(int itemId) const;
    QGridLayout* Grid(int group) const { return group == 0 ? m_gridA : m_gridB; }

public slots:
    void OnShowDiskMenu();
    void OnShowFileList(int index);

signals:
    void uDiskRemove();

private:
    QWidget* CreateItem(int itemId, int group, const char* name, int textId, bool canUnmount);

    SourceFileWidgetCallback* m_callback = nullptr;
    KRContainer* m_container = nullptr;
    QWidget* m_menuPage = nullptr;
    QGridLayout* m_gridA = nullptr;
    QGridLayout* m_gridB = nullptr;
    QButtonGroup* m_buttons = nullptr;
    QList<QWidget*> m_items;
    QPointer<QWidget> m_page;
};

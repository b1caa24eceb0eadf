#pragma once

#include <QModelIndex>

#include "CloudMenuItemType.h"
#include "ModalBaseWidget.h"

class CloudSpaceMenuDelegate;
class CloudSpaceMenuModel;
class CloudSpaceUsageWidget;
class KRContainer;
class QListView;

// The cloud space window: on the left the cloud picture, the menu of categories and the used
// space (under a mask while a page is in edit mode), on the right the chosen page.
class CloudSpaceMainWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    static constexpr int kLeftWidth = 160;
    static constexpr int kIconHeight = 60;
    static constexpr int kUsageHeight = 100;

    explicit CloudSpaceMainWidget(QWidget* parent = nullptr);

    void SelectMenu(CloudMenuItemType type);
    void SetMenuBadge(CloudMenuItemType type, int count);
    void SetMenuMaskVisible(bool visible);
    bool IsMenuMaskVisible() const;
    KRContainer* RightContainer() const { return m_right; }
    CloudSpaceUsageWidget* UsageWidget();
    QListView* MenuList() const { return m_menu; }
    CloudSpaceMenuModel* MenuModel() const { return m_model; }
    QWidget* MenuMask() const { return m_mask; }

public slots:
    void OnItemClicked(const QModelIndex& index);

signals:
    void clicked(CloudMenuItemType type, QString title);

private:
    QWidget* m_left = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_mask = nullptr;
    QListView* m_menu = nullptr;
    CloudSpaceMenuModel* m_model = nullptr;
    CloudSpaceMenuDelegate* m_delegate = nullptr;
    CloudSpaceUsageWidget* m_usage = nullptr;
    KRContainer* m_right = nullptr;
};

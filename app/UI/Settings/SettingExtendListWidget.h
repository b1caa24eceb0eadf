#pragma once

#include <QList>

#include "ExtendDisplayInfo.h"
#include "KRWidget.h"

class QListView;
class SettingExtendListModel;
class SettingExtendListItemDelegate;

// The stored receivers as a wrapping grid of tiles; a click on a tile's action button asks for
// the receiver's menu.
class SettingExtendListWidget : public KRWidget {
    Q_OBJECT
public:
    explicit SettingExtendListWidget(QWidget* parent = nullptr);

    void SetList(const QList<ExtendDisplayInfo>& list);
    QList<ExtendDisplayInfo> List() const { return m_list; }

    QListView* ListView() const { return m_view; }
    SettingExtendListModel* Model() const { return m_model; }
    SettingExtendListItemDelegate* Delegate() const { return m_delegate; }

signals:
    void menuClicked(ExtendDisplayInfo extend, int row);

private:
    void OnButtonClicked(const QModelIndex& index);

    QList<ExtendDisplayInfo> m_list;
    QListView* m_view = nullptr;
    SettingExtendListModel* m_model = nullptr;
    SettingExtendListItemDelegate* m_delegate = nullptr;
};

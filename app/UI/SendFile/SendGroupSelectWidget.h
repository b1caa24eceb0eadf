#pragma once

#include <QList>
#include <QModelIndex>

#include "KRMessageBox.h"
#include "SurfaceItem.h"

class QCheckBox;
class QLabel;
class QListView;
class SendGroupSelectDelegate;

// The group chooser: a grid of groups and an all-select box; OK reports the selected groups.
class SendGroupSelectWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit SendGroupSelectWidget(QWidget* parent);
    bool acceptIntercept() override;

    QListView* ListView() const { return m_list; }
    QCheckBox* AllSelect() const { return m_allSelect; }
    // Selects the selectable rows, or none, as a click on the all-select box does.
    void OnAllSelectClicked();

signals:
    void select(QList<SurfaceItem> list);

public slots:
    void OnItemClicked(QModelIndex index);

private:
    void UpdateAllSelect(int selected);

    QWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_title = nullptr;
    QCheckBox* m_allSelect = nullptr;
    SendGroupSelectDelegate* m_delegate = nullptr;
};

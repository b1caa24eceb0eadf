#pragma once

#include <QModelIndex>

#include "KRWidget.h"

class KRContainer;
class ListEmptyWidget;
class PosListItemDelegate;
class PosListWidgetCallback;
class QListView;
class QVBoxLayout;

// The grid of a camera's preset positions, each with its picture; a click picks a position.
// An empty grid shows the empty page instead.
class PosListWidget : public KRWidget {
    Q_OBJECT
public:
    explicit PosListWidget(QWidget* parent = nullptr);
    ~PosListWidget() override;

    void SetCallback(PosListWidgetCallback* callback);
    virtual void ShowEmpty(bool empty);

    QListView* ListView();
    ListEmptyWidget* EmptyWidget();
    KRContainer* Container();
    PosListItemDelegate* Delegate();

public slots:
    void OnListViewItemClicked(QModelIndex index);

protected:
    QVBoxLayout* MainLayout();
    // The list-only grid is centred in its window (the default); a grid beside the picture starts
    // at its buttons' edge instead.
    void SetGridCentred(bool centred);

    PosListWidgetCallback* m_callback = nullptr;

private:
    QVBoxLayout* m_layout = nullptr;
    KRContainer* m_container = nullptr;
    ListEmptyWidget* m_empty = nullptr;
    QListView* m_list = nullptr;
    PosListItemDelegate* m_delegate = nullptr;
};

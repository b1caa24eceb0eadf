#pragma once

#include <QModelIndex>

#include "CommonApi.h"
#include "KRMessageBox.h"

class QAbstractItemModel;
class QListView;

// The apps installed on the box, one cell each: a click starts one; the accept button clears the
// apps left in the background and keeps the list open.
class AppListWidget : public KRMessageBox {
    Q_OBJECT
public:
    // Roles of a list item besides the name (0) and the icon (1).
    static constexpr int kAppInfoRole = Qt::UserRole + 1;

    explicit AppListWidget(QAbstractItemModel* model, QWidget* parent = nullptr);

    bool acceptIntercept() override;
    QListView* ListView() const { return m_list; }
    AppInfo SelectedApp() const { return m_selected; }

signals:
    void selectApp(AppInfo info);
    void clearBackground();

public slots:
    void OnListViewClicked(QModelIndex index);

private:
    QListView* m_list = nullptr;
    AppInfo m_selected;
    bool m_choosing = false;  // the accept that follows a click on an app ends the list
};

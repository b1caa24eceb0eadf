/*
 * Declares the list part of the start window, which reports a clicked card or its menu button as a
 * Device.
 */
#pragma once

#include "api_login.h"
#include "KRWidget.h"

class QAbstractItemModel;
class QLabel;
class QListView;
class DeviceItemDelegate;

// The box cards under their title.
class DeviceListWidget : public KRWidget {
    Q_OBJECT
public:
    explicit DeviceListWidget(QWidget* parent = nullptr);

    void SetModel(QAbstractItemModel* model);
    QListView* ListView() const { return m_listView; }
    DeviceItemDelegate* Delegate() const { return m_delegate; }

signals:
    void menuClicked(Device device);
    void deviceClicked(Device device);

private:
    void OnMenuClicked(const QModelIndex& index);
    void OnClicked(const QModelIndex& index);

    QLabel* m_title = nullptr;
    QListView* m_listView = nullptr;
    DeviceItemDelegate* m_delegate = nullptr;
    // Set by a menu-button click and cleared by the next row click, which it suppresses.
    bool m_menuClicked = false;
};

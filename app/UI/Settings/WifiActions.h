#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include "Wifi.h"
#include "AddWifiWidget.h"
#include "IpAddressSetWidget.h"
#include "KRMessageBox.h"

class BaseSettingsWidget;
class WifiListWidget;

// What both Wi-Fi pages do with the rows of their Wi-Fi list: connect (asking for the password
// and address of a secured network), the action box of a saved network, a connected network's
// address dialog, adding a network by name with its connecting box and time-out, and the Wi-Fi
// change results. Belongs to its page; its dialogs go with it.
class WifiActions : public QObject {
    Q_OBJECT
public:
    // Results of the action box's buttons.
    static constexpr int kForgetResult = 16;
    static constexpr int kConnectResult = 17;

    explicit WifiActions(BaseSettingsWidget* page);
    ~WifiActions() override;

    // Connects the list's rows (queued) to the actions.
    void Attach(WifiListWidget* list);
    // Settles the pending connection from the rows of a new list: status 1 ends it quietly,
    // status 6 with a warning.
    void CheckPending(const QList<Wifi>& list);
    // Change results of the Wi-Fi keys; true when the key is one of them.
    bool OnChangeSucceed(int key, const QVariant& value, WifiListWidget* list);
    bool OnChangeFailed(int key, const QVariant& value);
    // A refused or failed switch: the switch row back to the stored state, with the box's word.
    void OnSwitchFailed(const QVariant& message);

    KRMessageBox* MessageBox() const { return m_messageBox; }
    AddWifiWidget* AddDialog() const { return m_addDialog; }
    IpAddressSetWidget* AddressDialog() const { return m_addressDialog; }
    Wifi Pending() const { return m_pending; }

    void OnToggled(const Wifi& wifi);
    void ConnectWifi(const Wifi& wifi);
    void OnShowInfo(const Wifi& wifi);
    void OnAddOther();

private:
    void Add();
    void OnTimeout();
    void DeleteMessageBox();
    void ClearPending();
    IpAddressSetWidget* OpenAddressDialog(int mode, const Wifi& wifi);
    static IpConfig ChosenConfig(IpAddressSetWidget* dialog);
    // Forgets the dialog held in member and deletes it later.
    template <typename T>
    static void Drop(QPointer<T>& member, T* dialog) {
        if (member == dialog) member = nullptr;
        dialog->deleteLater();
    }
    // The same once the dialog's signal has arrived (queued).
    template <typename T, typename Signal>
    void DropOn(QPointer<T>& member, T* dialog, Signal signal) {
        connect(dialog, signal, this, [&member, dialog] { Drop(member, dialog); }, Qt::QueuedConnection);
    }

    BaseSettingsWidget* m_page = nullptr;
    QPointer<KRMessageBox> m_messageBox;
    QPointer<AddWifiWidget> m_addDialog;
    QPointer<IpAddressSetWidget> m_addressDialog;
    Wifi m_pending;
    QTimer m_timeout;
};

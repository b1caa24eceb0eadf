/*
 * Serves a settings page with values cached from the box and turns the page's edits into API
 * requests. GetData reads the cache and ChangeData starts a request. A requested value enters the
 * cache when OnCallApiDidSuccess sees the box accept it, and the page is then notified. Each
 * request type has one lazily made manager, whose pointer tells the callbacks which request was
 * answered. A rename takes several steps: read the access point settings, perhaps ask the user,
 * send the name, perhaps log out. The list of saved layouts is pushed separately to a subscription
 * made in OnPageShown.
 */
#include "PersonalSettingsWidgetController.h"

#include <QDebug>

#include "AppManager.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "LayoutShotSelectWidget.h"
#include "OVManager.h"
#include "PersonalSettingsWidget.h"
#include "WallpaperWidgetController.h"

namespace {
// The box drops the connection after this change: the program leaves it as on stand-by, the
// lesson kept (only the teacher's own Log out ends it).
constexpr bool kKeepLesson = true;
using W = PersonalSettingsWidget;

using kr::Text;
DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

// A change request is done when the box answers 1.
constexpr int kDone = 1;
// The snapshot operation that makes the box push its list.
constexpr int kOperationOpen = 4;
// The access point's name mode in which it carries the box's name.
constexpr int kNameModeWithName = 0;

// Creates the manager on first use and writes it back through the reference, so later calls reuse
// the same object and the callback is set once. The callbacks compare manager pointers with these
// members, so a manager made without being stored in its member would have its answers ignored.
template <typename T>
T* Made(T*& member, ApiManagerCallback* callback) {
    if (!member) {
        member = new T;
        member->SetCallback(callback);
    }
    return member;
}

// What a refusal or failure shows: the box's reason, else its message, else our own text.
QString Reason(const ApiResponse* response) {
    // Both callbacks pass their response straight in, so it must not be null.
    QString reason = response->GetReason();
    if (reason.isEmpty()) reason = response->GetMessage();
    return reason.isEmpty() ? Text(474) : reason;
}

// Builds a chooser entry for a built-in layout. Its id is negative, which keeps it apart from
// saved snapshots, since GetData looks only at ids from 0 up.
LayoutSnapshotItem FixedEntry(int id, int text) {
    LayoutSnapshotItem item;
    item.SetSnapshotId(id);
    item.SetSnapshotName(Text(text));
    return item;
}
}  // namespace

PersonalSettingsWidgetController::PersonalSettingsWidgetController() {
    // The position is the layout number minus one: layout 1 is at index 0. The third name can be
    // displayed but has no entry in the chooser.
    m_layoutNames = QStringList{Text(156), Text(157), Text(158)};
    m_fontSizeNames = QStringList{Text(164), Text(165), Text(166)};
    // The chooser can offer the two fixed layouts even before the box has pushed its list.
    m_snapshots = {FixedEntry(kFirstLayoutId, 156), FixedEntry(kSecondLayoutId, 157)};
}

// The managers are owned here through raw pointers, and deleting one that was not created does
// nothing. The last three are QPointers: the chooser and the warning are children of the page and
// may already be gone with it, in which case the pointer reads null.
PersonalSettingsWidgetController::~PersonalSettingsWidgetController() {
    delete m_infoManager;
    delete m_nameManager;
    delete m_layoutManager;
    delete m_networkManager;
    delete m_labelManager;
    delete m_ipManager;
    delete m_helpManager;
    delete m_qrManager;
    delete m_operateManager;
    delete m_notifyManager;
    delete m_warning.data();
    delete m_chooser.data();
    delete m_wallpaper.data();
}

// Builds the page on the first call and returns the same one afterwards, so the signal is
// connected once.
QWidget* PersonalSettingsWidgetController::Widget() {
    if (!Page()) {
        auto* page = new PersonalSettingsWidget(this);
        connect(page, &PersonalSettingsWidget::showLayoutSelectView, this,
                &PersonalSettingsWidgetController::OnShowLayoutSelectView);
        SetPage(page);
    }
    return Page();
}

QVariant PersonalSettingsWidgetController::GetData(int key) {
    switch (key) {
        case W::kNameKey: return m_name;
        case W::kWallpaperKey: return m_wallpaperId;
        case W::kWallpaperListKey: return m_wallpapers;
        case W::kHomeLayoutKey: {
            // Layout numbers start at 1, so 2 reads index 1. The initial 0 reads index -1, for
            // which value() gives an empty string instead of failing.
            if (!m_homeLayoutIsSnapshot) return m_layoutNames.value(m_homeLayout - 1);
            // The test for 0 and above skips the two fixed entries, whose ids are -2 and -1. A
            // snapshot id that is not in the list, for instance before the first push, gives an
            // empty name.
            for (const LayoutSnapshotItem& item : m_snapshots)
                if (item.GetSnapshotId() >= 0 && item.GetSnapshotId() == m_homeLayout) return item.GetSnapshotName();
            return QString();
        }
        case W::kDeviceNamesKey: return m_deviceNames;
        case W::kFileNamesKey: return m_fileNames;
        case W::kPenNamesKey: return m_penNames;
        case W::kShowIpKey: return m_showIp;
        case W::kHelpControlKey: return m_helpControl;
        case W::kQRCodeKey: return m_qrCode;
        case W::kFontSizeKey: {
            // Never chosen: the program draws its names at the large size.
            const int size = AppManager::DefaultManager()->GetUIFontSizeType();
            // Sizes count from 1. A stored 0 gives 3, the number of names and so the last of them.
            return size >= 1 ? size : m_fontSizeNames.size();
        }
        case W::kFontSizeNamesKey: return m_fontSizeNames;
        default: return QVariant();
    }
}

// True means the change was started, not that it took effect: for requests to the box the outcome
// comes later through the callbacks. False means nothing was started, as for an empty or unchanged
// name, a font size below 1 or an unknown key.
bool PersonalSettingsWidgetController::ChangeData(int key, QVariant value) {
    switch (key) {
        case W::kNameKey: {
            const QString name = value.toString();
            if (name.isEmpty() || name == m_name) return false;
            // The name is kept aside because the access point settings are requested first.
            // SendName picks it up when that answer, and the user's consent where needed, is in.
            m_waitingName = name;
            GetNetworkManager* m = Made(m_networkManager, this);
            m->SetAPConfigFlag(1);
            m->OnAPConfigFlagChanged();
            m->LoadData();
            return true;
        }
        case W::kWallpaperKey: {
            if (!m_wallpaper) {
                m_wallpaper = new WallpaperWidgetController(m_wallpapers, m_wallpaperId);
                WallpaperWidgetController* wallpaper = m_wallpaper;
                connect(
                    wallpaper, &KRWidgetController::widgetClosed, this,
                    [this, wallpaper] {
                        // The pointer is cleared before the deferred delete runs, so the next
                        // request for the wallpaper builds a new controller instead of showing the
                        // one that is closing.
                        if (m_wallpaper == wallpaper) m_wallpaper = nullptr;
                        wallpaper->deleteLater();
                    },
                    Qt::QueuedConnection);
            }
            m_wallpaper->Show();
            return true;
        }
        case W::kHomeLayoutKey: {
            const int id = value.toInt();
            ChangeHomeDefaultLayoutManager* m = Made(m_layoutManager, this);
            // The value is a chooser id. The fixed ids become layout types, -2 to 1 and -1 to 2,
            // with the snapshot flag off. Another id, say 7, is sent unchanged as type 7 with the
            // flag on, and the flag is what separates snapshot 2 from layout 2. CurrentLayoutId
            // does the reverse.
            const bool snapshot = id != kFirstLayoutId && id != kSecondLayoutId;
            m->SetIsLayoutSnapshotId(snapshot);
            m->OnIsLayoutSnapshotIdChanged();
            m->SetType(id == kFirstLayoutId ? 1 : id == kSecondLayoutId ? 2 : id);
            m->OnTypeChanged();
            m->LoadData();
            return true;
        }
        case W::kDeviceNamesKey:
        case W::kFileNamesKey:
        case W::kPenNamesKey: {
            SettingShowNameModel label;
            label.SetShowSourceNameLabel(value.toBool());
            // The three label keys must be consecutive and in the order of the label types:
            // kDeviceNamesKey gives type 1, the next key type 2. SwitchKey undoes this sum when
            // the answer arrives.
            label.SetShowSourceNameLabelType(key - W::kDeviceNamesKey + 1);
            ChangeShowNameLabelManager* m = Made(m_labelManager, this);
            m->SetShowNameLabel(label);
            m->OnShowNameLabelChanged();
            m->LoadData();
            return true;
        }
        case W::kShowIpKey: {
            ChangeShowIpManager* m = Made(m_ipManager, this);
            m->SetShowIp(value.toBool());
            m->OnShowIpChanged();
            m->LoadData();
            return true;
        }
        case W::kHelpControlKey: {
            HelpControlSetManager* m = Made(m_helpManager, this);
            m->SetHelpControlStatus(value.toBool());
            m->OnHelpControlStatusChanged();
            m->LoadData();
            return true;
        }
        case W::kQRCodeKey: {
            ShowQRCodeSetManager* m = Made(m_qrManager, this);
            m->SetShowQRCode(value.toBool());
            m->OnShowQRCodeChanged();
            m->LoadData();
            return true;
        }
        case W::kFontSizeKey: {
            const int size = value.toInt();
            if (size < 1) return false;
            // No request is loaded for the font size, so no callback reports on it later.
            AppManager::DefaultManager()->SaveFontSizeType(size);
            return true;
        }
        default: return false;
    }
}

// Refreshes the page's data each time it is shown. The flags naming the wanted fields are set
// once, when the manager is made, and LoadData is repeated on every call.
void PersonalSettingsWidgetController::OnPageShown() {
    if (!m_infoManager) {
        m_infoManager = Made(m_infoManager, this);
        m_infoManager->SetNameFlag(1);
        m_infoManager->OnNameFlagChanged();
        m_infoManager->SetLanguangeFlag(1);
        m_infoManager->OnLanguangeFlagChanged();
        m_infoManager->SetWallpaperFlag(1);
        m_infoManager->OnWallpaperFlagChanged();
        m_infoManager->SetLanguangeListFlag(1);
        m_infoManager->OnLanguangeListFlagChanged();
        m_infoManager->SetWallpaperListFlag(1);
        m_infoManager->OnWallpaperListFlagChanged();
        m_infoManager->SetShowIpOnStatusBarFlag(1);
        m_infoManager->OnShowIpOnStatusBarFlagChanged();
        m_infoManager->SetShowSourceNameLabelFlag(1);
        m_infoManager->OnShowSourceNameLabelFlagChanged();
        m_infoManager->SetHelpControlStatusFlag(1);
        m_infoManager->OnHelpControlStatusFlagChanged();
        m_infoManager->SetShowQRCodeFlag(1);
        m_infoManager->OnShowQRCodeFlagChanged();
        m_infoManager->SetHomeDefaultLayoutFlag(1);
        m_infoManager->OnHomeDefaultLayoutFlagChanged();
    }
    m_infoManager->LoadData();

    // The saved layouts: a page shown again subscribes afresh.
    if (m_operateManager && m_notifyManager) {
        m_notifyManager->Cancel();
        delete m_notifyManager;
        m_notifyManager = nullptr;
    }
    // The subscription is loaded before the operation below that makes the box push its list, so
    // that a listener is in place when the push comes.
    if (!m_notifyManager) Made(m_notifyManager, this)->LoadData();
    LayoutSnapshotOperateManager* operate = Made(m_operateManager, this);
    operate->SetOperaType(kOperationOpen);
    operate->OnOperaTypeChanged();
    operate->LoadData();
}

// Stores one label switch and passes it on to the data center, both for the values first loaded
// and for a change the box has accepted. An unknown type is ignored.
void PersonalSettingsWidgetController::TakeLabel(int type, bool on) {
    switch (type) {
        case SettingShowNameModel::kDeviceNames:
            m_deviceNames = on;
            // Device and file names are updated by one call, so the current value of the other is
            // read back and passed along. With file names off, turning device names on passes
            // false and true.
            Center()->UpdateShowSourceName(Center()->IsShowFileName(), on);
            break;
        case SettingShowNameModel::kFileNames:
            m_fileNames = on;
            Center()->UpdateShowSourceName(on, Center()->IsShowDeviceName());
            break;
        case SettingShowNameModel::kPenNames: {
            m_penNames = on;
            // The flag is part of a larger record, so the whole record is fetched, altered and
            // handed back to keep its other fields.
            WQLBInfo info = Center()->GetWQLBInfo();
            info.SetShowNameFlag(on ? 1 : 0);
            info.OnShowNameFlagChanged();
            Center()->UpdateWQLBInfo(info);
            break;
        }
        default: break;
    }
}

int PersonalSettingsWidgetController::SwitchKey(ApiManager* manager) const {
    // Without this test a null manager would match the first member that has not been created yet.
    if (!manager) return -1;
    if (manager == m_labelManager)
        return W::kDeviceNamesKey + m_labelManager->GetShowNameLabel().GetShowSourceNameLabelType() - 1;
    if (manager == m_ipManager) return W::kShowIpKey;
    if (manager == m_helpManager) return W::kHelpControlKey;
    if (manager == m_qrManager) return W::kQRCodeKey;
    return -1;
}

// Last step of a rename, reached directly or after the warning is accepted. m_logoutAfterRename
// must be set before the call, because the answer handler reads it.
void PersonalSettingsWidgetController::SendName() {
    ChangeNameManager* m = Made(m_nameManager, this);
    m->SetName(m_waitingName);
    m->OnNameChanged();
    m->LoadData();
    if (Page()) Page()->ShowLoading();
}

// Reaching this callback means that an answer arrived, not that the box agreed, so the result is
// checked for each kind of request that can be refused. The branches with their own handling
// return early, and what remains at the end are the four switch managers.
void PersonalSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_infoManager) {
        const auto* a = static_cast<GetPersonalInfoResponse*>(response);
        m_name = a->GetName();
        m_wallpaperId = a->GetWallpaper();
        m_wallpapers = a->GetWallpaperList();
        m_homeLayout = a->GetHomeDefaultLayout();
        m_homeLayoutIsSnapshot = a->GetIsLayoutSnapshotId();
        m_showIp = a->GetShowIpOnStatusBar();
        m_helpControl = a->GetHelpControlStatus();
        m_qrCode = a->GetShowQRCode();
        // Labels go through TakeLabel so that the data center is updated too. A type absent from
        // the list keeps its earlier value.
        for (const SettingShowNameModel& label : a->GetShowLabelList())
            TakeLabel(label.GetShowSourceNameLabelType(), label.GetShowSourceNameLabel());
        // Sent after all fields are stored, because the page reads them back through GetData.
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    if (manager == m_notifyManager) {
        if (response->GetResult() != 0) return;
        // Each push replaces the list, so it is rebuilt from the fixed entries and nothing is
        // doubled. A push with a nonzero result leaves the old list in place.
        m_snapshots = {FixedEntry(kFirstLayoutId, 156), FixedEntry(kSecondLayoutId, 157)};
        m_snapshots += static_cast<LayoutSnapshotNotifyResponse*>(response)->GetData().GetSnapshotList();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        // A chooser that is already open gets the new list at once, with the current layout marked
        // again.
        if (m_chooser) m_chooser->SetData(m_snapshots, CurrentLayoutId());
        return;
    }
    // This answer needs no handling: the layouts themselves arrive through m_notifyManager.
    if (manager == m_operateManager) return;
    const bool done = response->GetResult() == kDone;
    if (manager == m_networkManager) {
        NotifyChangeDataSucceed(W::kNameCheckedKey, QVariant());
        // Reading the settings succeeds with 0, whereas the change requests succeed with 1, so
        // `done` must not be used here.
        if (response->GetResult() != 0) {
            NotifyChangeDataFailed(W::kNameKey, Reason(response));
            return;
        }
        if (static_cast<GetNetworkResponse*>(response)->GetAPConfig().GetAPNameMode() != kNameModeWithName) {
            // The access point does not carry the name, so the rename needs neither a warning nor
            // a new login.
            m_logoutAfterRename = false;
            SendName();
            return;
        }
        // Removes a warning left from an earlier rename, so that one at most is on screen.
        delete m_warning.data();
        auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, Page());
        box->setMessage(Text(253));
        connect(
            box, &KRMessageBox::accepted, this,
            [this] {
                // The box restarts its access point under the new name: log in again, but only once
                // the box has taken the name.
                m_logoutAfterRename = true;
                SendName();
            },
            Qt::QueuedConnection);
        connect(
            box, &KRMessageBox::closed, this,
            [this, box] {
                if (m_warning == box) m_warning = nullptr;
                box->deleteLater();
            },
            Qt::QueuedConnection);
        m_warning = box;
        box->open();
        return;
    }
    if (manager == m_nameManager) {
        if (!done) {
            m_logoutAfterRename = false;
            NotifyChangeDataFailed(W::kNameKey, Reason(response));
            return;
        }
        const QString answered = static_cast<ChangeNameResponse*>(response)->GetName();
        // The box may answer with a name of its own, which then wins. An empty answer means the
        // name that was sent is kept.
        m_name = answered.isEmpty() ? m_nameManager->GetName() : answered;
        NotifyChangeDataSucceed(W::kNameKey, m_name);
        if (m_logoutAfterRename) {
            // The flag is cleared before the signal, so it cannot carry over to a later rename.
            // The page has already been told of the new name by then.
            m_logoutAfterRename = false;
            emit logout(kKeepLesson);
        }
        return;
    }
    if (manager == m_layoutManager) {
        if (!done) {
            NotifyChangeDataFailed(W::kHomeLayoutKey, Reason(response));
            return;
        }
        // The accepted values are taken from the request itself, type and snapshot flag together,
        // since the number means nothing without the flag.
        m_homeLayout = m_layoutManager->GetType();
        m_homeLayoutIsSnapshot = m_layoutManager->GetIsLayoutSnapshotId();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    const int key = SwitchKey(manager);
    if (key < 0) return;
    if (!done) {
        NotifyChangeDataFailed(key, Reason(response));
        return;
    }
    bool on = false;
    if (manager == m_labelManager) {
        const SettingShowNameModel label = m_labelManager->GetShowNameLabel();
        on = label.GetShowSourceNameLabel();
        TakeLabel(label.GetShowSourceNameLabelType(), on);
    } else if (manager == m_ipManager) {
        on = m_showIp = m_ipManager->GetShowIp();
    } else if (manager == m_helpManager) {
        on = m_helpControl = m_helpManager->GetHelpControlStatus();
    } else {
        // SwitchKey returned a valid key and the other three managers are handled above, so this
        // is the QR code.
        on = m_qrCode = m_qrManager->GetShowQRCode();
    }
    NotifyChangeDataSucceed(key, on);
}

void PersonalSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    const QString reason = Reason(response);
    if (manager == m_networkManager || manager == m_nameManager) {
        // The rename is over, so a consent given for it must not log the user out after a later
        // one.
        m_logoutAfterRename = false;
        NotifyChangeDataFailed(W::kNameKey, reason);
    } else if (manager == m_layoutManager) {
        NotifyChangeDataFailed(W::kHomeLayoutKey, reason);
    } else if (const int key = SwitchKey(manager); key >= 0) {
        // A lost answer ends as a refusal: the indicator goes and the row shows the stored value.
        NotifyChangeDataFailed(key, reason);
    }
}

// Turns the stored layout back into a chooser id: type 1 gives -2 and type 2 gives -1, while a
// snapshot's number is its id. Type 3 and the initial 0 have no entry.
int PersonalSettingsWidgetController::CurrentLayoutId() const {
    if (m_homeLayoutIsSnapshot) return m_homeLayout;
    if (m_homeLayout == 1) return kFirstLayoutId;
    if (m_homeLayout == 2) return kSecondLayoutId;
    return kNoEntry;
}

void PersonalSettingsWidgetController::OnShowLayoutSelectView() {
    if (!m_chooser) {
        m_chooser = new LayoutShotSelectWidget(Page());
        // This handler runs directly while the one for closed is queued, so the selection can
        // still be read before the chooser is discarded.
        connect(m_chooser, &KRMessageBox::accepted, this, &PersonalSettingsWidgetController::OnLayoutItemSelected);
        LayoutShotSelectWidget* chooser = m_chooser;
        connect(
            chooser, &KRMessageBox::closed, this,
            [this, chooser] {
                if (m_chooser == chooser) m_chooser = nullptr;
                chooser->deleteLater();
            },
            Qt::QueuedConnection);
    }
    // Set on every call, so a chooser that still exists also shows the latest list and layout.
    m_chooser->SetData(m_snapshots, CurrentLayoutId());
    m_chooser->open();
}

void PersonalSettingsWidgetController::OnLayoutItemSelected() {
    if (!m_chooser) return;
    const LayoutSnapshotItem item = m_chooser->SelectedItem();
    qDebug() << "OnLayoutItemSelected" << item.GetSnapshotName();
    // Without a selection the item read above stands for no layout and must not be sent.
    if (!m_chooser->HasSelection()) return;
    if (ChangeData(W::kHomeLayoutKey, item.GetSnapshotId()) && Page()) Page()->ShowLoading();
}

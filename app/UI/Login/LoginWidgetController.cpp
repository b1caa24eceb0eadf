/*
 * Runs the start window: lists the boxes the finder reports, searchable and grouped by last
 * connection, and logs in to the one chosen by the teacher or by the automatic login. Finder
 * signals pass through ChangeBox into m_boxes, and SyncList turns that table into model rows,
 * which the window sees through the filter proxy. Control and cast logins share one LoginManager;
 * its answers come back to the two OnCallApiDid methods, which hand on a session, ask for a PIN,
 * arm a retry or end the attempt. The flags behind TeacherBusy, together with m_autoLoginPending,
 * keep the automatic login from cutting into the teacher's own.
 */
#include "LoginWidgetController.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include "AppManager.h"
#include "BoxAddress.h"
#include "CommonTool.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "DeviceFinder.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "LocalSettings.h"
#include "LoginManager.h"
#include "LoginRoles.h"
#include "LoginWidget.h"
#include "OpenGLCheck.h"
#include "PictureDecoder.h"
#include "PairAgainPrompt.h"
#include "PinCodeKeyboard.h"
#include "SQLManager.h"

namespace {

// The same text registers, removes and recognises the notification, so it has to match what the
// poster sends.
const char kCloudLoginStatusChanged[] = "cloud login status changed";

using kr::Text;

AppManager* App() { return AppManager::DefaultManager(); }

QPixmap WarningIcon() { return QPixmap(QStringLiteral(":/icon_warning.png")); }

constexpr int kRecentBoxes = 3;
// Ours: the card shows the teacher in a 30 px ring; kept sharp up to three times that.
constexpr int kAvatarPixels = 90;
// Ours: teachers whose picture is not asked for again; forgotten all at once beyond this.
constexpr int kMaxFailedAvatars = 1024;
// Ours: an automatic login that got no answer is tried again after this, while its box is listed:
// quickly at first, then slowly while the box stays listed, and afresh when it is heard anew.
constexpr int kAutoLoginRetryMs = 1000;
constexpr int kMaxAutoLoginRetries = 10;
constexpr int kAutoLoginSlowRetryMs = 5000;
// With the limits above, failures 1 to 10 in a round each wait 1 s and failures 11 to 70 each wait
// 5 s; the 71st arms no timer. A round thus spends at most 10 + 300 = 310 s waiting, besides the
// time of the tries themselves.
constexpr int kMaxAutoLoginSlowRetries = 60;
// Ours: why the PIN is asked again stays this long on the keypad.
constexpr int kPinReasonSeconds = 8;

}  // namespace

LoginWidgetController::LoginWidgetController(QObject* parent) : KRWidgetController(parent) {
    // Made without a parent, so the destructor has to delete it; the proxy belongs to this object.
    m_model = new QStandardItemModel();
    m_model->clear();
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterRole(LoginRole::SearchKey);
    // A row is filtered again when its SearchKey changes. No sort is requested of the proxy, so
    // the rows keep the order SyncList gives them in the source model.
    m_proxy->setDynamicSortFilter(true);
    // Lists the boxes the finder already knows, before its signals are connected; later changes
    // arrive one box at a time. Listing alone starts no automatic login: that comes from an
    // appearance or the retry timer.
    RebuildList();
    DeviceFinder* finder = DeviceFinder::ShareInstance();
    connect(finder, &DeviceFinder::DeviceAppear, this, &LoginWidgetController::OnDeviceAppear);
    connect(finder, &DeviceFinder::DeviceUpdate, this, &LoginWidgetController::OnDeviceUpdate);
    connect(finder, &DeviceFinder::DeviceDismiss, this, &LoginWidgetController::OnDeviceDismiss);
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kCloudLoginStatusChanged);
    // One failure arms one further try; OnCallApiDidFailed starts the timer again, with its own
    // interval, if that try also gets no answer.
    m_autoRetry.setSingleShot(true);
    m_autoRetry.setInterval(kAutoLoginRetryMs);
    connect(&m_autoRetry, &QTimer::timeout, this, [this] {
        // A box still listed (back before it was missed, or never gone) gets the login again; one
        // that left the list gets it when it appears.
        const auto box = m_boxes.constFind(App()->GetSettings()->GetAutoControlCastID());
        // AutoConnect checks all its conditions again, so a timer that fires after the situation
        // changed does not start a login by itself.
        if (box != m_boxes.constEnd()) AutoConnect(box.value());
    });
}

LoginWidgetController::~LoginWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kCloudLoginStatusChanged);
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, "");
    // The order matters: the login manager holds this object as its callback and goes first, then
    // the window that shows the proxy. The proxy lives on until the QObject base deletes its
    // children, so it is detached before the model under it is deleted.
    delete m_loginManager;
    m_loginManager = nullptr;
    delete m_widget;
    m_widget = nullptr;
    m_proxy->setSourceModel(nullptr);
    delete m_model;
    m_model = nullptr;
    delete m_downloader;
    m_downloader = nullptr;
}

QWidget* LoginWidgetController::Widget() {
    // The window is built on first use, so methods that need m_widget call Widget() first.
    if (!m_widget) {
        m_widget = new LoginWidget(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                                Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        m_widget->SetCallback(this);
        m_widget->setMinimumSize(912, 600);
        m_widget->SetModel(m_proxy);
        m_widget->setResizeEnable(true);
        // Read here because OnReceiveNotification skips status changes while there is no window.
        m_widget->SetLoginState(App()->GetDataCenter()->GetCloudLoginStatus() != 0);
        connect(m_widget, &LoginWidget::searchTextChanged, this, &LoginWidgetController::OnSearchTextChanged);
        SetWidget(m_widget);
    }
    return m_widget;
}

void LoginWidgetController::ShowCentered() {
    QWidget* window = Widget();
    const QSize size = window->sizeHint();
    Show();
    const QRect desktop = QApplication::desktop()->geometry();
    // Places the window at its size hint in the middle of the desktop: a hint of 1000 x 700 on
    // 1920 x 1080 gives the corner (460, 190).
    window->setGeometry((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2, size.width(),
                        size.height());
}

// --- the box list ---

namespace {

// What a box's place in the list depends on, copied out once per ordering.
struct BoxKey {
    // A larger value is a later connection; 0 or less keeps the box out of the recent group.
    qlonglong time;
    QString name;
    QString id;
    int index;  // in the caller's list
};

BoxKey KeyOf(const Device& box, int index) { return {box.GetConnectTime(), box.GetFriendName(), box.GetHWId(), index}; }

// By name without regard to case; boxes alike in name keep one order (by hardware id).
bool KeyNameLess(const BoxKey& a, const BoxKey& b) {
    const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
    // std::sort does not keep the order of equal elements, and the keys may come from a hash with
    // no fixed order; without the id, boxes of the same name could swap places from one ordering
    // to the next.
    return byName != 0 ? byName < 0 : a.id < b.id;
}

// Recent boxes (at most three, latest connection first), then the others by name.
void SplitByRecency(QVector<BoxKey> boxes, QVector<BoxKey>* recent, QVector<BoxKey>* others) {
    // Works on the by-value copy, so the caller's vector keeps its order.
    std::sort(boxes.begin(), boxes.end(), [](const BoxKey& a, const BoxKey& b) {
        return a.time != b.time ? a.time > b.time : KeyNameLess(a, b);
    });
    recent->clear();
    others->clear();
    for (int i = 0; i < boxes.size(); ++i) {
        // Both conditions count. With times 50, 40, 0, 0 only the first two are recent, although a
        // third place is free; with 50, 40, 30, 20 the box at 20 goes to the others.
        if (i < kRecentBoxes && boxes[i].time > 0) {
            *recent << boxes[i];
        } else {
            *others << boxes[i];
        }
    }
    // The rest is still ordered by time first, so a box that connected but missed the first three
    // places would otherwise stand ahead of the names.
    std::sort(others->begin(), others->end(), KeyNameLess);
}

QStandardItem* HeaderRow(int textId) {
    auto* item = new QStandardItem();
    item->setData(Text(textId), LoginRole::Data);
    // Kind 0 marks a heading and 1 a box (see BoxRow). A heading gets no SearchKey, so it
    // disappears while a search text is set.
    item->setData(0, LoginRole::Kind);
    return item;
}

}  // namespace

// Orders small keys instead of whole devices, then copies the boxes out by each key's index. It
// uses the connect times carried by the boxes passed in, not m_connectTimes, and drops what the
// two result lists held before.
void LoginWidgetController::GroupBoxes(QList<Device> boxes, QList<Device>* recent, QList<Device>* others) {
    QVector<BoxKey> keys;
    for (int i = 0; i < boxes.size(); ++i) keys << KeyOf(boxes[i], i);
    QVector<BoxKey> r;
    QVector<BoxKey> o;
    SplitByRecency(keys, &r, &o);
    recent->clear();
    others->clear();
    for (const BoxKey& k : r) *recent << boxes[k.index];
    for (const BoxKey& k : o) *others << boxes[k.index];
}

void LoginWidgetController::LoadConnectTimes() {
    // The table is built afresh from the database, so a box no longer stored there loses its
    // entry.
    m_connectTimes.clear();
    for (const Device& stored : App()->GetSQLManager()->GetConnectedBoxes()) {
        if (!stored.GetHWId().isEmpty()) m_connectTimes.insert(stored.GetHWId(), stored.GetConnectTime());
    }
}

void LoginWidgetController::RebuildList() {
    LoadConnectTimes();
    m_boxes.clear();
    for (const Device& box : DeviceFinder::ShareInstance()->GetDevices()) {
        PutBox(box);
        // Rows outlive a rebuild, because m_rows is not cleared. Without this mark BoxRow would
        // hand back a known box's row with its old data.
        m_dirty.insert(box.GetHWId());
    }
    SyncList();
}

// The parameter is a copy, so the local connect time can be written into it without touching the
// caller's box. A box with no entry in m_connectTimes keeps the time it came with.
void LoginWidgetController::PutBox(Device box) {
    const auto stored = m_connectTimes.constFind(box.GetHWId());
    if (stored != m_connectTimes.constEnd()) {
        box.SetConnectTime(*stored);
        box.OnConnectTimeChanged();
    }
    m_boxes.insert(box.GetHWId(), box);
}

// Works in three steps: builds the wanted sequence of rows, removes rows that are not in it, then
// puts the remaining and new ones in place. Keeping the items instead of refilling the model
// preserves what is stored in them, such as MenuState.
void LoginWidgetController::SyncList() {
    QVector<BoxKey> boxes;
    boxes.reserve(m_boxes.size());
    // The index is unused here: rows are found by hardware id, so 0 does for all keys.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) boxes << KeyOf(it.value(), 0);
    QVector<BoxKey> recent;
    QVector<BoxKey> others;
    SplitByRecency(boxes, &recent, &others);

    // The rows as they should stand; rows already listed are kept and only moved.
    QList<QStandardItem*> wanted;
    if (!recent.isEmpty()) {
        if (!m_recentHeader) m_recentHeader = HeaderRow(1472);
        wanted << m_recentHeader;
        for (const BoxKey& box : recent) wanted << BoxRow(box.id);
    }
    // Unlike the recent heading, this one is listed even when no box stands under it.
    if (!m_othersHeader) m_othersHeader = HeaderRow(1473);
    wanted << m_othersHeader;
    for (const BoxKey& box : others) wanted << BoxRow(box.id);

    const QSet<QStandardItem*> keep(wanted.begin(), wanted.end());
    // From the bottom up, so that removing a row does not shift those still to be checked.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        QStandardItem* item = m_model->item(row);
        if (keep.contains(item)) continue;
        // removeRow deletes the item. The heading pointers and the entry in m_rows have to go
        // first, or the next SyncList would use a deleted item.
        if (item == m_recentHeader) m_recentHeader = nullptr;
        if (item == m_othersHeader) m_othersHeader = nullptr;
        m_rows.remove(item->data(Qt::DisplayRole).toString());
        m_model->removeRow(row);
    }
    for (int i = 0; i < wanted.size(); ++i) {
        QStandardItem* item = wanted[i];
        // Rows before i are already right, so a wanted item found elsewhere stands below i. With
        // rows A B C and C A B wanted, C is taken from row 2 and inserted at 0; A and B then match
        // and are left alone.
        if (i < m_model->rowCount() && m_model->item(i) == item) continue;
        if (item->model() == m_model) {
            // takeRow gives the item back without deleting it, so its data and its pointer in
            // m_rows stay valid through the move.
            m_model->insertRow(i, m_model->takeRow(item->row()));
        } else {
            m_model->insertRow(i, item);
        }
    }
}

QStandardItem* LoginWidgetController::BoxRow(const QString& id) {
    // The id must be a key of m_boxes, since the result is dereferenced unchecked. SyncList meets
    // this by taking its ids from that table.
    const Device& device = *m_boxes.constFind(id);
    QStandardItem* item = m_rows.value(id);
    if (!item) {
        item = new QStandardItem();
        item->setData(id, Qt::DisplayRole);
        item->setData(0, LoginRole::MenuState);
        item->setData(1, LoginRole::Kind);
        m_rows.insert(id, item);
        FillBoxRow(item, device);
    } else if (m_dirty.contains(id)) {
        FillBoxRow(item, device);
    }
    m_dirty.remove(id);
    return item;
}

void LoginWidgetController::FillBoxRow(QStandardItem* item, const Device& device) {
    item->setData(QVariant::fromValue(device), LoginRole::Data);
    item->setData(device.GetClassTeacherId(), LoginRole::TeacherId);
    // Upper case here and in OnSearchTextChanged makes the search ignore case: a box named "Lab 3"
    // is kept as "LAB 3" and found by typing "lab".
    item->setData(device.GetFriendName().toUpper(), LoginRole::SearchKey);
    const QString teacherId = device.GetClassTeacherId();
    const QPixmap avatar = RoundAvatar(teacherId);
    if (!avatar.isNull()) {
        item->setData(avatar, LoginRole::Picture);
    } else {
        // Clears the picture of an earlier teacher at this box. If a download starts below,
        // OnAvatarDecoded fills the row in later.
        item->setData(QVariant(), LoginRole::Picture);
        if (!device.GetClassTeacherPhoto().isEmpty()) {
            StartAvatarDownload(teacherId, BoxFileUrl(device.GetIpv4(), device.GetClassTeacherPhoto()).toString(QUrl::FullyEncoded));
        }
    }
}

// Looks in the cache of round pictures first, then rounds the one held by the data center. A null
// result means there is none yet; it is not cached, so a picture that arrives later is found.
QPixmap LoginWidgetController::RoundAvatar(const QString& teacherId) {
    if (teacherId.isEmpty()) return QPixmap();
    const auto cached = m_roundAvatars.constFind(teacherId);
    if (cached != m_roundAvatars.constEnd()) return *cached;
    const QPixmap picture = App()->GetDataCenter()->GetHDKTAvatar(teacherId);
    if (picture.isNull()) return QPixmap();
    // Made once per teacher, from the picture as small as it is shown.
    if (m_roundAvatars.size() >= DataCenter::kMaxAvatars) m_roundAvatars.clear();
    const QPixmap round = CommonTool::roundAvatar(picture, 0);
    m_roundAvatars.insert(teacherId, round);
    return round;
}

void LoginWidgetController::StartAvatarDownload(const QString& teacherId, const QString& url) {
    // One teacher may stand at several boxes, and rows are refilled at updates; the two sets keep
    // that from asking for the same picture again and again. They go by teacher, so after a
    // failure another address for the same teacher is not tried either.
    if (teacherId.isEmpty() || m_pendingAvatars.contains(teacherId) || m_failedAvatars.contains(teacherId)) {
        return;
    }
    if (!m_downloader) {
        m_downloader = new HttpDownloadCacheManager(this);
        connect(m_downloader, &HttpDownloadCacheManager::finishedOne, this, [this](HttpDownloadPair pair) {
            OnAvatarDownloaded(pair.GetDownloadId(), m_downloader->GetData());
        });
        connect(m_downloader, &HttpDownloadCacheManager::failedOne, this,
                [this](HttpDownloadPair pair) { OnAvatarDownloaded(pair.GetDownloadId(), QByteArray()); });
    }
    m_pendingAvatars.insert(teacherId);
    HttpDownloadPair pair;
    // The teacher id serves as download id: it comes back with the signals and tells the handlers
    // whose picture ended.
    pair.SetDownloadId(teacherId);
    pair.SetDownloadUrl(url);
    m_downloader->AddDownloadPair(pair);
    m_downloader->LoadData();
}

void LoginWidgetController::OnAvatarDownloaded(const QString& id, const QByteArray& data) {
    if (data.isEmpty()) {
        // A failed or empty download takes the same way as a picture that can't be decoded, so the
        // pending and failed sets are kept up in one place.
        OnAvatarDecoded(id, QImage());
        return;
    }
    if (!m_avatarDecoder) {
        m_avatarDecoder = new PictureDecoder(QSize(kAvatarPixels, kAvatarPixels), PictureReader::Shown::Small, this);
        connect(m_avatarDecoder, &PictureDecoder::decoded, this, &LoginWidgetController::OnAvatarDecoded);
        // A dropped picture counts as neither shown nor failed: it only leaves the pending set, so
        // the next refill of a row may ask for it again.
        connect(m_avatarDecoder, &PictureDecoder::dropped, this, [this](const QString& id) { m_pendingAvatars.remove(id); });
    }
    m_avatarDecoder->Decode(id, data);
}

void LoginWidgetController::OnAvatarDecoded(const QString& id, const QImage& picture) {
    // Done before the result is looked at, so that success and failure both end the pending state.
    m_pendingAvatars.remove(id);
    if (picture.isNull()) {
        qDebug().noquote() << "teacher picture not shown:" << id;
        if (m_failedAvatars.size() >= kMaxFailedAvatars) m_failedAvatars.clear();
        m_failedAvatars.insert(id);
        return;
    }
    // The new picture must be stored and the old round one forgotten before RoundAvatar runs
    // below, since it looks in its cache first and then in the data center.
    App()->GetDataCenter()->UpdateHDKTAvatar(id, QPixmap::fromImage(picture));
    m_roundAvatars.remove(id);
    // Every box of this teacher, and only this teacher ("12" is not "123").
    const QModelIndexList hits = m_model->match(m_model->index(0, 0), LoginRole::TeacherId, id, -1, Qt::MatchExactly);
    // The boxes of this teacher may have left the list meanwhile; the picture is kept in the data
    // center all the same.
    if (hits.isEmpty()) return;
    const QPixmap avatar = RoundAvatar(id);
    for (const QModelIndex& hit : hits) m_model->setData(hit, avatar, LoginRole::Picture);
}

// The proxy compares this text with SearchKey. An empty text lets all rows through, headings
// included.
void LoginWidgetController::OnSearchTextChanged(const QString& text) {
    qDebug() << "searchTextChanged:" << text;
    // Typed text is matched literally.
    m_proxy->setFilterRegExp(QRegExp(text.toUpper(), Qt::CaseSensitive, QRegExp::FixedString));
}

void LoginWidgetController::OnDeviceAppear(Device device) {
    // The box is listed before the login is tried, so that the retry timer can find it in m_boxes
    // should the login get no answer.
    ChangeBox(device);
    // A box heard anew gets a fresh round of tries.
    if (device.GetHWId() == App()->GetSettings()->GetAutoControlCastID()) m_autoRetries = 0;
    AutoConnect(device);
}

void LoginWidgetController::AutoConnect(const Device& device) {
    LocalSettings* settings = App()->GetSettings();
    const QString saved = settings->GetAutoControlCastID();
    const bool tried = App()->GetAutoControlHasTried();
    qDebug("lastconnect sn:%s, hasAutoTried:%d\n", saved.toUtf8().constData(), int(tried));
    // The tried flag limits this to one attempt at a time. OnCallApiDidFailed takes it back when
    // no answer came, while an answer from the box, even a refusal, leaves it set.
    if (!device.GetHWId().isEmpty() && device.GetHWId() == saved && !tried) {
        if (TeacherBusy()) {
            // The teacher's own login, keypad or message goes first; the box is tried when it is
            // heard anew.
            qDebug("automatic login left out: the teacher's login is under way");
            return;
        }
        // With both options off the flag stays unset, so switching one on later still allows a try
        // when the box next appears.
        if (!settings->GetAutoControl() && !settings->GetAutoCast()) return;
        App()->SetAutoControlHasTried(true);
        App()->OnAutoControlHasTriedChanged();
        m_autoLoginPending = true;
        // While this is set, TeacherChose only stops the retry timer, so a choice the window
        // reports during the call below is not taken for the teacher's own.
        m_autoSelecting = true;
        Widget();
        // Control wins when both options are on.
        if (settings->GetAutoControl()) {
            m_widget->SelectForControl(device);
        } else {
            m_widget->SelectForCast(device);
        }
        m_autoSelecting = false;
    }
}

// An update refreshes the list but starts no automatic login.
void LoginWidgetController::OnDeviceUpdate(Device device) { ChangeBox(device); }

void LoginWidgetController::OnDeviceDismiss(Device device) {
    // A box that was not listed leaves nothing to do. For a listed one SyncList removes the row,
    // as its id no longer comes up among the wanted ones.
    if (m_boxes.remove(device.GetHWId()) == 0) return;
    m_dirty.remove(device.GetHWId());
    SyncList();
}

void LoginWidgetController::ChangeBox(const Device& device) {
    const QString id = device.GetHWId();
    if (id.isEmpty()) return;
    const auto known = m_boxes.constFind(id);
    // The place depends on the name and the (local) connect time only: a box that keeps its name
    // keeps its place, and only its row is refreshed.
    const bool samePlace = known != m_boxes.constEnd() && known->GetFriendName() == device.GetFriendName();
    PutBox(device);
    QStandardItem* row = m_rows.value(id);
    if (samePlace && row) {
        // Filled from m_boxes and not from the parameter, because only the stored copy has the
        // local connect time.
        FillBoxRow(row, m_boxes.value(id));
        return;
    }
    m_dirty.insert(id);
    SyncList();
}

// --- the window's reports ---

void LoginWidgetController::OnShowPhotos() { emit showPhotos(); }
void LoginWidgetController::OnShowAbout() { emit showAbout(); }

void LoginWidgetController::OnLocalIpChanged() {
    ConnectManager::ShareInstance()->Disconnect();
    DeviceFinder::ShareInstance()->ReStart();
    // Comes after the restart, so the list starts from what the finder holds now; further boxes
    // arrive by its signals.
    RebuildList();
}

void LoginWidgetController::TeacherChose() {
    m_autoRetry.stop();
    // The automatic login's own choice stops here: it must not cancel itself or count as the
    // teacher's.
    if (m_autoSelecting) return;
    // A new choice ends whatever login was under way (the automatic one included: its end arms
    // no retry), and the Start class of an earlier choice with it.
    m_autoLoginPending = false;
    if (m_loginManager && m_loginManager->IsLoading()) {
        qDebug("the login under way gives way to the teacher's choice");
        m_loginManager->CancelLogin();
    }
    m_teacherLogin = true;
    m_pinReasonTextId = 0;
    m_startNewLesson = false;
    // Sent at each choice of the teacher, even if no login was running. Callers set m_device and
    // m_startNewLesson after this method, since it clears the Start class flag.
    emit loginAbandoned();
}

// Narrower than TeacherChose: a login the teacher began is left running, and loginAbandoned is not
// sent.
void LoginWidgetController::EndAutomaticLogin() {
    if (!m_autoLoginPending) return;
    m_autoLoginPending = false;
    if (m_loginManager && m_loginManager->IsLoading()) {
        qDebug("the automatic login gives way to the teacher's choice");
        m_loginManager->CancelLogin();
    }
}

// The state is cleared before the signal, so receivers already see the ended login. m_device and
// m_deviceLoginFlag keep their values.
void LoginWidgetController::EndLogin() {
    m_teacherLogin = false;
    m_startNewLesson = false;
    m_pinReasonTextId = 0;
    emit loginAbandoned();
}

void LoginWidgetController::OnDeviceSelected(Device device, bool cast) {
    TeacherChose();
    m_device = device;
    m_startNewLesson = false;
    const NamePwdInfo account = App()->GetDataCenter()->GetLoginAccount();
    // The saved password goes to the box only to resume this account's own running lesson: the
    // box's say-so that some cloud lesson runs is not enough.
    m_deviceLoginFlag = !device.GetHWId().isEmpty() && device.GetStatus() == 2 && !account.GetAccountId().isEmpty() &&
                        (device.GetTeacherKind() == 2 || device.GetTeacherKind() == 3) &&
                        device.GetClassTeacherId() == account.GetAccountId();
    // Cast is decided first, so a cast login is sent whatever the status is.
    if (cast) {
        CastLogin();
    } else if (device.GetStatus() & 0x1) {
        // When ShowMessage returns false this object is gone, and no member may be touched.
        if (ShowMessage(346)) EndLogin();
    } else {
        // The login is not started here: whoever receives the signal goes on from there, with
        // ControlLogin as the public way in.
        emit connectDevice(device);
    }
}

void LoginWidgetController::OnLoginEduCloud() { emit loginEduCloud(); }

void LoginWidgetController::OnStartNewClassroom(Device device) {
    TeacherChose();
    // The device-login choice was made for the box chosen then, not for another one.
    if (device.GetHWId() != m_device.GetHWId()) m_deviceLoginFlag = false;
    m_device = device;
    m_startNewLesson = true;
    if (device.GetStatus() & 0x1) {
        if (ShowMessage(346)) EndLogin();
    } else {
        // The signal carries no box, so m_device and m_startNewLesson have to be set by now for
        // receivers that read them through the getters.
        emit startNewClassroom();
    }
}

void LoginWidgetController::OnShowPersonalCenter() { emit showPersonalCenter(); }
void LoginWidgetController::OnShowLessonStatistics() { emit showLessonStatistics(); }
void LoginWidgetController::OnShowConfig() { emit showConfig(); }
void LoginWidgetController::OnAccountLogout() { emit accountLogout(); }
void LoginWidgetController::OnShowSwitchUser() { emit showSwitchUser(); }

void LoginWidgetController::ShowNewClassPrompt() {
    Widget();
    m_widget->ShowNewClassPrompt();
}

void LoginWidgetController::LogInAgainWithPin(const Device& box, int reasonTextId) {
    m_autoRetry.stop();
    EndAutomaticLogin();
    m_teacherLogin = true;
    m_device = box;
    m_startNewLesson = false;
    m_deviceLoginFlag = false;
    // Kept until a keypad opens and shows it. It is dropped if the login succeeds or ends before
    // that, so it can't turn up at a later login.
    m_pinReasonTextId = reasonTextId;
    ControlLogin();
}

void LoginWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kCloudLoginStatusChanged && m_widget) {
        m_widget->SetLoginState(App()->GetDataCenter()->GetCloudLoginStatus() != 0);
    }
}

// --- login ---

LoginManager* LoginWidgetController::Manager() {
    // One manager serves all logins and keeps its values between them, which is why ControlLogin
    // and CastLogin set every input anew.
    if (!m_loginManager) {
        m_loginManager = new LoginManager();
        m_loginManager->SetCallback(this);
    }
    return m_loginManager;
}

QWidget* LoginWidgetController::Body() {
    Widget();
    return m_widget->body();
}

void LoginWidgetController::ShowBusy() { KRProgressHUD::showHUDInWidget(Body(), 500); }
void LoginWidgetController::HideBusy() { KRProgressHUD::hideHUDForWidget(Body()); }

bool LoginWidgetController::OpenGLVersionSupport() {
    const QString version = ReadOpenGLVersionText();
    qDebug().noquote() << "Graphics card opengl version : " + version;
    // For example, major version 1 is refused with the version text in the message, while 2
    // passes.
    if (OpenGLMajorVersion(version) < 2) {
        showOVToastInWidget(Widget(), Text(345).arg(version), WarningIcon(), 3);
        return false;
    }
    return true;
}

// Offers the box the stored session without a password. If the box wants a PIN, its error code
// leads through DealLoginFailed to the keypad, and the same request is sent again with the PIN.
void LoginWidgetController::ControlLogin() {
    if (!OpenGLVersionSupport()) {
        EndLogin();
        return;
    }
    const TokenMap token = App()->GetDeviceToken(m_device.GetHWId(), m_device.GetIpv4());
    LoginManager* manager = Manager();
    manager->SetConnectType(0);
    manager->SetDevice(m_device);
    manager->OnDeviceChanged();
    manager->SetSessionId(token.GetToken());
    manager->OnSessionIdChanged();
    manager->SetPassword(QString());
    manager->OnPasswordChanged();
    manager->SetStartNewLessonFlag(m_startNewLesson);
    manager->OnStartNewLessonFlagChanged();
    manager->SetUserIdList(m_userIds);
    manager->SetPinTyped(false);
    manager->SetPairAgain(false);
    manager->LoadData();
    ShowBusy();
}

// Differs from ControlLogin in sending the stored password with the session, never asking for a
// new lesson, passing no user ids and skipping the OpenGL check.
void LoginWidgetController::CastLogin() {
    const TokenMap token = App()->GetDeviceToken(m_device.GetHWId(), m_device.GetIpv4());
    LoginManager* manager = Manager();
    manager->SetConnectType(1);
    manager->SetDevice(m_device);
    manager->OnDeviceChanged();
    manager->SetSessionId(token.GetToken());
    manager->OnSessionIdChanged();
    manager->SetPassword(token.GetPassword());
    manager->OnPasswordChanged();
    manager->SetStartNewLessonFlag(false);
    manager->OnStartNewLessonFlagChanged();
    manager->SetUserIdList(QStringList());
    manager->SetPinTyped(false);
    manager->SetPairAgain(false);
    manager->LoadData();
    ShowBusy();
}

// Success means only that the box answered. The answer may still be a refused request (result not
// 0) or a refused login (error code not 0); a session is handed on only after both checks.
void LoginWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (!m_loginManager || manager != m_loginManager) {
        return;
    }
    // The box answered: a refused automatic login stays tried.
    m_autoLoginPending = false;
    HideBusy();
    auto* login = dynamic_cast<LoginResponse*>(response);
    if (!login) {
        return;
    }
    if (login->GetResult() != 0) {
        // The box refused the request itself: its text, and the half-open connection goes.
        qDebug("Login refused, result: %d", login->GetResult());
        showOVToastInWidget(Widget(), login->GetReason(), WarningIcon(), 3);
        m_loginManager->CancelLogin();
        EndLogin();
        return;
    }
    if (login->GetErrorCode() != 0) {
        // Remembered in the manager for the success that may follow: only with this flag set does
        // the PIN or password go into LoginInfo below.
        m_loginManager->SetSavedPassword(login->GetPasswordMode() == 1);
        m_loginManager->OnSavedPasswordChanged();
        // This may run a dialog during which the controller is deleted, so nothing may follow it
        // but the return.
        DealLoginFailed(login);
        return;
    }
    m_loginManager->SetPairAgain(false);
    const QString password = m_loginManager->GetSavedPassword() ? m_loginManager->GetPassword() : QString();
    const Device box = m_loginManager->GetDevice();
    LocalSettings* settings = App()->GetSettings();
    // From now on this is the box the automatic login looks for.
    settings->SetAutoControlCastID(box.GetHWId());
    settings->OnAutoControlCastIDChanged();
    settings->Save(QString());
    App()->GetSQLManager()->SaveConnectedBox(box);
    // Comes after SaveConnectedBox so that the new time is read. Only the table changes here: a
    // listed box takes the time over at its next PutBox, and its place at a later SyncList.
    LoadConnectTimes();
    m_pinEntered = false;
    // EndLogin would be wrong here: it would report the login as abandoned and clear
    // m_startNewLesson.
    m_teacherLogin = false;
    m_pinReasonTextId = 0;

    LoginInfo info;
    info.SetSessionId(login->GetSessionId());
    info.OnSessionIdChanged();
    info.SetStreamHeight(login->GetStreamHeight());
    info.OnStreamHeightChanged();
    info.SetStreamWidth(login->GetStreamWidth());
    info.OnStreamWidthChanged();
    info.SetPassword(password);
    info.OnPasswordChanged();
    info.SetEduUserIdList(m_userIds);
    info.OnEduUserIdListChanged();
    // info is a local passed by reference, valid only while the signal is being delivered; a
    // receiver has to copy what it wants to keep.
    emit loginSucceed(info);
}

void LoginWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (!m_loginManager || manager != m_loginManager) {
        return;
    }
    HideBusy();
    // Read before the flag is cleared, since the code below still has to tell an automatic login
    // from the teacher's.
    const bool automatic = m_autoLoginPending;
    m_autoLoginPending = false;
    // A cancelled login shows no message and arms no retry; the code that cancelled it sets the
    // state.
    if (response && response->isCanceled()) {
        return;
    }
    if (response && response->GetReasonCode() == LoginManager::kReasonUnproven) {
        // Not tried again by itself: the teacher is told and chooses whether to pair again.
        QPointer<LoginWidgetController> self(this);
        const bool again = AskPairAgain(Widget());
        // The question is modal and events run meanwhile, so both this object and the manager may
        // be gone afterwards.
        if (!self || !again || !m_loginManager) return;
        m_loginManager->SetPairAgain(true);
        m_loginManager->SetPinTyped(false);
        // Session and password are emptied so that the new pairing does not send the old ones.
        m_loginManager->SetSessionId(QString());
        m_loginManager->SetPassword(QString());
        m_loginManager->LoadData();
        ShowBusy();
        return;
    }
    // No answer (a box gone mid-login, a time-out): tried again soon, whether or not the box
    // leaves the list meanwhile (its next appearance tries too).
    const bool told = automatic && m_autoRetries > 0;
    if (automatic) {
        // Without this AutoConnect would take the box as already tried and the timer would achieve
        // nothing.
        App()->SetAutoControlHasTried(false);
        App()->OnAutoControlHasTriedChanged();
        if (m_autoRetries < kMaxAutoLoginRetries + kMaxAutoLoginSlowRetries) {
            m_autoRetry.start(m_autoRetries < kMaxAutoLoginRetries ? kAutoLoginRetryMs : kAutoLoginSlowRetryMs);
            ++m_autoRetries;
        }
    } else {
        EndLogin();
    }
    // The automatic login's failures are told once a round, not at every try.
    if (told) return;
    // The message text comes first and the reason stands in when it is empty; without a response
    // the toast has no text.
    const QString message = response ? (response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage())
                                     : QString();
    showOVToastInWidget(Widget(), message, WarningIcon(), 3);
}

bool LoginWidgetController::ShowMessage(int textId) {
    Widget();
    // exec() runs its own event loop, in which the controller or the window can be deleted. The
    // guarded pointers turn null then, so the box is not deleted twice and no member of a deleted
    // controller is written.
    QPointer<LoginWidgetController> self(this);
    QPointer<KRMessageBox> box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, m_widget);
    box->setMessage(Text(textId));
    // Makes TeacherBusy true while the message is open, which holds back an automatic login from a
    // box that appears meanwhile.
    m_messageOpen = true;
    box->exec();
    delete box;
    if (self) m_messageOpen = false;
    return !self.isNull();
}

void LoginWidgetController::DealLoginFailed(LoginResponse* response) {
    // Copied out at the start; the response itself is not read again once a dialog has run.
    const int code = response->GetErrorCode();
    switch (code) {
    case 2:
    case 11:
    case 3:
    case 12: {
        Widget();
        const int title = response->GetPasswordMode() == 2 ? 344 : 343;
        QPointer<LoginWidgetController> self(this);
        QPointer<PinCodeKeyboard> keypad = new PinCodeKeyboard(response->GetPinLength(), Text(title), QMessageBox::NoButton, m_widget);
        // Codes 3 and 12 bring the wrong-entry text only after a PIN was entered; at a first
        // refusal the keypad opens without it, or with the stored reason.
        if ((code == 3 || code == 12) && m_pinEntered) {
            showOVToastInWidget(keypad, Text(347), WarningIcon(), 3);
        } else if (m_pinReasonTextId != 0) {
            showOVToastInWidget(keypad, Text(m_pinReasonTextId), WarningIcon(), kPinReasonSeconds);
        }
        // Cleared as soon as one keypad has had its turn, so a second keypad of the same login
        // does not repeat the reason.
        m_pinReasonTextId = 0;
        m_keypadOpen = true;
        const int result = keypad->exec();
        if (!self) {
            return;  // the window went away while the keypad ran
        }
        m_keypadOpen = false;
        // The keypad is a child of the window and may have been deleted with it; the PIN is then
        // empty.
        const QString pin = keypad ? keypad->GetPinCode() : QString();
        delete keypad;
        if (result == 1 && m_loginManager) {
            m_pinEntered = true;
            // The PIN is sent without the old session. The answer comes back through
            // OnCallApiDidSuccess, so another refusal opens a new keypad rather than looping here.
            m_loginManager->SetSessionId(QString());
            m_loginManager->OnSessionIdChanged();
            m_loginManager->SetPassword(pin);
            m_loginManager->OnPasswordChanged();
            m_loginManager->SetPinTyped(true);
            m_loginManager->LoadData();
        } else {
            CancelLogin(code);
        }
        break;
    }
    case 1:
        if (ShowMessage(m_loginManager->GetCastMode() ? 349 : 346)) {
            CancelLogin(code);
        }
        break;
    case 4:
        if (ShowMessage(348)) {
            CancelLogin(code);
        }
        break;
    case 13:
        // The login is not closed with EndLogin: loginAbandoned is not sent, and m_device and
        // m_startNewLesson stay as they are while the prompt is shown.
        m_teacherLogin = false;
        ShowNewClassPrompt();
        break;
    default:
        CancelLogin(code);
        break;
    }
}

// The request is cancelled before EndLogin tells the receivers, so they learn of it when the
// manager has already been told to stop. The code is only logged.
void LoginWidgetController::CancelLogin(int errorCode) {
    qDebug("Login failed, error code: %d", errorCode);
    if (m_loginManager) {
        m_loginManager->CancelLogin();
    }
    EndLogin();
}

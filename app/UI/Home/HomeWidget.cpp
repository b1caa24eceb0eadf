/*
 * Builds the main window, with the live picture above a bottom menu and a panel of pages at the
 * right, and turns clicks, swipes and window events into calls on one HomeWidgetCallback, which
 * may be null and is tested before use. State comes the other way through setters that change
 * buttons, badge and popups. Popups are made on demand and watched by the event filter, so that
 * the button that opened one is unchecked when it hides. The more-menu takes its item states from
 * m_moreStates when it is built, so showing a changed state means building it again.
 */
#include "HomeWidget.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTouchEvent>
#include <QVBoxLayout>

#include "ActivitySelectWidget.h"
#include "AppManager.h"
#include "BottomMenuWidget.h"
#include "CommonTool.h"
#include "DataCenter.h"
#include "DealRemoteSwitchScreenModeResponse.h"
#include "HDKTClassroomManager.h"
#include "HomeWidgetCallback.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "LayoutPopupWidget.h"
#include "LocalSettings.h"
#include "LogoutDlg.h"
#include "MoreSelectWidget.h"
#include "OVManager.h"
#include "PixmapButton.h"
#include "PlayerContainer.h"
#include "RTMPServerSelectWidget.h"
#include "SettingsSaveTimer.h"
#include "SleepWatcher.h"
#include "SurfaceLayoutWidget.h"

namespace {
constexpr int kStateSlots = 13;  // more-menu ids 0 to 12
constexpr int kHDKTLessonStarted = 2;  // status 1 knows the teacher only
// Only these ids take a state in SetMoreItemState(); the others stay at -1. Each must be below
// kStateSlots, since it is used as an index into m_moreStates.
constexpr int kStatefulItems[] = {0, 1, 2, 3, 5, 7, 11, 12};
constexpr int kBadgeSize = 24;
constexpr int kBadgeCentreY = 17;
constexpr int kAvatarDiameter = 24;
constexpr int kClassButtonId = 0;
constexpr int kLayoutButtonId = 6;
constexpr int kActivityButtonId = 7;
constexpr int kMoreButtonId = 8;
constexpr int kRecordButtonId = 4;
constexpr int kSingleLayoutId = 9;
constexpr int kAutoLayoutId = 10;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
LocalSettings* Settings() { return AppManager::DefaultManager()->GetSettings(); }

// Screen coordinates, which the popups are placed by and which QCursor::pos() also uses.
QRect GlobalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

void Repolish(QWidget* widget) {
    // A changed property alone does not make Qt choose the style rules again; taking the style off
    // and putting it on does.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Sets a property that the style sheet selects on; true when its value changed. A repolish runs
// the whole style sheet of the program over the widget, so the box's pushes, which repeat the same
// state again and again, only repolish when a state really changes.
bool SetStyleProperty(QWidget* widget, const char* name, bool value) {
    if (widget->property(name) == QVariant(value)) return false;
    widget->setProperty(name, value);
    return true;
}
}  // namespace

HomeWidget::HomeWidget(QWidget* parent) : ModalBaseWidget(parent, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    // -1 means that no state has been set yet. StateDriven() does nothing for such an item.
    for (int& state : m_moreStates) state = -1;
    setObjectName(QStringLiteral("HomeWidget"));
    setWindowTitle(QStringLiteral("Orvanta"));  // the program's name
    setWindowModality(Qt::NonModal);
    setResizeEnable(true);
    // Without this attribute Qt sends the window no touch events, and the swipe in event() would
    // have only the mouse path.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("home_widget.qss")));
    setProperty("bInclass", false);
    setProperty("begin", false);
    setProperty("bRemote", false);

    auto* mainLayout = new QHBoxLayout();
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    m_leftColumn = new QVBoxLayout();
    m_leftColumn->setContentsMargins(0, 0, 0, 0);
    m_leftColumn->setSpacing(0);
    // The stretch of 1 gives the picture the spare height, while the bottom menu with 0 keeps its
    // own.
    m_leftColumn->addWidget(PlayerArea(), 1);
    m_bottomMenu = new BottomMenuWidget(this);
    m_leftColumn->addWidget(m_bottomMenu, 0);
    mainLayout->addLayout(m_leftColumn, 1);
    m_rightPanel = new KRContainer(this);
    m_rightPanel->setObjectName(QStringLiteral("RightContainer"));
    // This one pixel at the left is added to the fixed width in SetCallback(), so that the page
    // itself gets its full width.
    m_rightPanel->setContentsMargins(1, 0, 0, 0);
    mainLayout->addWidget(m_rightPanel, 0);
    setLayout(mainLayout);

    m_sizeSaver = new SettingsSaveTimer(this);
    connect(m_bottomMenu, &BottomMenuWidget::bottomMenuClicked, this, &HomeWidget::OnBottomMenuClicked);
    SetSleepWatcher(new SleepWatcher(this));
}

HomeWidget::~HomeWidget() {
    // Writes a size that is still waiting for the timer, which goes away together with the window.
    m_sizeSaver->Flush();
    // Deleted while this object is still a HomeWidget. Left to the parent, they would go in the
    // base destructor, when the members that their events and signals use are already gone.
    delete m_messageBox;
    delete m_layoutPopup;
    delete m_activityMenu;
    delete m_moreMenu;
    delete m_rtmpSelect;
}

// Null only detaches the callback: pages already placed stay where they are.
void HomeWidget::SetCallback(HomeWidgetCallback* callback) {
    m_callback = callback;
    if (!callback) return;
    // Page 0 is the live display; 1 to 4 are the right panel's pages.
    if (QWidget* live = callback->SubPage(0)) PlayerArea()->AddPlayerWidget(live);
    for (int index = 1; index <= 4; ++index) {
        QWidget* page = callback->SubPage(index);
        // A page already in the panel is not added twice when a callback is set again.
        if (page && m_rightPanel->IndexOf(page) < 0) m_rightPanel->AddWidget(page);
    }
    // The panel keeps the width of its first page, the sources, whichever page or tab shows and
    // whichever buttons the bottom menu offers, so the live picture beside it keeps its place; the
    // other pages lay themselves out in that width.
    QWidget* sources = callback->SubPage(1);
    // A hint of 360 gives a panel of 361 with its left margin. Without a sources page, or with a
    // hint that is not positive, the panel's width is left free.
    const int width = sources ? sources->sizeHint().width() : -1;
    if (width > 0) m_rightPanel->setFixedWidth(width + m_rightPanel->contentsMargins().left());
}

ActivitySelectWidget* HomeWidget::ActivityMenu() {
    if (!m_activityMenu) {
        m_activityMenu = new ActivitySelectWidget(this);
        // The filter sees the menu hide, by whatever way, and sets its button in the bottom menu
        // back.
        m_activityMenu->installEventFilter(this);
        connect(m_activityMenu, &ActivitySelectWidget::menuClicked, this, &HomeWidget::OnActivityMenuClicked);
    }
    return m_activityMenu;
}

PlayerContainer* HomeWidget::PlayerArea() {
    if (!m_playerArea) {
        m_playerArea = new PlayerContainer(this);
        // The window's notices are about the live picture: they stand in its middle.
        SetToastArea(m_playerArea);
    }
    return m_playerArea;
}

QPushButton* HomeWidget::FoldButton() {
    if (!m_foldButton) {
        // The button belongs to no layout: PlaceFoldButton() gives it its size and place.
        m_foldButton = new QPushButton(this);
        m_foldButton->setObjectName(QStringLiteral("fold-btn"));
        m_foldButton->hide();
        connect(m_foldButton, &QPushButton::clicked, this, &HomeWidget::OnFoldClicked);
    }
    return m_foldButton;
}

LayoutPopupWidget* HomeWidget::LayoutPopup() {
    if (!m_layoutPopup) {
        m_layoutPopup = new LayoutPopupWidget(this);
        m_layoutPopup->SetCallback(this);
        m_layoutPopup->installEventFilter(this);
    }
    // Read again at each call, not only when the popup is made, so an existing popup follows a
    // change in what is supported. A maximum of 1 or less leaves the popup's own limit untouched.
    const FeatureSupport feature = Data()->GetFeatureSupport();
    if (feature.GetMaxScreenMode() > 1) m_layoutPopup->SetMaxMode(feature.GetMaxScreenMode());
    m_layoutPopup->SetExtraLayoutsVisible(feature.GetExtraLayouts());
    return m_layoutPopup;
}

MoreSelectWidget* HomeWidget::MoreMenu() {
    if (!m_moreMenu) {
        // The states go in through the constructor, so a menu that already exists does not follow
        // later changes. The arguments are not in the order of the item ids.
        m_moreMenu = new MoreSelectWidget(this, m_moreStates[ItemApp], m_moreStates[ItemLocalCast],
                                          m_moreStates[ItemLivePush], m_moreStates[ItemLivePull],
                                          m_moreStates[ItemUIBC], m_moreStates[ItemClassRecording],
                                          m_moreStates[ItemQRShare], m_moreStates[ItemScreen]);
        m_moreMenu->installEventFilter(this);
        connect(m_moreMenu, &MoreSelectWidget::menuClicked, this, &HomeWidget::OnMoreMenuClicked);
    }
    return m_moreMenu;
}

RTMPServerSelectWidget* HomeWidget::RTMPServerSelect() {
    if (!m_rtmpSelect) {
        // A queued connection stores a copy of its arguments and needs the type registered for
        // that. The static makes it happen once.
        static const int registered = qRegisterMetaType<RTMPInfo>("RTMPInfo");
        Q_UNUSED(registered);
        m_rtmpSelect = new RTMPServerSelectWidget(this);
        // The choice goes from its own signal: it is deleted once that has returned.
        connect(m_rtmpSelect, &RTMPServerSelectWidget::chooseRTMPServer, this,
                [this](RTMPInfo server) {
                    // The handler has its own copy of the server, so the dialog can go first. A
                    // receiver of the signal that asks for the dialog again then gets a new one.
                    delete m_rtmpSelect;
                    emit chooseRTMPServer(server);
                },
                Qt::QueuedConnection);
    }
    return m_rtmpSelect;
}

RTMPServerSelectWidget* HomeWidget::CurrentRTMPServerSelect() const { return m_rtmpSelect; }
KRMessageBox* HomeWidget::MessageBox() const { return m_messageBox; }
QLabel* HomeWidget::ClassBadge() const { return m_classBadge; }
MoreSelectWidget* HomeWidget::CurrentMoreMenu() const { return m_moreMenu; }

// An id outside the table gives -1, the same answer as for a state not yet set.
int HomeWidget::MoreItemState(int id) const { return id >= 0 && id < kStateSlots ? m_moreStates[id] : -1; }

void HomeWidget::SetMoreItemState(int id, int value) {
    // Ids without a state are ignored. The same test keeps the index below within the table,
    // because the list holds only ids from 0 to 12.
    if (std::find(std::begin(kStatefulItems), std::end(kStatefulItems), id) == std::end(kStatefulItems)) return;
    m_moreStates[id] = value;
    // An open menu is replaced by a new one with the new state; a closed one is built afresh at
    // its next opening anyway.
    if (m_moreMenu && m_moreMenu->isVisible()) ShowMoreMenu();
}

void HomeWidget::UpdateLayoutState(DealRemoteSwitchScreenModeResponse* response) {
    if (!response) return;
    const ScreenModeData data = response->GetData();
    LayoutPopupWidget* popup = LayoutPopup();
    // A custom layout matches none of the popup's modes, so the mark is taken off instead of
    // showing the mode sent along with it.
    if (data.GetCustomLayout() <= 0) {
        popup->SetModeChecked(data.GetMode(), data.GetSubMode());
    } else {
        popup->ClearModeChecked();
    }
    const int key = SurfaceLayoutWidget::GetKeyCode(data.GetMode(), data.GetSubMode());
    // Key 1 checks the single layout button, key 0 the automatic one, and any other key neither.
    // Both are set in each branch, so a former mark does not stay behind.
    if (key != 0) {
        SetMenuButtonChecked(kSingleLayoutId, key == 1);
        SetMenuButtonChecked(kAutoLayoutId, false);
    } else {
        SetMenuButtonChecked(kSingleLayoutId, false);
        SetMenuButtonChecked(kAutoLayoutId, true);
    }
    popup->SetWindowLayoutChecked(data.GetScreenLayout(), data.GetToolbarLocation());
}

void HomeWidget::SetMenuButtonVisible(int id, bool visible) {
    if (QPushButton* button = m_bottomMenu->MenuButton(id)) button->setVisible(visible);
}

void HomeWidget::SetMenuButtonChecked(int id, bool checked) {
    if (QPushButton* button = m_bottomMenu->MenuButton(id)) button->setChecked(checked);
}

void HomeWidget::SetActivityChecked(bool checked) {
    QPushButton* button = m_bottomMenu->MenuButton(kActivityButtonId);
    button->setChecked(checked);
    if (m_activityMenu) m_activityMenu->Dismiss();
    button->setText(kr::Text(checked ? 1050 : 1049));
}

// The button has three faces: plain outside a lesson, a badge with the class number in a remote
// lesson, and the teacher's picture in any other lesson. Whichever applies, the parts of the other
// two are taken away, so calls may come in any order and repeat.
void HomeWidget::UpdateClassButton(bool inClass) {
    const HDKTLessonHeaderData header = Data()->GetHDKTLessonHeaderData();
    OVManager* manager = OVManager::ShareInstance();
    const int classNumber = manager->SlaveClassNumber(manager->GetMyClassroom());
    const bool remote = header.GetType() == 2 && header.GetSecondType() == 2;
    auto* button = static_cast<PixmapButton*>(m_bottomMenu->MenuButton(kClassButtonId));
    button->setChecked(inClass);
    const bool begin = SetStyleProperty(button, "begin", inClass);
    // Both properties have to be stored before one repolish. The call stands on the left of the ||
    // because on the right it would be skipped whenever "begin" had changed.
    if (SetStyleProperty(button, "bRemote", remote) || begin) Repolish(button);
    if (inClass && remote) {
        if (!button->Pixmap().isNull()) button->SetPixmap(QPixmap());
        if (!m_classBadge) {
            m_classBadge = new QLabel(button);
            m_classBadge->setObjectName(QStringLiteral("class-badge"));
            m_classBadge->setAlignment(Qt::AlignCenter);
            m_classBadge->setStyleSheet(KRTheme::Sheet(
                QStringLiteral("QLabel{font-size:12px; color:@white; border-radius:12px; background: @green}")));
        }
        // Centred on a fixed point of the button: with a width of 80 the badge starts at x = 40 -
        // 12 = 28 and y = 17 - 12 = 5. It is worked out at each call because the button's width
        // can change.
        m_classBadge->setGeometry(button->width() / 2 - kBadgeSize / 2, kBadgeCentreY - kBadgeSize / 2, kBadgeSize,
                                  kBadgeSize);
        m_classBadge->setText(QString::number(classNumber));
        m_classBadge->show();
    } else {
        delete m_classBadge;
        // The picture is made again only when the teacher's picture (or none) is another one.
        const QPixmap avatar = inClass ? Data()->GetHDKTAvatar(header.GetClassTeacherId()) : QPixmap();
        // 0 stands for no lesson and -1 for a lesson whose teacher has no picture. Otherwise it is
        // the pixmap's cache key, which tells one picture from another without comparing pixels.
        const qint64 key = !inClass ? 0 : avatar.isNull() ? -1 : avatar.cacheKey();
        // The second test is for the way back from a remote lesson: that branch clears the picture
        // but leaves the key, so the same teacher would give an equal key and the button would
        // stay empty.
        if (key != m_classPictureKey || (inClass && button->Pixmap().isNull())) {
            m_classPictureKey = key;
            button->SetPixmap(!inClass           ? QPixmap()
                              : avatar.isNull() ? QPixmap(QStringLiteral(":/bottom_menu_olcr_begin_checked.png"))
                                                : CommonTool::roundAvatar(avatar, kAvatarDiameter));
        }
    }
    // The remote text carries the class number and is used whether or not a lesson runs; the other
    // two depend on inClass.
    const QString text = remote ? kr::Text(1420).arg(classNumber) : kr::Text(inClass ? 926 : 872);
    if (button->text() != text) button->setText(text);
}

void HomeWidget::SetRecordInClass(bool inClass) {
    QPushButton* button = m_bottomMenu->MenuButton(kRecordButtonId);
    if (SetStyleProperty(button, "bInclass", inClass)) Repolish(button);
}

void HomeWidget::SetRecordText(const QString& text) {
    QPushButton* button = m_bottomMenu->MenuButton(kRecordButtonId);
    if (button->text() != text) button->setText(text);
}

void HomeWidget::SetEditMode(bool edit) {
    PlayerArea()->setProperty("screenEdit", edit);
    m_bottomMenu->ShowPage(edit ? BottomMenuWidget::EditPage : BottomMenuWidget::MainPage);
}

void HomeWidget::SetAnnotationBar(bool show, QWidget* bar) {
    if (!bar) return;
    if (show) {
        // Index 0 puts the bar above the live picture, over the width of the left column and not
        // of the right panel.
        m_leftColumn->insertWidget(0, bar);
        bar->show();
    } else {
        // This only takes the bar out of the layout. It neither hides nor deletes it, so both stay
        // with the caller.
        m_leftColumn->removeWidget(bar);
    }
}

void HomeWidget::ShowSubPage(int index) {
    // Page 0 is refused because it lives in the player area and not in the panel. Any other index
    // out of range, or a missing callback, leaves the current page showing.
    if (index < 1 || index > 4 || !m_callback) return;
    if (QWidget* page = m_callback->SubPage(index)) m_rightPanel->ShowWidget(page);
}

void HomeWidget::PlaceFoldButton(bool visible) {
    QPushButton* button = FoldButton();
    button->setVisible(visible);
    const QSize size = button->sizeHint();
    button->resize(size);
    // Flush with the right edge and centred in height: in a window of 1280 by 720, a button of 20
    // by 60 goes to x = 1260 and y = 330.
    button->move(width() - size.width(), height() / 2 - size.height() / 2);
    // The button overlaps widgets placed by the layout and would be covered by those that stand
    // higher in the stacking order.
    if (visible) button->raise();
}

void HomeWidget::ShowRTMPServers(const QList<RTMPInfo>& servers) {
    RTMPServerSelectWidget* select = RTMPServerSelect();
    select->UpdateRTMPServers(servers);
    select->open();
}

void HomeWidget::OpenMessageBox(KRMessageBox* box) {
    // This pointer is also the mark that a box is open: the prompts below return at once while it
    // is set.
    m_messageBox = box;
    // The box closes from its own signal: it goes once that has returned.
    connect(box, &KRFrame::closed, this, [this, box] {
        // The queued call can arrive after another box has taken the place. Clearing the pointer
        // then would lose track of the newer box.
        if (m_messageBox == box) m_messageBox = nullptr;
        box->deleteLater();
    }, Qt::QueuedConnection);
    box->open();
}

void HomeWidget::ShowLiveSettingsPrompt(int type) {
    // A prompt that comes while another box is open is dropped, not kept for later.
    if (m_messageBox) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("live-settings-prompt"));
    box->setTitle(kr::Text(type == 0 ? 744 : 745));
    box->setMessage(kr::Text(type == 0 ? 750 : 751));
    box->addButton(kr::Text(752), QMessageBox::AcceptRole);
    box->addButton(kr::Text(3), QMessageBox::RejectRole);
    connect(box, &KRMessageBox::accepted, this, [this] {
        if (m_callback) m_callback->OnCallSettingPage(kr::Text(105));
    });
    OpenMessageBox(box);
}

void HomeWidget::ShowRecordNotice() {
    if (m_messageBox) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("record-notice"));
    box->setMessage(kr::Text(379));
    box->addButton(kr::Text(380), QMessageBox::AcceptRole);
    OpenMessageBox(box);
}

void HomeWidget::ShowLayoutPopup() {
    QPushButton* button = m_bottomMenu->MenuButton(kLayoutButtonId);
    DataCenter* data = Data();
    if (data->IsSharing() && data->GetShareStatus().GetSecond() == 1) {
        // The click has already checked the button, and no popup will open whose hiding would
        // uncheck it, so each refusal does that itself.
        button->setChecked(false);
        ShowToast(kr::Text(488));
        return;
    }
    if (data->IsMutexByLiveReceiver()) {
        button->setChecked(false);
        ShowToast(kr::Text(1245));
        return;
    }
    // An unchecked button means the click was meant to close. The press hid the popup and
    // UncheckUnlessUnderCursor() left the button checked, then the click unchecked it; opening
    // here would bring the popup straight back.
    if (!button->isChecked()) return;
    LayoutPopupWidget* popup = LayoutPopup();
    popup->CleanScreenButton()->setVisible(data->GetHDMI2Status().isDisplayAloneMode());
    popup->Popup(GlobalRect(button), GlobalRect(PlayerArea()), 0);
}

void HomeWidget::ShowMoreMenu() {
    // Deleting clears the guarded pointer, so MoreMenu() has to build a new menu with the current
    // states. With no menu there is nothing to delete.
    delete m_moreMenu;
    QPushButton* button = m_bottomMenu->MenuButton(kMoreButtonId);
    // Set by hand because this is also reached from SetMoreItemState(), without any click on the
    // button.
    button->setChecked(true);
    MoreSelectWidget* menu = MoreMenu();
    menu->Popup(GlobalRect(button), GlobalRect(PlayerArea()), 0);
}

void HomeWidget::SetSleepWatcher(SleepWatcher* watcher) {
    // The former watcher is only disconnected, so that one sleep is not reported twice. It is not
    // deleted here: the one made in the constructor stays a child of the window.
    if (m_sleepWatcher) disconnect(m_sleepWatcher, nullptr, this, nullptr);
    m_sleepWatcher = watcher;
    if (watcher) connect(watcher, &SleepWatcher::prepareForSleep, this, &HomeWidget::OnPrepareForSleep);
}

QSize HomeWidget::sizeHint() const {
    QSize size(kDefaultWidth, kDefaultHeight);
    // Reads what resizeEvent() stored: "1600,900" gives 1600 by 900. An empty text, or one that
    // does not split into two parts, gives the default size.
    const QString saved = Settings()->GetHomeWidgetSize();
    if (saved.isEmpty()) return size;
    const QStringList parts = saved.split(QLatin1Char(','));
    if (parts.size() == 2) size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
    return size;
}

// The checked value is the button's state after the click, so for the buttons that toggle it is
// the state being asked for. An unknown id does nothing.
void HomeWidget::OnBottomMenuClicked(int id, bool checked) {
    if (!m_callback) {
        qDebug() << "HomeWidget::OnBottomMenuClicked Callback is Q_NULLPTR";
        return;
    }
    switch (id) {
    case 0: m_callback->OnCallClassroom(checked); break;
    case 1: m_callback->OnCallAnnotation(checked); break;
    case 2: m_callback->OnCallWhiteboard(checked); break;
    case 3: m_callback->OnCallShare(checked); break;
    case 4: m_callback->OnCallRecord(checked); break;
    case 5: m_callback->OnCallCapture(false); break;
    case 6: ShowLayoutPopup(); break;
    case 7:
        // With the activity menu still on screen, the click neither starts nor ends anything.
        if (m_activityMenu && m_activityMenu->isVisible()) break;
        if (checked) {
            m_callback->OnCallActivity();
        } else {
            // Unchecking goes through the same call as a choice in the activity menu, with -1
            // where that passes the id of an item.
            m_callback->OnCallQuestion(-1);
        }
        break;
    case 8: ShowMoreMenu(); break;
    case 9: m_callback->OnCallSingleLayout(checked); break;
    case 10: m_callback->OnCallAutoLayout(checked); break;
    case 11: m_callback->OnCallExitLayoutEdit(); break;
    default: break;
    }
}

void HomeWidget::OnActivityMenuClicked(int id) {
    if (m_callback) m_callback->OnCallQuestion(id);
    if (m_activityMenu) m_activityMenu->Dismiss();
}

// True means that the action is refused and the user has been told why. Value 2 with second 1
// refuses in any case, the other two kinds of sharing only when their flag is set. With (true,
// false), for instance, value 1 is refused and value 2 with second 2 goes through.
bool HomeWidget::ShareGuard(bool with487, bool with489) {
    DataCenter* data = Data();
    if (!data->IsSharing()) return false;
    const ShareStatus share = data->GetShareStatus();
    int textId = 0;
    if (share.GetValue() == 1 && with487) textId = 487;
    if (share.GetValue() == 2 && share.GetSecond() == 1) textId = 488;
    if (share.GetValue() == 2 && share.GetSecond() == 2 && with489) textId = 489;
    if (textId == 0) return false;
    ShowToast(kr::Text(textId));
    return true;
}

bool HomeWidget::LiveReceiverGuard() {
    if (!Data()->IsMutexByLiveReceiver()) return false;
    ShowToast(kr::Text(1245));
    return true;
}

// Passes the item's stored state on as it is, not reversed: 1 calls with true and 0 with false.
// Any other value, such as the initial -1, makes no call, so a click before the first state
// arrives has no effect.
void HomeWidget::StateDriven(int state, void (HomeWidgetCallback::*operation)(bool)) {
    if (!m_callback) return;
    if (state == 1) (m_callback->*operation)(true);
    if (state == 0) (m_callback->*operation)(false);
}

void HomeWidget::OnMoreMenuClicked(int id) {
    // The menu emits from its own button: it goes once the signal has returned.
    if (m_moreMenu) {
        // The filter goes first, since the button is set back below without looking at the cursor.
        // The pointer is cleared at the end so that ShowMoreMenu() does not delete a menu whose
        // signal is still running.
        m_moreMenu->removeEventFilter(this);
        m_moreMenu->hide();
        m_moreMenu->deleteLater();
        m_moreMenu = nullptr;
    }
    m_bottomMenu->MenuButton(kMoreButtonId)->setChecked(false);
    HomeWidgetCallback* cb = m_callback;
    switch (id) {
    case 0: {
        HDKTClassroomManager* classroom = OVManager::ShareInstance()->ClassroomManager();
        // Asked before the other two guards, so a running class is what the user hears about even
        // while something is shared as well.
        if (classroom && classroom->WarnIfClassRunning(this)) return;
        // The || stops at the first guard that refuses, so a single notice appears. The other
        // cases with both guards work the same way.
        if (ShareGuard(true, true) || LiveReceiverGuard()) return;
        if (cb) cb->OnCallApps();
        return;
    }
    case 1: StateDriven(m_moreStates[ItemLivePush], &HomeWidgetCallback::OnCallLivePush); return;
    case 2: StateDriven(m_moreStates[ItemLivePull], &HomeWidgetCallback::OnCallLivePull); return;
    case 3: StateDriven(m_moreStates[ItemLocalCast], &HomeWidgetCallback::OnCallLocalCast); return;
    case 4:
        // Even with both flags off, ShareGuard() still refuses for value 2 with second 1.
        if (ShareGuard(false, false) || LiveReceiverGuard()) return;
        if (cb) cb->OnCallStorage();
        return;
    case 5:
        if (ShareGuard(false, false) || LiveReceiverGuard()) return;
        if (cb) cb->OnCallQRShare();
        return;
    case 6:
        if (cb) cb->OnCallVolume();
        return;
    case 7: StateDriven(m_moreStates[ItemUIBC], &HomeWidgetCallback::OnCallUIBC); return;
    case 8:
        if (ShareGuard(true, false) || LiveReceiverGuard()) return;
        if (cb) cb->OnCallSetting(QString());
        return;
    case 9:
        if (ShareGuard(false, false) || LiveReceiverGuard()) return;
        if (cb) cb->OnCallAbout();
        return;
    case 10:
        if (cb) cb->OnCallCampusLive();
        return;
    case 11:
        // A recording that already runs bars this item, and the user gets a notice in place of the
        // call.
        if (Data()->IsRecording()) {
            ShowToast(kr::Text(490));
            return;
        }
        if (cb) cb->OnCallClassRecording();
        return;
    case 12:
        if (cb) cb->OnCallScreen();
        return;
    case 15:
        if (cb) {
            if (QWidget* page = cb->SubPage(4)) m_rightPanel->ShowWidget(page);
        }
        return;
    case 16:
        if (cb) cb->OnCallDevice();
        return;
    default: return;
    }
}

void HomeWidget::OnFoldClicked() {
    if (m_callback) m_callback->UnfoldRightPanel();
}

void HomeWidget::OnPrepareForSleep(bool sleeping) {
    // The sense is turned round: going to sleep reports false, waking up reports true.
    if (m_callback) m_callback->OnPowerChanged(!sleeping);
}

void HomeWidget::OnLayoutModeClicked(int mode, int subMode) {
    if (m_callback) m_callback->SwitchScreenMode(mode, subMode);
    // Dismissing hides the popup, which brings the event filter to uncheck the layout button. The
    // handlers below end in the same way.
    if (m_layoutPopup) m_layoutPopup->Dismiss();
}

void HomeWidget::OnWindowLayoutClicked(int layout, int location) {
    if (m_callback) m_callback->SetWindowLayout(layout, location);
    if (m_layoutPopup) m_layoutPopup->Dismiss();
}

void HomeWidget::OnRestoreLayoutConfirmed() {
    if (m_callback) m_callback->RestoreScreenMode();
    if (m_layoutPopup) m_layoutPopup->Dismiss();
}

void HomeWidget::OnCleanSecondScreenConfirmed() {
    if (m_callback) m_callback->CleanSecondScreen();
    if (m_layoutPopup) m_layoutPopup->Dismiss();
}

void HomeWidget::OnSnapshotClicked() {
    ShowSubPage(2);
    if (m_layoutPopup) m_layoutPopup->Dismiss();
}

void HomeWidget::SetSpeaker(bool flag, int value) {
    if (m_callback) m_callback->SetSpeaker(flag, value);
}

void HomeWidget::SetMic(bool flag, int value) {
    if (m_callback) m_callback->SetMic(flag, value);
}

void HomeWidget::SetSpeakerTest(bool start) {
    if (m_callback) m_callback->SetSpeakerTest(start);
}

void HomeWidget::SetMicTest(bool start) {
    if (m_callback) m_callback->SetMicTest(start);
}

void HomeWidget::OnVolumeDialogEvent() {
    if (m_callback) m_callback->OnVolumeDialogEvent();
}

QRect HomeWidget::RightPanelRect() const {
    // In the window's own coordinates, as the touch and mouse positions are, so the two can be
    // compared directly.
    return QRect(m_rightPanel->mapTo(this, QPoint(0, 0)), m_rightPanel->size());
}

void HomeWidget::ApplySwipe(const QPoint& stop) {
    // Counts only when the press began inside the right panel; a drag that starts over the live
    // picture changes nothing.
    if (!m_swipeArmed || !m_callback) return;
    const int dx = stop.x() - m_startPos.x();
    // Only the horizontal distance counts, and it has to exceed kSwipeDistance; exactly that
    // distance does nothing. Moving right hides the panel and moving left shows it.
    if (dx > kSwipeDistance) m_callback->ShowRightPanel(false);
    if (dx < -kSwipeDistance) m_callback->ShowRightPanel(true);
}

bool HomeWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // Disarmed first, so that a touch with two or more fingers cannot go on with the start
        // point of an earlier one.
        m_swipeArmed = false;
        if (touch->touchPoints().size() == 1) {
            m_startPos = touch->touchPoints().first().pos().toPoint();
            m_swipeArmed = RightPanelRect().contains(m_startPos);
        }
        // Qt sends the updates and the end of a touch only to a widget that accepts its beginning.
        // Accepting also keeps Qt from making mouse events out of it, which would run the swipe a
        // second time.
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate:
        event->accept();
        return true;
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->touchPoints().size() == 1) ApplySwipe(touch->touchPoints().first().pos().toPoint());
        event->accept();
        return true;
    }
    default:
        return ModalBaseWidget::event(event);
    }
}

// Runs when a popup hides. The mouse button still being down over the opener is what tells a press
// on it from the other ways of closing.
void HomeWidget::UncheckUnlessUnderCursor(int id) {
    QPushButton* button = m_bottomMenu->MenuButton(id);
    // A press on the button itself closed the popup: its click decides. Closed any other way (Esc,
    // a choice, a press elsewhere), the button goes back, wherever the cursor rests.
    const bool pressOnButton =
        QGuiApplication::mouseButtons() != Qt::NoButton && GlobalRect(button).contains(QCursor::pos());
    if (!pressOnButton) button->setChecked(false);
}

namespace {
// A popup being destroyed hides once more while it is only a QWidget: that hide is not the popup's.
template <typename T>
bool IsPopup(QObject* watched, const QPointer<T>& popup) {
    // The cast fails for an object already reduced to a plain QWidget, and the comparison rules
    // out another widget of the same type or a popup that no longer exists.
    return qobject_cast<T*>(watched) && watched == popup.data();
}
}  // namespace

bool HomeWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        if (IsPopup(watched, m_layoutPopup)) UncheckUnlessUnderCursor(kLayoutButtonId);
        if (IsPopup(watched, m_activityMenu)) UncheckUnlessUnderCursor(kActivityButtonId);
        if (IsPopup(watched, m_moreMenu)) UncheckUnlessUnderCursor(kMoreButtonId);
    }
    // The hide event is only observed, and goes on to the base class like any other.
    return ModalBaseWidget::eventFilter(watched, event);
}

void HomeWidget::mousePressEvent(QMouseEvent* event) {
    ModalBaseWidget::mousePressEvent(event);
    m_swipeArmed = false;
    m_startPos = event->pos();
    qDebug() << "m_startPos" << m_startPos;
    qDebug() << "m_startPos geo" << RightPanelRect();
    // The mouse path does what a one-finger touch does: the press stores the start and arms the
    // swipe, the release measures it.
    m_swipeArmed = RightPanelRect().contains(m_startPos);
}

void HomeWidget::mouseReleaseEvent(QMouseEvent* event) {
    ModalBaseWidget::mouseReleaseEvent(event);
    qDebug() << "stopPos" << event->pos();
    ApplySwipe(event->pos());
}

void HomeWidget::keyPressEvent(QKeyEvent* event) {
    // Esc ends here without effect. Other keys go straight to QWidget, past whatever
    // ModalBaseWidget does with keys.
    if (event->key() == Qt::Key_Escape) return;
    QWidget::keyPressEvent(event);
}

void HomeWidget::resizeEvent(QResizeEvent* event) {
    ModalBaseWidget::resizeEvent(event);
    if (event->size() != event->oldSize()) {
        LocalSettings* settings = Settings();
        // Width, comma, height: the form that sizeHint() splits again.
        settings->SetHomeWidgetSize(QStringLiteral("%1,%2").arg(event->size().width()).arg(event->size().height()));
        settings->OnHomeWidgetSizeChanged();
        // The file is written once the drag has settled, not at every step of it.
        m_sizeSaver->Start();
    }
    // The right edge has moved, so the button is placed anew and keeps its visibility. The null
    // test lets this run before the button was ever made; PlaceFoldButton() then makes it, hidden.
    PlaceFoldButton(m_foldButton && m_foldButton->isVisible());
}

void HomeWidget::closeEvent(QCloseEvent* event) {
    // A window that is not on screen closes without a question.
    if (!isVisible()) {
        event->accept();
        return;
    }
    // The size is written before the question, so it is stored whatever the answer leads to.
    m_sizeSaver->Flush();
    LogoutDlg dialog(this);
    // Log out ends the lesson on the box; the question says so while one runs.
    dialog.SetLessonRunning(Data()->GetHDKTStatus() >= kHDKTLessonStarted || Data()->GetOLCRStatus() != 0);
    const int answer = dialog.exec();
    if (m_callback) {
        // Any answer other than these two, such as closing the dialog, leaves the window and the
        // session as they were.
        if (answer == LogoutDlg::Logout) m_callback->OnCallLogout();
        if (answer == LogoutDlg::StandBy) m_callback->OnCallStandBy();
    }
    // The close itself is refused whatever the answer was: logging out and standing by are the
    // callback's work, and the window stays until that takes it away.
    event->ignore();
}

bool HomeWidget::nativeEvent(const QByteArray& eventType, void* message, long* result) {
    // Sleep and wake-up come from the system bus here (SleepWatcher), not from window messages.
    return ModalBaseWidget::nativeEvent(eventType, message, result);
}

/*
 * Runs the start window: a search field, the cloud login button or the logged-in user's name, and
 * the list of boxes. User actions leave through the callback or, for the search, through a signal,
 * and the last device used is remembered in m_device. Clicks from the card menu, the user menu and
 * the title menu arrive in OnButtonMenuClicked, which tells them apart by pointer. SetCallback
 * must be called before these actions have an effect. The window size goes into the settings at
 * each resize, and a pending write is flushed when the window closes, hides or is destroyed.
 */
#include "LoginWidget.h"

#include <QCursor>
#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "HttpNetworkManager.h"
#include "DeviceListWidget.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "LocalSettings.h"
#include "SettingsSaveTimer.h"

namespace {
using kr::Text;
constexpr int kSearchPlaceholder = 90365;
constexpr int kSearchIconRoom = 20;
constexpr int kTopRowHeight = 30;
LocalSettings* Settings() { return AppManager::DefaultManager()->GetSettings(); }
}  // namespace

LoginWidget::LoginWidget(QWidget* parent, Qt::WindowFlags flags) : LoginBaseWidget(parent, flags) {
    setObjectName(QStringLiteral("LoginWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("login_select_device_widget.qss")));

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(32, 20, 32, 32);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 5, 0);
    m_searchLabel = new QLabel(Text(365));
    m_searchLabel->setObjectName(QStringLiteral("search-label"));
    m_searchEdit = new QLineEdit();
    m_searchEdit->setObjectName(QStringLiteral("search-edit"));
    m_searchEdit->setClearButtonEnabled(true);
    // Ours: the search matches the boxes' names. The style sheet draws the magnifier where the
    // field's content starts: the text begins after it.
    m_searchEdit->setPlaceholderText(Text(kSearchPlaceholder));
    m_searchEdit->setTextMargins(kSearchIconRoom, 0, 0, 0);
    // Ours: as tall as the cloud-login button beside it, so the row reads as one line.
    m_searchEdit->setFixedHeight(kTopRowHeight);
    m_cloudLoginButton = new QPushButton(Text(902));
    m_cloudLoginButton->setObjectName(QStringLiteral("login-edu-cloud-btn"));
    m_cloudLoginButton->setFixedHeight(kTopRowHeight);

    m_personalArea = new QWidget();
    auto* personal = new QHBoxLayout(m_personalArea);
    personal->setContentsMargins(0, 0, 0, 0);
    personal->setSpacing(5);
    m_personalName = new QLabel();
    m_personalName->setObjectName(QStringLiteral("personal-name-label"));
    m_personalName->setFixedHeight(kTopRowHeight);
    m_personalArrow = new QLabel();
    m_personalArrow->setObjectName(QStringLiteral("personal-arrow-label"));
    m_personalArrow->setPixmap(QPixmap(QStringLiteral(":/arrow_down_white.png")));
    personal->addWidget(m_personalName);
    personal->addSpacing(10);
    personal->addWidget(m_personalArrow);
    // Not part of the layout: the button lies over the name and the arrow, making them one click
    // area.
    m_personalButton = new QPushButton(m_personalArea);
    m_personalButton->setObjectName(QStringLiteral("personal-center-btn"));
    m_personalButton->setFlat(true);

    top->addWidget(m_searchLabel);
    top->addWidget(m_searchEdit);
    top->addStretch();
    top->addWidget(m_cloudLoginButton);
    top->addWidget(m_personalArea);
    layout->addLayout(top);

    auto* listRow = new QHBoxLayout();
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(10);
    m_deviceList = new DeviceListWidget();
    listRow->addWidget(m_deviceList);
    layout->addLayout(listRow);
    setLayout(layout);

    m_cloudLoginButton->show();
    m_personalArea->hide();
    m_personalName->clear();

    m_sizeSaver = new SettingsSaveTimer(this);

    // Blanks around the text are dropped, so a field with only spaces sends an empty search.
    connect(m_searchEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { emit searchTextChanged(text.trimmed()); });
    connect(m_cloudLoginButton, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->OnLoginEduCloud();
    });
    connect(m_personalButton, &QPushButton::clicked, this, &LoginWidget::OnPersonalCenterPressed);
    connect(m_deviceList, &DeviceListWidget::deviceClicked, this, &LoginWidget::OnDeviceClicked);
    connect(m_deviceList, &DeviceListWidget::menuClicked, this, &LoginWidget::handleShowDeviceMenu);
}

LoginWidget::~LoginWidget() {
    // The saver is a child of this window and still exists here; Qt deletes children only after
    // this body has run.
    m_sizeSaver->Flush();
    delete m_newClassPrompt;
}

void LoginWidget::SetCallback(LoginWidgetCallback* callback) {
    // Both pointers are set together, so a test of m_callback also covers the m_baseCallback that
    // HandleTitleMenu uses.
    SetBaseCallback(callback);
    m_callback = callback;
}

void LoginWidget::SetModel(QSortFilterProxyModel* model) { m_deviceList->SetModel(model); }

// A stored "1000,700" gives 1000 by 700. Anything but two positive whole numbers, such as an empty
// setting, "1000" or "0,700", falls back to 912 by 640.
QSize LoginWidget::sizeHint() const {
    const QStringList parts = Settings()->GetLoginWidgetSize().split(QLatin1Char(','));
    if (parts.size() == 2) {
        bool okW = false;
        bool okH = false;
        const int w = parts[0].trimmed().toInt(&okW, 10);
        const int h = parts[1].trimmed().toInt(&okH, 10);
        if (okW && okH && w > 0 && h > 0) {
            return QSize(w, h);
        }
    }
    return QSize(912, 640);
}

// The second argument of OnDeviceSelected is false here and true in SelectForCast. The device is
// remembered before the callback runs, so a new-class prompt opened from there already finds it.
void LoginWidget::SelectForControl(Device device) {
    m_device = device;
    if (m_callback) m_callback->OnDeviceSelected(device, false);
}

void LoginWidget::SelectForCast(Device device) {
    m_device = device;
    if (m_callback) m_callback->OnDeviceSelected(device, true);
}

void LoginWidget::OnDeviceClicked(Device device) {
    m_device = device;
    if (m_callback) m_callback->OnDeviceSelected(device, false);
}

void LoginWidget::handleShowDeviceMenu(Device device) {
    m_device = device;
    if (!m_deviceMenu) {
        m_deviceMenu = new ButtonMenuPopupWidget(2, this, this);
        m_deviceMenu->SetButtonText(0, Text(356));
        m_deviceMenu->SetButtonText(1, Text(357));
    }
    // The menu is built once and reused, so this entry is shown or hidden anew for each card: it
    // appears only when the box's status is 2.
    m_deviceMenu->SetButtonVisible(1, device.GetStatus() == 2);
    m_deviceMenu->Popup(QRect(QCursor::pos(), QSize(1, 1)), QRect(mapToGlobal(QPoint(0, 0)), size()), 2);
}

void LoginWidget::SetLoginState(bool loggedIn) {
    if (loggedIn) {
        m_cloudLoginButton->hide();
        m_personalArea->show();
        DataCenter* data = AppManager::DefaultManager()->GetDataCenter();
        const NamePwdInfo account = data->GetLoginAccount();
        // Login type 1 adds the user name from the user details in brackets. The two-argument
        // arg() replaces both markers in one pass, so a "%2" inside the account name is not taken
        // for a marker.
        const QString name = account.GetLoginType() == 1
                                 ? QStringLiteral("%1 (%2)").arg(account.GetName(), data->GetUserDetail().GetUserName())
                                 : account.GetName();
        m_personalName->setText(QFontMetrics(m_personalName->font()).elidedText(name, Qt::ElideRight, 200));
        // The text must be set before this, as the size hint depends on it. The button is then
        // raised above the labels to receive their clicks.
        m_personalButton->setGeometry(QRect(QPoint(0, 0), m_personalArea->sizeHint()));
        m_personalButton->show();
        m_personalButton->raise();
    } else {
        m_cloudLoginButton->show();
        m_personalArea->hide();
        m_personalName->clear();
    }
}

void LoginWidget::OnPersonalCenterPressed() {
    qDebug() << "personal center pressed \n";
    delete m_personalMenu;
    KRProgressHUD::showHUDInWidget(this, 500);
    HttpNetworkManager* network = AppManager::DefaultManager()->GetHttpNetworkManager();
    if (!network) return;
    // Set before the request, so that the answer is accepted by onWebCheckResult.
    m_webCheckPending = true;
    // Connected once only: a second connection would deliver each result twice.
    if (!m_webCheckConnected) {
        m_webCheckConnected = true;
        connect(network, &HttpNetworkManager::webNetStatusChecked, this, &LoginWidget::onWebCheckResult,
                Qt::QueuedConnection);
    }
    network->CheckWebNetStatus();
}

void LoginWidget::onWebCheckResult(bool reachable) {
    if (!m_webCheckPending) return;  // a check that this window did not ask for
    // After two quick presses the first answer clears the flag, and the second is dropped instead
    // of opening another menu.
    m_webCheckPending = false;
    KRProgressHUD::hideHUDForWidget(this);
    delete m_personalMenu;
    m_personalMenu = new ButtonMenuPopupWidget(2, this, this);
    m_personalMenu->SetButtonText(0, Text(1267));
    m_personalMenu->SetButtonText(1, Text(1266));
    const NamePwdInfo account = AppManager::DefaultManager()->GetDataCenter()->GetLoginAccount();
    // Entry 0 switches the user and needs both a reachable network and login type 1; with type 1
    // but no network it is disabled. Entry 1, the logout, is left as created.
    m_personalMenu->SetButtonStatus(reachable && account.GetLoginType() == 1, false, 0);
    const QRect anchor(m_personalArea->mapToGlobal(QPoint(0, 0)), m_personalArea->size());
    m_personalMenu->Popup(anchor, QRect(mapToGlobal(QPoint(0, 0)), size()), 2);
}

void LoginWidget::ShowNewClassPrompt() {
    delete m_newClassPrompt;
    m_newClassPrompt = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    m_newClassPrompt->setMessage(Text(1032));
    // The device is read from m_device when the prompt is accepted, not when it is opened.
    connect(m_newClassPrompt, &KRMessageBox::accepted, this, [this] {
        if (m_callback) m_callback->OnStartNewClassroom(m_device);
    });
    QPointer<KRMessageBox> prompt = m_newClassPrompt;
    // Runs later from the event loop, when the prompt may already have been replaced; the
    // comparison keeps the newer prompt's pointer from being cleared.
    connect(m_newClassPrompt, &KRMessageBox::finished, this, [this, prompt] {
        if (!prompt) return;
        if (m_newClassPrompt == prompt) m_newClassPrompt = nullptr;
        prompt->deleteLater();
    }, Qt::QueuedConnection);
    m_newClassPrompt->open();
}

void LoginWidget::OnButtonMenuClicked(QWidget* menu, int entry) {
    if (!m_callback) {
        qDebug() << "[LoginWidget::OnButtonMenuClicked] Callback is 0x0";
        return;
    }
    // The null test matters because m_deviceMenu is null until a card menu is first shown, and a
    // null sender would then match it.
    if (menu && menu == m_deviceMenu) {
        // A copy, so the callback gets the clicked device even if m_device changes meanwhile.
        const Device device = m_device;
        m_deviceMenu->Dismiss();
        if (entry == 0) {
            m_callback->OnDeviceSelected(device, true);
        } else if (entry == 1) {
            m_callback->OnStartNewClassroom(device);
        }
        return;
    }
    if (menu && menu == m_personalMenu) {
        m_personalMenu->Dismiss();
        if (entry == 0) {
            m_callback->OnShowSwitchUser();
        } else if (entry == 1) {
            m_callback->OnAccountLogout();
        }
        return;
    }
    HandleTitleMenu(menu, entry);
}

// An area of 200 by 40 in the lower left corner. For a window of 912 by 640 it starts at (0, 600)
// and covers rows 600 to 639.
QRect LoginWidget::HiddenAreaRect(const QRect& windowRect) {
    return QRect(0, windowRect.height() - 40, 200, 40);
}

void LoginWidget::mousePressEvent(QMouseEvent* event) {
    if (HiddenAreaRect(rect()).contains(event->pos())) {
        // Presses elsewhere do not reset the count, and no time limit applies. Without a callback
        // it can grow past 5, hence the comparison with >= below.
        ++m_hiddenPresses;
        if (m_hiddenPresses >= 5 && m_callback) {
            m_hiddenPresses = 0;
            m_callback->OnShowConfig();
        }
    }
    // Other presses stop here; the frame has taken those on its border before they come here.
}

void LoginWidget::resizeEvent(QResizeEvent* event) {
    LoginBaseWidget::resizeEvent(event);
    if (event->size() != event->oldSize()) {
        LocalSettings* settings = Settings();
        // The "width,height" form is the one sizeHint reads back, so both must change together.
        settings->SetLoginWidgetSize(QStringLiteral("%1,%2").arg(event->size().width()).arg(event->size().height()));
        settings->OnLoginWidgetSizeChanged();
        m_sizeSaver->Start();
    }
}

void LoginWidget::closeEvent(QCloseEvent* event) {
    m_sizeSaver->Flush();
    LoginBaseWidget::closeEvent(event);
}

// A window can be hidden without being closed, so a pending size is written here too.
void LoginWidget::hideEvent(QHideEvent* event) {
    m_sizeSaver->Flush();
    LoginBaseWidget::hideEvent(event);
}


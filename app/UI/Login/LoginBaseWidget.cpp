/*
 * Provides the title-bar menu shared by the start windows and the dialog for choosing the local
 * address. The menu button opens a popup of five entries; a click comes back through
 * OnButtonMenuClicked, and HandleTitleMenu answers it by calling the callback, flipping a setting
 * or opening the dialog. A changed setting is set first, then announced through its change method,
 * then saved.
 */
#include "LoginBaseWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DeviceFinder.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "LocalSettings.h"

namespace {
using kr::Text;
LocalSettings* Settings() { return AppManager::DefaultManager()->GetSettings(); }
const QString kCheckNormal = QStringLiteral(":/wqlb_student_checkbox_0");
const QString kCheckSelected = QStringLiteral(":/wqlb_student_checkbox_2");
}  // namespace

LoginBaseWidget::LoginBaseWidget(QWidget* parent, Qt::WindowFlags flags) : BaseWidget(parent, flags) {
    // The start windows carry the program's name, as the main window does.
    setWindowTitle(QStringLiteral("Orvanta"));
    m_menuButton = new QPushButton();
    m_menuButton->setObjectName(QStringLiteral("menu"));
    m_menuButton->setIcon(QIcon(QStringLiteral(":/head_menu.png")));
    m_menuButton->setFixedSize(30, 30);
    m_menuButton->setFlat(true);
    HeadView()->SetWidget(m_menuButton);
    connect(m_menuButton, &QPushButton::clicked, this, &LoginBaseWidget::OnMenuBtnClicked);
}

LoginBaseWidget::~LoginBaseWidget() { delete m_ipDialog; }

void LoginBaseWidget::OnMenuBtnClicked(bool) {
    if (!m_titleMenu) {
        m_titleMenu = new CustomMenuPopupWidget(5, this, this);
        // The position in this array is the entry number, so the order must match the cases in
        // HandleTitleMenu.
        const int texts[] = {353, 8, 354, 355, 366};
        for (int i = 0; i < 5; ++i) m_titleMenu->SetButtonText(i, Text(texts[i]));
        m_titleMenu->SetButtonPictures(2, kCheckNormal, kCheckSelected);
        m_titleMenu->SetButtonPictures(3, kCheckNormal, kCheckSelected);
    }
    // The settings can change between openings, so both check marks are set anew each time.
    m_titleMenu->SetSelected(2, Settings()->GetAutoControl());
    m_titleMenu->SetSelected(3, Settings()->GetAutoCast());
    const QRect anchor(m_menuButton->mapToGlobal(QPoint(0, 0)), m_menuButton->size());
    m_titleMenu->Popup(anchor, QRect(mapToGlobal(QPoint(0, 0)), size()), 2);
}

void LoginBaseWidget::OnButtonMenuClicked(QWidget* menu, int entry) {
    // HandleTitleMenu uses m_baseCallback without testing it, so this check must come first.
    // Without a callback even the entries that only change settings do nothing.
    if (!m_baseCallback) {
        qDebug() << "[LoginBaseWidget::OnButtonMenuClicked] Callback is 0x0";
        return;
    }
    HandleTitleMenu(menu, entry);
}

bool LoginBaseWidget::HandleTitleMenu(QWidget* menu, int entry) {
    if (!m_titleMenu || menu != m_titleMenu) {
        return false;
    }
    LocalSettings* settings = Settings();
    switch (entry) {
    case 0:
        m_baseCallback->OnShowPhotos();
        break;
    case 1:
        m_baseCallback->OnShowAbout();
        break;
    // The two automatic modes exclude each other, though both may be off. With cast on and control
    // off, this entry gives control on and cast off; a second click turns control off and leaves
    // cast off.
    case 2: {
        const bool on = !settings->GetAutoControl();
        settings->SetAutoControl(on);
        settings->OnAutoControlChanged();
        if (on) {
            settings->SetAutoCast(false);
            settings->OnAutoCastChanged();
        }
        settings->Save(QString());
        break;
    }
    case 3: {
        const bool on = !settings->GetAutoCast();
        settings->SetAutoCast(on);
        settings->OnAutoCastChanged();
        if (on) {
            settings->SetAutoControl(false);
            settings->OnAutoControlChanged();
        }
        settings->Save(QString());
        break;
    }
    case 4:
        ShowLocalAddressDialog();
        break;
    default:
        break;
    }
    if (m_titleMenu) {
        m_titleMenu->Dismiss();
    }
    return true;
}

void LoginBaseWidget::ShowLocalAddressDialog() {
    delete m_ipDialog;
    // The group's parent is this window, not the dialog, so it is deleted separately; otherwise
    // one more would remain after each opening.
    delete m_ipGroup;
    m_ipGroup = nullptr;
    m_ipDialog = new KRMessageBox(KRMessageBox::TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, this);
    m_ipDialog->setTitle(Text(366));
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    m_ipGroup = new QButtonGroup(this);
    m_ipGroup->setExclusive(true);
    const QStringList addresses = DeviceFinder::ShareInstance()->AvailableIps();
    const QString saved = Settings()->GetLocalIP();
    for (int i = 0; i < addresses.size(); ++i) {
        auto* button = new QPushButton(addresses[i], body);
        button->setObjectName(QStringLiteral("ip-btn"));
        button->setCheckable(true);
        m_ipGroup->addButton(button, i);
        layout->addWidget(button);
        // If the saved address is not among those found, no button starts checked, and OK without
        // a choice changes nothing.
        if (!saved.isEmpty() && addresses[i] == saved) {
            button->setChecked(true);
        }
    }
    m_ipDialog->setWidget(body);
    connect(m_ipDialog, &KRMessageBox::accepted, this, &LoginBaseWidget::OnLocalAddressAccepted);
    QPointer<KRMessageBox> dialog = m_ipDialog;
    // Queued, so this runs from the event loop after the signal has been handled. By then the
    // dialog may have been deleted, or m_ipDialog may point to a newer one, which must not be
    // cleared.
    connect(m_ipDialog, &KRMessageBox::finished, this, [this, dialog] {
        if (!dialog) return;
        if (m_ipDialog == dialog) m_ipDialog = nullptr;
        dialog->deleteLater();
    }, Qt::QueuedConnection);
    m_ipDialog->open();
}

void LoginBaseWidget::OnLocalAddressAccepted() {
    QAbstractButton* checked = m_ipGroup ? m_ipGroup->checkedButton() : nullptr;
    if (!checked || checked->text() == Settings()->GetLocalIP()) {
        return;
    }
    LocalSettings* settings = Settings();
    settings->SetLocalIP(checked->text());
    settings->OnLocalIPChanged();
    settings->Save(QString());
    // Called last, so the receiver already finds the new address in the settings.
    if (m_baseCallback) {
        m_baseCallback->OnLocalIpChanged();
    }
}

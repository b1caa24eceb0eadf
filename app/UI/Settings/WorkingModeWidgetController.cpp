/*
 * Runs the working-mode dialog: builds it around one settings page, reads the box's network
 * settings, holds the edited values and sends them back together. The page works through the
 * callback it is given: GetData hands out the stored members and ChangeData overwrites them. The
 * action button leads to Apply, which stores the checked mode first and then uses the kWired key
 * to start the request. Replies of the read and the change arrive in the same two handlers and are
 * told apart by the manager pointer. An applied change closes the dialog, while a failed one
 * leaves it open and reports the failure to the page.
 */
#include "WorkingModeWidgetController.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "NetworkKeys.h"
#include "WifiClient.h"
#include "WorkingModeWidget.h"

using namespace network_key;

namespace {
// The one GetEthResult() value that counts as applied; another value is reported as a failure even
// when the reply itself has result 0.
constexpr int kDone = 1;
constexpr int kTextTitle = 91130;
}  // namespace

WorkingModeWidgetController::WorkingModeWidgetController(bool hasAccessPoint, int workingMode, QWidget* parent)
    : m_hasAccessPoint(hasAccessPoint), m_workingMode(workingMode), m_parent(parent) {}

// The page leaves the dialog before the dialog is deleted, since Qt deletes children with their
// parent and the page would go too. If the parent window has already destroyed the dialog, the
// QPointer is null and the delete does nothing.
WorkingModeWidgetController::~WorkingModeWidgetController() {
    if (Page()) Page()->setParent(nullptr);
    m_parent = nullptr;
    delete m_dialog.data();
    delete m_read;
    delete m_change;
}

// Builds page and dialog on the first call and returns the same dialog afterwards. Since m_dialog
// is a QPointer, a dialog destroyed from outside reads as null here and the next call builds a new
// pair.
QWidget* WorkingModeWidgetController::Widget() {
    if (!m_dialog) {
        auto* page = new WorkingModeWidget(this, m_hasAccessPoint);
        SetPage(page);
        page->AddForm(page->Body());
        // The dialog gives the page its own side margins: the cards line up with its buttons.
        const int margin = KRTheme::PageMargin();
        page->ContentLayout()->setContentsMargins(0, margin, 0, margin);
        // The sheet is appended to the page's existing one, because setStyleSheet replaces the
        // whole text and the earlier rules would be lost.
        page->setStyleSheet(page->styleSheet() + KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
                                                     QStringLiteral("working_mode_widget.qss")));
        page->setFixedSize(kWidth, kHeight);
        connect(page, &WorkingModeWidget::modeChosen, this, &WorkingModeWidgetController::UpdateApplyButton);
        m_dialog = new KRMessageBox(KRMessageBox::TYPE_WIDGET, QMessageBox::NoButton, m_parent);
        // Every dialog shows a title.
        m_dialog->setTitle(kr::Text(kTextTitle));
        m_dialog->setWidget(page);
        m_apply = m_dialog->addButton(kr::Text(2), QMessageBox::ActionRole);
        m_dialog->addButton(kr::Text(3), QMessageBox::RejectRole);
        m_dialog->setStyleSheet(QLatin1String(kNetworkDialogStyle));
        // Apply starts the request and leaves the dialog open; closing waits for a successful
        // reply in OnCallApiDidSuccess.
        connect(m_dialog.data(), &KRMessageBox::actioned, this, &WorkingModeWidgetController::Apply);
        SetWidget(m_dialog);
        // Sets the button's starting state, as the modeChosen connection reports later changes
        // only.
        UpdateApplyButton();
    }
    return m_dialog;
}

void WorkingModeWidgetController::Open() {
    Show();
    if (m_dialog) m_dialog->open();
}

void WorkingModeWidgetController::UpdateApplyButton() {
    // Without a checked mode there is nothing to apply.
    auto* page = static_cast<WorkingModeWidget*>(Page());
    // Mode 0 is a valid choice, so the test is >= 0 and a negative CheckedMode() means no button
    // is checked. Either pointer may still be null when this runs.
    if (m_apply && page) m_apply->setEnabled(page->CheckedMode() >= 0);
}

// Answers from the members, without a request. The configs are wrapped with fromValue and must be
// unwrapped with value<T>() of the same type; an unknown key gives an invalid QVariant.
QVariant WorkingModeWidgetController::GetData(int key) {
    switch (key) {
        case kWorkingMode: return m_workingMode;
        case kLocalDhcp: return QVariant::fromValue(m_localDhcpConfig);
        case kRouteConfig: return QVariant::fromValue(m_routeConfig);
        case kSwitchConfig: return QVariant::fromValue(m_switchConfig);
        case kTerminalConfig: return QVariant::fromValue(m_terminalConfig);
        default: return QVariant();
    }
}

// Most keys just store a value for later. kWired is the exception: it ignores its value and sends
// what the other keys have stored, so they must be set before it. True means the key was handled,
// not that the box accepted the change; that comes with the reply.
bool WorkingModeWidgetController::ChangeData(int key, QVariant value) {
    switch (key) {
        case kWired:
            if (!m_change) {
                m_change = new SetNetworkManager;
                m_change->SetCallback(this);
            }
            // The manager is reused between attempts, so the fields are filled again from the
            // members before LoadData. The route, switch and terminal configs go along whichever
            // mode is chosen. Keep a setter and its On...Changed() call together when adding a
            // field.
            m_change->SetSetEthFlag(1);
            m_change->OnSetEthFlagChanged();
            m_change->SetWorkMode(m_workingMode);
            m_change->OnWorkModeChanged();
            m_change->SetRouteConfig(m_routeConfig);
            m_change->OnRouteConfigChanged();
            m_change->SetSwitchConfig(m_switchConfig);
            m_change->OnSwitchConfigChanged();
            m_change->SetTerminalConfig(m_terminalConfig);
            m_change->OnTerminalConfigChanged();
            m_change->SetDHCPConfig(m_localDhcpConfig);
            m_change->OnDHCPConfigChanged();
            m_change->LoadData();
            return true;
        case kWorkingMode: m_workingMode = value.toInt(); return true;
        case kLocalDhcp: m_localDhcpConfig = value.value<DHCPConfig>(); return true;
        case kRouteConfig: m_routeConfig = value.value<IpConfig>(); return true;
        case kSwitchConfig: m_switchConfig = value.value<IpConfig>(); return true;
        case kTerminalConfig: m_terminalConfig = value.value<IpConfig>(); return true;
        default: return false;
    }
}

void WorkingModeWidgetController::Apply() {
    auto* page = static_cast<WorkingModeWidget*>(Page());
    if (!page || page->CheckedMode() < 0) return;
    // The mode must be stored before kWired is used, because that branch reads m_workingMode. With
    // button 2 checked, m_workingMode becomes 2 here and the request then carries 2.
    ChangeData(kWorkingMode, page->CheckedMode());
    if (ChangeData(kWired, QVariant())) page->ShowLoading();
}

// Reads the settings again at each call, reusing one manager, so the reply overwrites the stored
// configs with the box's values.
void WorkingModeWidgetController::OnPageShown() {
    if (!m_read) {
        m_read = new GetNetworkModeInfoManager;
        m_read->SetCallback(this);
    }
    m_read->LoadData();
}

void WorkingModeWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_read) {
        // A refused read returns before the members are touched, so the previous configs stay.
        if (response->GetResult() != 0) {
            NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
            return;
        }
        auto* answer = static_cast<GetNetworkModeInfoResponse*>(response);
        m_localDhcpConfig = answer->GetLocalDHCPConfig();
        m_routeConfig = answer->GetRouteConfig();
        m_switchConfig = answer->GetSwitchConfig();
        m_terminalConfig = answer->GetTerminalConfig();
        // The notice carries no value; the new settings are in the members and are fetched through
        // GetData.
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    if (manager != m_change) return;
    auto* answer = static_cast<SetNetworkResponse*>(response);
    // Two results must agree: the reply's own result is 0 and the port result is kDone. Result 0
    // with a port result of 0 still takes the failure branch.
    const bool applied = response->GetResult() == 0 && answer->GetEthResult() == kDone;
    if (applied) {
        m_workingMode = m_change->GetWorkMode();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    } else {
        NotifyChangeDataFailed(kWired, NetworkFailureText(response));
    }
    // The flag is copied out of the reply before Close() and emitted last, for a refused change as
    // well as an applied one.
    const int flag = answer->GetLogoutFlag();
    // Applied: the dialog closes (widgetClosed), and whoever opened it shows the box's new state.
    if (applied) Close();
    emit logoutFlag(flag);
}

void WorkingModeWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled request is no error for the user, so the page is not told. Other failures go to
    // the key of their request: kAllKey for the read, kWired for the change.
    if (response->isCanceled()) return;
    if (manager == m_read) NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
    else if (manager == m_change) NotifyChangeDataFailed(kWired, NetworkFailureText(response));
}

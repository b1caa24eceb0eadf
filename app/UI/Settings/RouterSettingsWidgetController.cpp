/*
 * Edits a copy of the box's access-point configuration and sends it as a whole when the user
 * applies. m_edited feeds the rows, while m_confirmed holds the last state known from the box.
 * Each showing queries the capabilities, which fill the option lists; band, channel and work mode
 * then narrow the bandwidths through Allowed and Codes. Combo edits arrive as indexes into those
 * lists, so lists and displayed texts must keep the same order. A successful apply makes the
 * edited copy the confirmed one and closes the dialog.
 */
#include "RouterSettingsWidgetController.h"

#include <QTimer>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "NetworkKeys.h"
#include "RouterSettingsWidget.h"
#include "WifiClient.h"

using kr::Text;

namespace {
constexpr int kDone = 1;
constexpr int kTextTitle = 111;
constexpr int kTextPasswordLength = 255;
const QString kNoEncryption = QStringLiteral("none");

// Yields one text per value in the same order, even when the text is empty. ChangeData uses the
// row's index on the raw list, so leaving out an unknown value here would shift the choices after
// it.
QStringList Texts(const QStringList& values, QString (*text)(const QString&)) {
    QStringList out;
    for (const QString& v : values) out.append(text(v));
    return out;
}

QString NameModeText(int mode) { return mode == 0 ? Text(243) : mode == 1 ? Text(244) : QString(); }
QString BroadcastText(int value) { return value == 1 ? Text(251) : value == 0 ? Text(252) : QString(); }
}  // namespace

int RouterSettingsWidgetController::BandwidthCode(QString mode) {
    // "VHT" has to go before "HT": the other way round "VHT80" would become "V80" and fail to
    // parse. As it stands, "VHT80" gives 80 and code 2, and "HT20" gives code 0. A width other
    // than 20, 40 or 80, or a name with other characters left, gives -1.
    mode.remove(QStringLiteral("VHT"));
    mode.remove(QStringLiteral("HT"));
    bool ok = false;
    const int mhz = mode.toInt(&ok);
    if (!ok) return -1;
    switch (mhz) {
        case 20: return 0;
        case 40: return 1;
        case 80: return 2;
        default: return -1;
    }
}

QString RouterSettingsWidgetController::BandText(const QString& band) {
    // The box names bands "5G" and "2.4G"; the page writes the unit out, in the bandwidths' form ("80MHz").
    if (!band.endsWith(QLatin1Char('G'))) return band;
    bool ok = false;
    // The part before the G must be a number: "2.4G" becomes "2.4GHz", while a name such as
    // "autoG" is returned as it came.
    band.left(band.size() - 1).toDouble(&ok);
    return ok ? QStringLiteral("%1GHz").arg(band.left(band.size() - 1)) : band;
}

// The reverse of BandwidthCode for display. The code -1, used when no bandwidth is known, gives an
// empty text.
QString RouterSettingsWidgetController::BandwidthText(int code) {
    switch (code) {
        case 0: return QStringLiteral("20MHz");
        case 1: return QStringLiteral("40MHz");
        case 2: return QStringLiteral("80MHz");
        default: return QString();
    }
}

QString RouterSettingsWidgetController::ChannelText(const QString& channel) {
    return channel == QLatin1String("auto") ? Text(240) : channel;
}

QString RouterSettingsWidgetController::WorkModeText(const QString& mode) {
    // The test is case-sensitive and N is looked for first, so a mode containing both N and AC
    // gets the N text.
    if (mode.contains(QLatin1Char('N'))) return Text(237);
    if (mode.contains(QLatin1String("AC"))) return Text(238);
    return QString();
}

// A mode not listed here has no text, but it keeps its place in the option list.
QString RouterSettingsWidgetController::EncryptionText(const QString& mode) {
    if (mode == QLatin1String("none")) return Text(246);
    if (mode == QLatin1String("psk2+ccmp")) return Text(247);
    if (mode == QLatin1String("psk-mixed+ccmp")) return Text(248);
    return QString();
}

// Both copies start out equal, so applying before any edit sends nothing.
RouterSettingsWidgetController::RouterSettingsWidgetController(const APConfig& config, QWidget* parent)
    : m_confirmed(config), m_edited(config), m_parent(parent) {}

RouterSettingsWidgetController::~RouterSettingsWidgetController() {
    // The page is detached first, so that deleting the dialog does not delete it along as a child.
    if (Page()) Page()->setParent(nullptr);
    m_parent = nullptr;
    delete m_dialog.data();
    delete m_change;
    delete m_capabilities;
}

QWidget* RouterSettingsWidgetController::Widget() {
    if (!m_dialog) {
        auto* page = new RouterSettingsWidget(this);
        page->setFixedSize(kWidth, kHeight);
        SetPage(page);
        m_dialog = new KRMessageBox(KRMessageBox::TYPE_WIDGET, QMessageBox::NoButton, m_parent);
        m_dialog->setTitle(Text(kTextTitle));
        m_dialog->setWidget(page);
        // The page insets its form by the page margin inside a scroll area: the buttons end where the form does.
        m_dialog->setButtonRowRightInset(KRTheme::PageMargin());
        m_dialog->addButton(Text(2), QMessageBox::ActionRole);
        m_dialog->addButton(Text(3), QMessageBox::RejectRole);
        m_dialog->setStyleSheet(QLatin1String(kNetworkDialogStyle));
        // The action button leads to Apply, which may refuse the input. After a successful change
        // the dialog is closed from OnCallApiDidSuccess, not here.
        connect(m_dialog.data(), &KRMessageBox::actioned, this, &RouterSettingsWidgetController::Apply);
        SetWidget(m_dialog);
    }
    return m_dialog;
}

void RouterSettingsWidgetController::Open() {
    // m_dialog is filled by Widget(), so showing comes first. The indicator then covers the time
    // until the capabilities answer.
    Show();
    if (Page()) Page()->ShowLoading();
    if (m_dialog) m_dialog->open();
}

// Configuration values are read from m_edited, so a rebuilt form shows the pending edits and not
// the box's last state.
QVariant RouterSettingsWidgetController::GetData(int key) {
    switch (key) {
        case kBand: return BandText(m_edited.GetAPBand());
        case kBands: return Texts(m_bands, &BandText);
        case kWorkMode: return WorkModeText(m_edited.GetAPWorkMode());
        case kWorkModes: return Texts(m_workModes, &WorkModeText);
        case kChannel: return ChannelText(m_edited.GetAPChannel());
        case kChannels: return Texts(m_channels, &ChannelText);
        case kBandwidth: return BandwidthText(m_edited.GetAPBandWidth());
        case kBandwidths: {
            QStringList texts;
            for (int code : m_bandwidths) texts.append(BandwidthText(code));
            return texts;
        }
        case kSsid: return m_edited.GetAPSsid();
        case kName: return m_edited.GetAPNameMode() != 0 ? m_edited.GetAPSsid() : Text(243);
        case kNameMode: return m_edited.GetAPNameMode();
        // Reads two entries without a check, so m_nameModes must hold at least two; the same goes
        // for m_broadcastModes below.
        case kNameModes: return QStringList{NameModeText(m_nameModes.at(0)), NameModeText(m_nameModes.at(1))};
        case kEncryption: return EncryptionText(m_edited.GetAPEncryptionMode());
        case kEncryptions: return Texts(m_encryptions, &EncryptionText);
        case kPassword: {
            const QString password = m_edited.GetAPPassword();
            // A stored password that is too short counts as none: the input dialog starts empty,
            // and Apply sees length 0 and refuses it.
            return password.size() >= kMinPassword ? password : QString();
        }
        case kBroadcast: return BroadcastText(m_edited.GetAPBroadCastSsid());
        case kBroadcastModes: return QStringList{BroadcastText(m_broadcastModes.at(0)), BroadcastText(m_broadcastModes.at(1))};
        case kCanHideName: return m_support.GetBaseConfig().GetHideSsid();
        default: return QVariant();
    }
}

void RouterSettingsWidgetController::RefreshLater() {
    // The full refresh deletes the form whose callback led here, so it waits until that callback
    // has returned. With this object as context, the timer does nothing once the controller is
    // gone.
    QTimer::singleShot(kRefreshDelayMs, this, [this] { NotifyChangeDataSucceed(BaseSettingsWidget::kAllKey, QVariant()); });
}

// For combo rows the value is an index into the matching list; for kSsid and kPassword it is the
// text itself. Only kApply with a changed configuration returns true, meaning that a request is
// under way.
bool RouterSettingsWidgetController::ChangeData(int key, QVariant value) {
    const int index = value.toInt();
    switch (key) {
        case kBand: {
            // Choosing the current band again stops here; going on would reset the channel, work
            // mode and bandwidth to the band's defaults.
            if (index < 0 || index >= m_bands.size() || m_bands.at(index) == m_edited.GetAPBand()) return false;
            SelectBand(m_bands.at(index));
            RefreshLater();
            return false;
        }
        case kWorkMode:
            if (index < 0 || index >= m_workModes.size()) return false;
            m_edited.SetAPWorkMode(m_workModes.at(index));
            m_edited.OnAPWorkModeChanged();
            // The work mode filters the bandwidths as the channel does.
            FilterBandwidths();
            RefreshLater();
            return false;
        case kChannel: {
            if (index < 0 || index >= m_channels.size() || m_channels.at(index) == m_edited.GetAPChannel()) return false;
            SelectChannel(m_channels.at(index));
            RefreshLater();
            return false;
        }
        // No other row depends on the bandwidth, so no refresh follows.
        case kBandwidth:
            if (index < 0 || index >= m_bandwidths.size()) return false;
            m_edited.SetAPBandWidth(m_bandwidths.at(index));
            m_edited.OnAPBandWidthChanged();
            return false;
        case kSsid:
            m_edited.SetAPSsid(value.toString());
            m_edited.OnAPSsidChanged();
            // The notice goes out under kName, because that is the row that displays the network
            // name.
            NotifyChangeDataSucceed(kName, value.toString());
            return false;
        case kNameMode:
            if (index < 0 || index >= m_nameModes.size()) return false;
            m_edited.SetAPNameMode(m_nameModes.at(index));
            m_edited.OnAPNameModeChanged();
            return false;
        case kEncryption:
            if (index < 0 || index >= m_encryptions.size()) return false;
            m_edited.SetAPEncryptionMode(m_encryptions.at(index));
            m_edited.OnAPEncryptionModeChanged();
            // Sends the raw mode, which the page compares with "none" to hide or show the password
            // row.
            NotifyChangeDataSucceed(kEncryption, m_encryptions.at(index));
            return false;
        case kPassword:
            m_edited.SetAPPassword(value.toString());
            m_edited.OnAPPasswordChanged();
            return false;
        case kBroadcast:
            if (index < 0 || index >= m_broadcastModes.size()) return false;
            m_edited.SetAPBroadCastSsid(m_broadcastModes.at(index));
            m_edited.OnAPBroadCastSsidChanged();
            return false;
        case kApply:
            // With nothing edited no request is sent, and the dialog stays as it is.
            if (m_edited == m_confirmed) return false;
            if (!m_change) {
                m_change = new SetNetworkManager;
                m_change->SetCallback(this);
                m_change->SetAPConfigFlag(1);
                m_change->OnAPConfigFlagChanged();
            }
            m_change->SetAPConfig(m_edited);
            m_change->OnAPConfigChanged();
            m_change->LoadData();
            return true;
        default: return false;
    }
}

void RouterSettingsWidgetController::Apply() {
    // An unencrypted network needs no password, so the length is not checked for it.
    if (m_edited.GetAPEncryptionMode() != kNoEncryption) {
        const QString password = GetData(kPassword).toString();
        if (password.size() < kMinPassword || password.size() > kMaxPassword) {
            showOVToastInWidget(m_dialog, Text(kTextPasswordLength), QPixmap(QStringLiteral(":/icon_warning.png")), 3);
            return;
        }
    }
    if (ChangeData(kApply, QVariant()) && Page()) Page()->ShowLoading();
}

// Starts with every mode the box supports and takes away what the filters name for the chosen work
// mode and channel. With HT20, HT40 and VHT80 supported, a work mode filter of VHT80 and a channel
// filter of HT40 leave HT20. The filters are exclusions, so a work mode or channel without an
// entry removes nothing.
QStringList RouterSettingsWidgetController::Allowed() const {
    QStringList allowed = m_support.GetSupportHtmode();
    for (const APWorkModeFilter& f : m_support.GetWorkModeFilterList()) {
        if (f.GetWorkMode() != m_edited.GetAPWorkMode()) continue;
        for (const QString& mode : f.GetFilter()) {
            if (allowed.isEmpty()) break;
            allowed.removeOne(mode);
        }
    }
    for (const APChannelFilter& f : m_support.GetChannelFilterList()) {
        if (f.GetChannel() != m_edited.GetAPChannel()) continue;
        for (const QString& mode : f.GetFilter()) {
            if (allowed.isEmpty()) break;
            allowed.removeOne(mode);
        }
    }
    return allowed;
}

// Gives the default mode of the edited band, or an empty string if the capabilities do not list
// that band.
QString RouterSettingsWidgetController::DefaultHtmode() const {
    for (const APBandSupport& band : m_support.GetBandSupportList())
        if (band.GetBand() == m_edited.GetAPBand()) return band.GetDefaultConfig().GetHtmode();
    return QString();
}

QList<int> RouterSettingsWidgetController::Codes(const QStringList& allowed) {
    QStringList numbers;
    for (QString mode : allowed) {
        mode.remove(QStringLiteral("VHT"));
        mode.remove(QStringLiteral("HT"));
        // HT and VHT modes of one width count as a single choice: HT20, VHT20 and VHT80 give the
        // numbers 20 and 80, and so the codes 0 and 2.
        if (!numbers.contains(mode)) numbers.append(mode);
    }
    QList<int> codes;
    for (const QString& n : numbers) {
        const int code = BandwidthCode(n);
        // Widths without a code are left out, so m_bandwidths holds no -1 and each of its entries
        // has a text.
        if (code >= 0) codes.append(code);
    }
    return codes;
}

// Switches the edited copy to a band and fills the channel and work mode lists from its entry. For
// a band the capabilities do not list, just the band itself changes, and the lists keep their
// former content.
void RouterSettingsWidgetController::SelectBand(const QString& band) {
    m_edited.SetAPBand(band);
    m_edited.OnAPBandChanged();
    const QList<APBandSupport> supports = m_support.GetBandSupportList();
    for (const APBandSupport& support : supports) {
        if (support.GetBand() != band) continue;
        m_channels = support.GetChannelList();
        m_workModes = support.GetWorkModeList();
        m_edited.SetAPChannel(support.GetDefaultConfig().GetChannel());
        m_edited.OnAPChannelChanged();
        m_edited.SetAPWorkMode(support.GetDefaultConfig().GetWorkMode());
        m_edited.OnAPWorkModeChanged();
        // This comes last because it computes the bandwidths from the band and work mode set
        // above; run earlier, it would filter by the old work mode.
        SelectChannel(support.GetDefaultConfig().GetChannel());
        return;
    }
}

void RouterSettingsWidgetController::SelectChannel(const QString& channel) {
    m_edited.SetAPChannel(channel);
    m_edited.OnAPChannelChanged();
    m_bandwidths.clear();
    const QStringList allowed = Allowed();
    QString preferred = DefaultHtmode();
    // The band's default is used if it is allowed, otherwise the first allowed mode. With VHT80 as
    // default and HT20 and HT40 allowed, HT20 is taken, which is code 0.
    if (!allowed.contains(preferred) && !allowed.isEmpty()) preferred = allowed.first();
    m_edited.SetAPBandWidth(preferred.isEmpty() ? -1 : BandwidthCode(preferred));
    m_edited.OnAPBandWidthChanged();
    m_bandwidths = Codes(allowed);
}

void RouterSettingsWidgetController::FilterBandwidths() {
    const QStringList allowed = Allowed();
    m_bandwidths = Codes(allowed);
    // Unlike SelectChannel, this keeps the chosen bandwidth as long as it is still offered, and
    // falls back to the default only when the new work mode excludes it.
    if (m_bandwidths.contains(m_edited.GetAPBandWidth())) return;
    QString preferred = DefaultHtmode();
    if (!allowed.contains(preferred) && !allowed.isEmpty()) preferred = allowed.first();
    m_edited.SetAPBandWidth(preferred.isEmpty() ? -1 : BandwidthCode(preferred));
    m_edited.OnAPBandWidthChanged();
}

// The manager is made once, but the capabilities are asked for again at each showing.
void RouterSettingsWidgetController::OnPageShown() {
    if (!m_capabilities) {
        m_capabilities = new GetNetworkAPSupportConfigManager;
        m_capabilities->SetCallback(this);
    }
    m_capabilities->LoadData();
}

void RouterSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_capabilities) {
        if (response->GetResult() != 0) {
            // Without capabilities the rows show the box's values; Cancel and the toast still work.
            NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
            NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
            return;
        }
        m_support = static_cast<GetNetworkAPSupportConfigResponse*>(response)->GetAPSupportConfig();
        m_bands.clear();
        for (const APBandSupport& band : m_support.GetBandSupportList()) m_bands.append(band.GetBand());
        m_encryptions = m_support.GetBaseConfig().GetEncryption();
        // Called for the lists it fills. It also overwrites the edited channel, work mode and
        // bandwidth, which the assignment below undoes.
        SelectBand(m_edited.GetAPBand());
        // The rows show the box's values, not the defaults the band wrote; the lists stay.
        m_edited = m_confirmed;
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    if (manager != m_change) return;
    auto* answer = static_cast<SetNetworkResponse*>(response);
    // Two results must agree: the request as a whole (0) and the access-point part of it (kDone).
    const bool applied = response->GetResult() == 0 && answer->GetAPConfigResult() == kDone;
    if (applied) {
        // From here on the sent values are the baseline, so applying again without an edit sends
        // nothing.
        m_confirmed = m_edited;
        NotifyChangeDataSucceed(BaseSettingsWidget::kAllKey, QVariant());
    } else {
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
    }
    // The flag is copied before Close(), so the emit does not depend on the response after the
    // dialog has closed. It is emitted for a refused change as well.
    const int flag = answer->GetLogoutFlag();
    // Applied: the dialog closes (widgetClosed), and whoever opened it shows the box's new state.
    if (applied) Close();
    emit logoutFlag(flag);
}

void RouterSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (response->isCanceled()) return;
    if (manager == m_capabilities) {
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
    } else if (manager == m_change) {
        // Reported under kApply, not as a full refresh, so the form is not rebuilt and the edits
        // can be sent again.
        NotifyChangeDataFailed(kApply, NetworkFailureText(response));
    }
}

/*
 * Shows where an upgrade stands: no information, a download on offer, a running download, or one
 * that is ready to install. SetDownloadInfo works out the state from the info it gets and shows or
 * hides the tip, buttons, speed and progress bar to match. It keeps no pointer to the info, so it
 * has to be called again after each change. The child widgets are made by their accessors on first
 * use, and the constructor puts them into the column from top to bottom.
 */
#include "UpdateDownloadWidget.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

#include "CommonApi.h"
#include "KRQssReader.h"
#include "SettingsText.h"
#include "KRTheme.h"

using settings_text::Text;

namespace {
constexpr int kTextReadyTip = 335;
constexpr int kTextOfferTip = 334;
constexpr int kTextInstall = 329;
constexpr int kTextInstallApp = 725;
constexpr int kTextDownload = 327;
constexpr int kTextResume = 328;
constexpr int kTextSpeed = 326;
constexpr int kTextCheck = 151;

constexpr int kSideMargin = 20;
constexpr int kBottomMargin = 12;

// member is a reference, so the new label lands in the caller's field and later calls return the
// same one. Plain text keeps marks in a text from being read as HTML.
QLabel* Label(QLabel*& member, QWidget* parent, const QString& name) {
    if (!member) {
        member = new QLabel(parent);
        member->setObjectName(name);
        member->setTextFormat(Qt::PlainText);
    }
    return member;
}
}  // namespace

UpdateDownloadWidget::UpdateDownloadWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("update-download"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("update_widget.qss")));
    auto* column = new QVBoxLayout(this);
    // The progress bar lines up with the page's cards.
    column->setContentsMargins(kSideMargin, 0, kSideMargin, kBottomMargin);
    column->addWidget(TipLabel());
    column->addWidget(CheckButton(), 0, Qt::AlignHCenter);
    column->addWidget(InstallButton(), 0, Qt::AlignHCenter);
    column->addWidget(DownloadButton(), 0, Qt::AlignHCenter);
    column->addWidget(SpeedLabel(), 0, Qt::AlignHCenter);
    column->addWidget(ProgressBar());
    // Starts without info, which leaves only the check button visible.
    SetDownloadInfo(nullptr);
}

QLabel* UpdateDownloadWidget::TipLabel() {
    if (!m_tip) {
        Label(m_tip, this, QStringLiteral("tip"));
        m_tip->setAlignment(Qt::AlignCenter);
        m_tip->setWordWrap(true);
    }
    return m_tip;
}

QPushButton* UpdateDownloadWidget::Button(QPushButton*& member, int textId) {
    if (!member) {
        member = new QPushButton(this);
        member->setObjectName(QStringLiteral("style1"));
        KRTheme::SizeButton(member, KRTheme::ButtonSize::Dialog);
        member->setCursor(Qt::PointingHandCursor);
        // Id 0 leaves the button blank: the download button gets its text in SetDownloadInfo,
        // where it depends on the state.
        if (textId > 0) member->setText(Text(textId));
    }
    return member;
}

QPushButton* UpdateDownloadWidget::CheckButton() { return Button(m_check, kTextCheck); }
QPushButton* UpdateDownloadWidget::InstallButton() { return Button(m_install, kTextInstall); }
QPushButton* UpdateDownloadWidget::DownloadButton() { return Button(m_download, 0); }
QLabel* UpdateDownloadWidget::SpeedLabel() { return Label(m_speed, this, QStringLiteral("speed")); }

QProgressBar* UpdateDownloadWidget::ProgressBar() {
    if (!m_progress) {
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QStringLiteral("download"));
        m_progress->setTextVisible(false);
        m_progress->setRange(0, 100);
    }
    return m_progress;
}

// The rate is a fraction of 1: 0.456 gives 45. Rounding down keeps 0.999 at 99, so 100 does not
// show before the rate reaches 1.
int UpdateDownloadWidget::Percent(const UpgradeDownloadInfo* info) {
    return info ? qFloor(info->GetRate() * 100.0) : 0;
}

void UpdateDownloadWidget::SetDownloadInfo(UpgradeDownloadInfo* info) {
    const int status = info ? info->GetStatus() : -1;
    // A download that failed its end is never ready to install, whatever the box called it.
    const bool ready = info && status == UpgradeDownloadInfo::kReady && !info->IsExceptional();
    const bool downloading = info && status == UpgradeDownloadInfo::kDownloading;
    // Takes whatever is left, so an exceptional download with status kReady lands here and is
    // offered again.
    const bool offered = info && !ready && !downloading;
    const bool thirdApp = info && info->GetIsThirdApp();

    // An app that is ready to install shows no tip, but one on offer does.
    TipLabel()->setVisible((ready && !thirdApp) || offered);
    if (ready) TipLabel()->setText(Text(kTextReadyTip));
    if (offered) TipLabel()->setText(Text(kTextOfferTip));
    CheckButton()->setVisible(!info);
    InstallButton()->setVisible(ready);
    // Set on each call, since the same button may serve an app after the box's own upgrade, or the
    // other way round.
    InstallButton()->setText(Text(thirdApp ? kTextInstallApp : kTextInstall));
    DownloadButton()->setVisible(offered);
    if (offered) DownloadButton()->setText(Text(info->IsPaused() ? kTextResume : kTextDownload));
    SpeedLabel()->setVisible(downloading);
    ProgressBar()->setVisible(downloading);
    // Outside a download both widgets are hidden and simply keep their last values.
    if (downloading) {
        const int percent = Percent(info);
        SpeedLabel()->setText(settings_text::TextWith(kTextSpeed, {QString::number(percent), info->GetSpeedString()}));
        ProgressBar()->setValue(percent);
    }
}

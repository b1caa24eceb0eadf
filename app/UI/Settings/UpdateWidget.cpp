/*
 * Lays out an upgrade page and rebuilds it from what GetData returns. UpdateItem drives it:
 * kAllKey throws away the form and the download block and makes both anew, while kDownloadKey only
 * passes a new state to the block already there. The return button outlives a rebuild and is put
 * back below the new block. The block's clicks leave as the page's own signals, so a listener
 * stays connected although the block is replaced.
 */
#include "UpdateWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "CommonApi.h"
#include "KRTheme.h"
#include "SettingsText.h"
#include "UpdateDownloadWidget.h"
#include "UpdateInfoWidget.h"

using settings_text::Text;

UpdateWidget::UpdateWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    setObjectName(QStringLiteral("update-widget"));
}

// Makes the block when there is none and joins its buttons to the page's signals. After UpdateItem
// deletes the old block the QPointer is null, so the next call makes and connects a new one.
UpdateDownloadWidget* UpdateWidget::DownloadWidget() {
    if (!m_downloadWidget) {
        m_downloadWidget = new UpdateDownloadWidget(this);
        connect(m_downloadWidget->CheckButton(), &QPushButton::clicked, this, &UpdateWidget::checkButtonClicked);
        connect(m_downloadWidget->DownloadButton(), &QPushButton::clicked, this, &UpdateWidget::downloadButtonClicked);
        connect(m_downloadWidget->InstallButton(), &QPushButton::clicked, this, &UpdateWidget::installButtonClicked);
    }
    return m_downloadWidget;
}

// Without a label the text is only kept, and the next kAllKey build makes the label from it.
void UpdateWidget::SetSubject(const QString& name) {
    m_subjectText = name;
    if (m_subject) {
        m_subject->setText(name);
        m_subject->setVisible(!name.isEmpty());
    }
}

KRForm* UpdateWidget::BuildInfoForm() {
    auto* upgrade = static_cast<UpgradeInfo*>(GetData(kUpgradeKey).value<void*>());
    auto* info = new UpdateInfoWidget;
    info->TitleLabel()->setText(Text(331));
    if (upgrade) {
        QStringList head{upgrade->GetVersion(), upgrade->GetSizeString()};
        // An empty part would leave a stray separator: version 2.1 with size 30 MB gives "2.1 | 30
        // MB", and with no size just "2.1".
        head.removeAll(QString());
        info->DescriptionLabel()->setText(head.join(QStringLiteral(" | ")) + QStringLiteral("\n") + upgrade->GetNote());
    }
    KRFormItemData version;
    version.key = kVersionKey;
    version.type = KRFormItemText;
    version.title = Text(330);
    version.text = GetData(kVersionKey).toString();
    KRFormItemData upgradeRow;
    upgradeRow.key = kUpgradeKey;
    upgradeRow.type = KRFormItemRowWidget;
    upgradeRow.widget = info;
    // The row is made in every case and hidden when there is no record or no upgrade; the null
    // test has to come first.
    upgradeRow.hidden = !upgrade || !upgrade->HasUpgrade();
    auto* form = new KRForm(this);
    form->SetTitle(Text(122));
    if (!m_subjectText.isEmpty()) {
        // The subject reads as the heading's subtitle, right under it: one heading, not two.
        m_subject = new QLabel(m_subjectText, form);
        m_subject->setObjectName(QStringLiteral("update-subject"));
        m_subject->setTextFormat(Qt::PlainText);  // an app's name comes from the box
        m_subject->setAlignment(Qt::AlignCenter);
        m_subject->setWordWrap(true);
        static_cast<QVBoxLayout*>(form->layout())->insertWidget(1, m_subject);
    }
    form->SetItems({version, upgradeRow});
    return form;
}

void UpdateWidget::UpdateItem(int key, QVariant value) {
    if (key == kDownloadKey) {
        // Before the first build there is no block yet; the build shows the state.
        if (m_downloadWidget) m_downloadWidget->SetDownloadInfo(static_cast<UpgradeDownloadInfo*>(value.value<void*>()));
        return;
    }
    if (key == kAllKey) {
        // The subject label is a child of the form and goes with it; the QPointers to all three
        // turn null.
        delete m_infoForm.data();
        delete m_downloadWidget.data();
        m_infoForm = BuildInfoForm();
        AddForm(m_infoForm);
        // The bottom of the page: the block, the return button and one spacing, once each.
        QVBoxLayout* bottom = PageLayout();
        if (m_bottomSpacing) {
            // removeItem only takes the spacing out of the layout, so it has to be deleted as
            // well.
            bottom->removeItem(m_bottomSpacing);
            delete m_bottomSpacing;
        }
        if (!m_returnButton) {
            m_returnButton = new QPushButton(Text(4), this);
            m_returnButton->setObjectName(QStringLiteral("return"));
            // Going back is never the page's primary action; the download is.
            m_returnButton->setProperty("role", QStringLiteral("secondary"));
            // As high and as wide as the block's buttons above it: one column of buttons.
            KRTheme::SizeButton(m_returnButton, KRTheme::ButtonSize::Dialog);
            connect(m_returnButton, &QPushButton::clicked, this, &UpdateWidget::returnButtonClicked);
        } else {
            // Taken out so that it can be added again below the new block.
            bottom->removeWidget(m_returnButton);
        }
        bottom->addWidget(DownloadWidget());
        bottom->addWidget(m_returnButton, 0, Qt::AlignHCenter);
        m_bottomSpacing = new QSpacerItem(0, kReturnSpacing, QSizePolicy::Minimum, QSizePolicy::Fixed);
        bottom->addSpacerItem(m_bottomSpacing);
        ShowWithPage(m_downloadWidget);
        ShowWithPage(m_returnButton);
        // A new block has been given no state yet; without an upgrade this passes null.
        m_downloadWidget->SetDownloadInfo(static_cast<UpgradeDownloadInfo*>(GetData(kDownloadKey).value<void*>()));
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

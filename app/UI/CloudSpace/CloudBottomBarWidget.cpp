#include "CloudBottomBarWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OVManager.h"

namespace {
constexpr int kButtonHeight = 50;
constexpr int kButtonMinWidth = 60;
constexpr int kSpacing = 20;

struct ButtonSpec {
    int id;
    const char* name;
    int text;
};
constexpr ButtonSpec kButtons[] = {
    {CloudBottomBarWidget::kToScreen, "to-screen-btn", 1600}, {CloudBottomBarWidget::kSendAny, "send-any-btn", 1601},
    {CloudBottomBarWidget::kSendAll, "send-all-btn", 1602},   {CloudBottomBarWidget::kDownload, "download-btn", 1603},
    {CloudBottomBarWidget::kMove, "move-btn", 1604},          {CloudBottomBarWidget::kRename, "rename-btn", 1605},
    {CloudBottomBarWidget::kDelete, "delete-btn", 1606},      {CloudBottomBarWidget::kCancel, "cancel-btn", 1607},
};
}  // namespace

CloudBottomBarWidget::CloudBottomBarWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("CloudBottomBarWidget"));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("cloud_bottom_bar_widget.qss")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addStretch();
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(KRLocalization::ShareInstance()->krString(spec.text), this);
        button->setObjectName(QLatin1String(spec.name));
        button->setFixedHeight(kButtonHeight);
        button->setMinimumWidth(kButtonMinWidth);
        layout->addWidget(button);
        m_group->addButton(button, spec.id);
    }
    layout->addStretch();
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &CloudBottomBarWidget::bottomMenuClicked);
}

QPushButton* CloudBottomBarWidget::Button(int id) const { return qobject_cast<QPushButton*>(m_group->button(id)); }

void CloudBottomBarWidget::SetEnabledMask(int mask) {
    DataCenter* center = OVManager::ShareInstance()->GetDataCenter();
    const bool toScreen = center->GetFeatureSupport().GetCloudFileToScreen();
    const bool canSend = center->GetShareStatus().GetStatus() != kShareStateBusy;
    for (const ButtonSpec& spec : kButtons) {
        bool enabled = (mask & spec.id) != 0;
        if (spec.id == kToScreen)
            enabled = enabled && toScreen;
        else if (spec.id == kSendAny || spec.id == kSendAll)
            enabled = enabled && canSend;
        m_group->button(spec.id)->setEnabled(enabled);
    }
}

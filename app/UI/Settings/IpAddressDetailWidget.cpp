/*
 * Shows the address in use as a form that is rebuilt for each configuration. The constructor sets
 * up the separator and the modify button once, both hidden; SetIpConfig() then puts a fresh form
 * above them and shows them only for a manual address.
 */
#include "IpAddressDetailWidget.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRForm.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "NetworkKeys.h"
#include "KRTheme.h"

using kr::Text;

IpAddressDetailWidget::IpAddressDetailWidget() : KRWidget(nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line-style1"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->hide();
    m_layout->addWidget(m_line);
    m_modify = new QPushButton(Text(5), this);
    m_modify->setObjectName(QStringLiteral("style1"));
    KRTheme::SizeButton(m_modify, KRTheme::ButtonSize::Dialog);
    m_modify->hide();
    m_layout->addWidget(m_modify, 0, Qt::AlignRight);
    connect(m_modify, &QPushButton::clicked, this, &IpAddressDetailWidget::modify);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QString::fromLatin1(kNetworkStyleSheet)));
}

QString IpAddressDetailWidget::DnsText(const QStringList& servers) {
    QString text = servers.value(0);
    if (servers.size() > 1) text += QStringLiteral("  ") + servers.at(1);
    return text;
}

void IpAddressDetailWidget::SetIpConfig(const IpConfig& config) {
    m_config = config;
    // Deleting the old form also takes it out of the layout, so forms don't pile up; on the first
    // call the pointer is null and nothing happens.
    delete m_form;
    m_form = new KRForm(nullptr);
    m_form->SetSpacing(0);
    const IpAddressDetail detail = config.GetDetailInUse();
    // The numbers are text ids for the row titles.
    const QList<QPair<int, QString>> rows{{18, detail.GetIp()},
                                          {20, detail.GetSubNetmask()},
                                          {22, detail.GetGateway()},
                                          {24, DnsText(detail.GetDNSServers())}};
    QList<KRFormItemData> items;
    for (const auto& row : rows) {
        KRFormItemData item;
        item.type = KRFormItemText;
        item.title = Text(row.first);
        item.text = row.second;
        items.append(item);
    }
    m_form->SetItems(items);
    // Index 0 keeps the form above the line and the button, and the layout makes this widget its
    // parent.
    m_layout->insertWidget(0, m_form);
    m_line->setVisible(!config.GetUseDHCP());
    m_modify->setVisible(!config.GetUseDHCP());
}

#include "UpdateWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CommonApi.h"
#include "KRLocalization.h"

UpdateWidget::UpdateWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("app-name-label"));
    m_title->setTextFormat(Qt::PlainText);  // the box's app name
    AddForm(m_title);
    m_return = new QPushButton(KRLocalization::ShareInstance()->krString(4), this);
    m_return->setObjectName(QStringLiteral("return"));
    connect(m_return, &QPushButton::clicked, this, &UpdateWidget::returnButtonClicked);
    PageLayout()->addWidget(m_return, 0, Qt::AlignHCenter);
    PageLayout()->addSpacing(10);
}

void UpdateWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) m_title->setText(GetData(98).value<AppInfo>().GetAppName());
    BaseSettingsWidget::UpdateItem(key, value);
}

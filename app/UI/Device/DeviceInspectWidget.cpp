/*
 * Asks the box to start an inspection and shows the box's message if it refuses. The notify
 * manager and the operate manager both report to this dialog, which tells them apart by pointer
 * and owns them.
 */
#include "DeviceInspectWidget.h"

#include <QDebug>

#include "ApiResponse.h"
#include "KRLocalization.h"
#include "RemoteInspectNotifyManager.h"
#include "RemoteInspectOperateManager.h"

namespace {
constexpr int kStartInspect = 1;
}

DeviceInspectWidget::DeviceInspectWidget(QWidget* parent)
    : KRMessageBox(TYPE_MESSAGE, QMessageBox::Close, parent) {
    setObjectName(QStringLiteral("DeviceInspectWidget"));
    setTitle(kr::Text(1514));
}

DeviceInspectWidget::~DeviceInspectWidget() {
    delete m_notify;
    delete m_operate;
}

// The notify request is loaded once, ahead of the first start, while each further call sends the
// start again.
void DeviceInspectWidget::StartInspect() {
    if (!m_notify) {
        m_notify = new RemoteInspectNotifyManager();
        m_notify->SetCallback(this);
        m_notify->LoadData();
    }
    if (!m_operate) {
        m_operate = new RemoteInspectOperateManager();
        m_operate->SetCallback(this);
    }
    m_operate->SetType(kStartInspect);
    m_operate->OnTypeChanged();
    m_operate->LoadData();
}

void DeviceInspectWidget::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Only a refused start changes the text; notify replies are ignored.
    if (manager == m_operate && response->GetResult() != 0) setMessage(response->GetMessage());
}

void DeviceInspectWidget::OnCallApiDidFailed(ApiManager* manager, ApiResponse*) {
    qDebug() << "[DeviceInspectWidget] request failed" << (manager == m_operate);
}

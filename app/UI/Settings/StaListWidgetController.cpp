/*
 * Fetches the stations joined to the access point and feeds them to a page inside a message box.
 * Showing the page sends a request at once and starts a timer that repeats it. An accepted answer
 * replaces m_stations, and the page is then notified and reads the list back through GetData.
 * Refused and failed requests leave m_stations alone and only report the failure.
 */
#include "StaListWidgetController.h"

#include <QDebug>
#include <QTimer>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "NetworkKeys.h"
#include "NetworkTimings.h"
#include "StaListSettingWidget.h"

StaListWidgetController::StaListWidgetController(QWidget* parent) : m_parent(parent) {
    // Qt needs the type registered under this name to carry it through queued connections.
    qRegisterMetaType<QList<StaEntity>>("QList<StaEntity>");
}

StaListWidgetController::~StaListWidgetController() {
    // The page sits inside the dialog, so it is detached first; otherwise deleting the dialog
    // would delete the page as its child.
    if (Page()) Page()->setParent(nullptr);
    m_parent = nullptr;
    if (m_timer) m_timer->stop();
    delete m_timer;
    delete m_request;
    delete m_dialog.data();
}

QWidget* StaListWidgetController::Widget() {
    if (!m_dialog) {
        auto* page = new StaListSettingWidget(this);
        page->setFixedSize(kWidth, kHeight);
        SetPage(page);
        // The box is made without a parent, so the destructor has to delete it.
        m_dialog = new KRMessageBox(KRMessageBox::TYPE_WIDGET, QMessageBox::NoButton, nullptr);
        m_dialog->setTitle(kr::Text(1672));
        m_dialog->setWidget(page);
        m_dialog->setStyleSheet(QLatin1String(kNetworkDialogStyle));
        SetWidget(m_dialog);
    }
    return m_dialog;
}

void StaListWidgetController::Open() {
    Show();
    if (m_dialog) m_dialog->open();
}

QVariant StaListWidgetController::GetData(int key) {
    if (key == StaListSettingWidget::kStationsKey) return QVariant::fromValue(m_stations);
    return QVariant();
}

void StaListWidgetController::Request() {
    if (!m_request) {
        m_request = new GetAssociateListManager;
        m_request->SetCallback(this);
    }
    m_request->LoadData();
}

void StaListWidgetController::OnPageShown() {
    // The timer is made once and keeps running, so a later showing only adds the immediate request
    // below.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(NetworkTimings::Current().stationPollMs);
        connect(m_timer, &QTimer::timeout, this, &StaListWidgetController::Request);
        m_timer->start();
    }
    // The first timeout comes a full interval after the start, so without this call the page would
    // wait that long for its first list.
    Request();
}

void StaListWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_request) return;
    if (response->GetResult() != 0) {
        // The list keeps the last stations; the next tick asks again.
        qWarning() << "station list refused:" << response->GetResult();
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    // Cleared only after the result check, so a refusal keeps the old list. The groups are joined
    // in order: groups of 2 and 3 stations give one list of 5.
    m_stations.clear();
    for (const AssociateInfo& group : static_cast<GetAssociateListResponse*>(response)->GetAssociateList())
        m_stations += group.GetStaList();
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void StaListWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled request is no failure to report.
    if (manager == m_request && !response->isCanceled()) {
        qWarning() << "station list failed:" << response->GetReason();
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, QVariant());
    }
}

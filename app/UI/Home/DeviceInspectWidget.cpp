/*
 * Builds the six cells and moves the box's data to them. StartInspect subscribes and sends the
 * start request; each push then arrives in OnCallApiDidSuccess, which offers every value to every
 * cell and the number values also to an open chart window. The info button takes a second path: it
 * sends a request, and the popup opens when the answer comes back. The managers are made on first
 * use and, like the chart window, have no parent, so the destructor deletes them after asking the
 * box to stop.
 */
#include "DeviceInspectWidget.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "AudioInspectCellWidget.h"
#include "CPUInspectCellWidget.h"
#include "DeviceAudioInspectWidget.h"
#include "DeviceVideoInfoPopWidget.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "MemoryInspectCellWidget.h"
#include "NetInspectCellWidget.h"
#include "OwnResource.h"
#include "RemoteInspectGetItemInfoManager.h"
#include "RemoteInspectNotifyManager.h"
#include "RemoteInspectOperateManager.h"

namespace {
constexpr int kBodyWidth = 480;
constexpr int kBodyHeight = 420;
constexpr int kTitleText = 1551;
constexpr int kAudioTitle = 1557;
constexpr int kVideoChartTitle = 1577;
constexpr int kVideoChartSubTitle = 1578;
constexpr int kAudioChartTitle = 1579;
constexpr int kShadowBlur = 10;
// Operate (type, operate): inspection pushes on and off.
constexpr int kInspectType = 1;
constexpr int kInspectStart = 1;
constexpr int kInspectStop = 2;
// Sent as the info type of the request and compared with the type in the answer.
constexpr int kVideoInfo = 5;
}  // namespace

// Construction only builds the cells; the request for data waits until the owner calls
// StartInspect.
DeviceInspectWidget::DeviceInspectWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setObjectName(QStringLiteral("DeviceInspectWidget"));
    setWidget(MainWidget());
    setTitle(kr::Text(kTitleText));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("device_inspect_widget.qss")));
}

// OperateManager() makes the manager if there is none yet, so the stop request goes out even when
// StartInspect was not called. Managers that were not made are null, and deleting null does
// nothing. The same holds for the chart pointer, which turns null by itself when its window is
// gone.
DeviceInspectWidget::~DeviceInspectWidget() {
    // Stop the pushes before the managers go.
    OperateManager()->SetType(kInspectType);
    m_operate->OnTypeChanged();
    m_operate->SetOperate(kInspectStop);
    m_operate->OnOperateChanged();
    m_operate->LoadData();
    delete m_operate;
    delete m_itemInfo;
    delete m_notify;
    delete m_chart.data();
}

// Builds the body on the first call and returns the same one afterwards, so the cells and their
// connections exist once.
QWidget* DeviceInspectWidget::MainWidget() {
    if (m_body) return m_body;
    m_body = new QWidget(this);
    m_body->setFixedSize(kBodyWidth, kBodyHeight);
    // Memory and disk share one cell class, and so do network and video; here the type number is
    // what sets the two cells of a pair apart.
    m_memory = new MemoryInspectCellWidget(DeviceInspectBaseCellWidget::TypeMemory, this);
    m_disk = new MemoryInspectCellWidget(DeviceInspectBaseCellWidget::TypeDisk, this);
    m_cpu = new CPUInspectCellWidget(DeviceInspectBaseCellWidget::TypeCPU, this);
    m_net = new NetInspectCellWidget(DeviceInspectBaseCellWidget::TypeNet, this);
    m_video = new NetInspectCellWidget(DeviceInspectBaseCellWidget::TypeVideo, this);
    m_audio = new AudioInspectCellWidget(DeviceInspectBaseCellWidget::TypeAudio, this);
    m_audio->TitleLabel()->setText(kr::Text(kAudioTitle));

    connect(m_video, &DeviceInspectBaseCellWidget::infoBtnClicked, this, &DeviceInspectWidget::OnVideoInfo);
    connect(m_video, &DeviceInspectBaseCellWidget::showMore, this, [this] { OnShowMore(true); });
    connect(m_audio, &DeviceInspectBaseCellWidget::showMore, this, [this] { OnShowMore(false); });

    m_cells = {m_memory, m_disk, m_cpu, m_net, m_video, m_audio};
    for (DeviceInspectBaseCellWidget* cell : m_cells) {
        // An effect can belong to one widget at a time and the widget takes ownership of it, so
        // each cell needs its own shadow object.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(0, 0);
        shadow->setColor(KRTheme::Color("line"));
        shadow->setBlurRadius(kShadowBlur);
        cell->setGraphicsEffect(shadow);
    }
    const QList<QPair<DeviceInspectBaseCellWidget*, const char*>> icons = {
        {m_memory, ":/icon_devcie_memory.png"}, {m_disk, ":/icon_devcie_disk.png"},
        {m_cpu, ":/icon_devcie_cpu.png"},       {m_net, ":/icon_devcie_network.png"},
        {m_video, ":/icon_devcie_video.png"},   {m_audio, ":/icon_devcie_audio.png"}};
    for (const auto& icon : icons) icon.first->IconLabel()->setPixmap(QPixmap(OwnResource(QString::fromLatin1(icon.second))));

    // The grid belongs to the body, so adding the cells moves them from the dialog, their first
    // parent, to the body.
    auto* grid = new QGridLayout(m_body);
    grid->addWidget(m_memory, 0, 0);
    grid->addWidget(m_cpu, 0, 1);
    grid->addWidget(m_disk, 1, 0);
    grid->addWidget(m_net, 1, 1);
    grid->addWidget(m_video, 2, 0);
    grid->addWidget(m_audio, 2, 1);
    return m_body;
}

// Creates the manager on first use and registers the dialog as its callback. Code that uses
// m_operate directly must have called this first, as StartInspect and the destructor do. The next
// two accessors work the same way.
RemoteInspectOperateManager* DeviceInspectWidget::OperateManager() {
    if (!m_operate) {
        m_operate = new RemoteInspectOperateManager();
        m_operate->SetCallback(this);
    }
    return m_operate;
}

RemoteInspectNotifyManager* DeviceInspectWidget::NotifyManager() {
    if (!m_notify) {
        m_notify = new RemoteInspectNotifyManager();
        m_notify->SetCallback(this);
    }
    return m_notify;
}

RemoteInspectGetItemInfoManager* DeviceInspectWidget::ItemInfoManager() {
    if (!m_itemInfo) {
        m_itemInfo = new RemoteInspectGetItemInfoManager();
        m_itemInfo->SetCallback(this);
    }
    return m_itemInfo;
}

void DeviceInspectWidget::StartInspect() {
    // The subscription comes before the start request, so a push that follows the start at once
    // already has a receiver.
    NotifyManager()->LoadData();
    OperateManager()->SetType(kInspectType);
    m_operate->OnTypeChanged();
    m_operate->SetOperate(kInspectStart);
    m_operate->OnOperateChanged();
    m_operate->LoadData();
}

void DeviceInspectWidget::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Answers are told apart by the manager that sent them. The null check keeps a null manager
    // from matching a member that is not made yet. Answers of the operate manager match neither
    // branch and are dropped.
    if (manager == m_notify && manager) {
        auto* push = qobject_cast<RemoteInspectNotifyResponse*>(response);
        if (!push) return;
        for (const InspectIntDataModel& model : push->GetData()) {
            // No routing by type happens here: every cell sees every value and has to pick out its
            // own.
            for (DeviceInspectBaseCellWidget* cell : m_cells) cell->UpdateIntData(model);
            if (m_chart) m_chart->AppendLiveData(model);
        }
        for (const InspectStrDataModel& model : push->GetDataStr()) {
            for (DeviceInspectBaseCellWidget* cell : m_cells) cell->UpdateStrData(model);
        }
    } else if (manager == m_itemInfo && manager) {
        auto* answer = qobject_cast<RemoteInspectGetItemInfoResponse*>(response);
        if (!answer || answer->GetInfoType() != kVideoInfo) return;
        // No pointer is kept, because the popup deletes itself when it closes.
        auto* popup = new DeviceVideoInfoPopWidget(answer->GetDataStr(), this);
        QPushButton* info = m_video->InfoButton();
        // Both rectangles are in screen coordinates. A 25 by 25 button whose corner is at (500,
        // 300) on the screen gives the anchor (500, 300, 25, 25); the area is the whole dialog.
        const QRect anchor(info->mapToGlobal(QPoint(0, 0)), info->size());
        const QRect area(mapToGlobal(QPoint(0, 0)), size());
        popup->Popup(anchor, area, 0);
    }
}

// A failed request changes nothing on screen, so the cells keep the values they last got.
void DeviceInspectWidget::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

// This only sends the request; OnCallApiDidSuccess opens the popup once the answer is there.
void DeviceInspectWidget::OnVideoInfo() {
    qDebug() << "video info";
    ItemInfoManager()->SetInfoType(kVideoInfo);
    m_itemInfo->OnInfoTypeChanged();
    m_itemInfo->LoadData();
}

void DeviceInspectWidget::OnShowMore(bool video) {
    qDebug() << (video ? "video more" : "audio more");
    // One chart window at a time.
    delete m_chart.data();
    m_chart = new DeviceAudioInspectWidget(video, nullptr);
    m_chart->setTitle(video ? QStringLiteral("%1-%2").arg(kr::Text(kVideoChartTitle), kr::Text(kVideoChartSubTitle))
                            : kr::Text(kAudioChartTitle));
    // The lambda keeps its own guarded pointer, since m_chart may belong to a newer window by the
    // time the queued call runs.
    const QPointer<DeviceAudioInspectWidget> chart = m_chart;
    // The call is queued because OnChartClosed deletes the window, which must not happen while
    // that window is still emitting its signal.
    connect(m_chart, &KRMessageBox::rejected, this, [this, chart] { OnChartClosed(chart); }, Qt::QueuedConnection);
    m_chart->open();
    m_chart->RequestSegments();
}

void DeviceInspectWidget::OnChartClosed(const QPointer<DeviceAudioInspectWidget>& chart) {
    // If a second window was opened before this call ran, OnShowMore has already deleted the first
    // one: chart is then null, m_chart keeps the new window, and the delete below does nothing.
    if (m_chart == chart) m_chart = nullptr;
    delete chart.data();
}

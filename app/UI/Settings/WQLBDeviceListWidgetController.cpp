/*
 * Ties the pen window to its model and to the requests that read and change the box's list.
 * Widget() builds the window and the model once and starts the request that follows later changes;
 * OpenWindow also asks for the list each time. Adding, modifying and deleting share one request
 * object. Its answer only closes the dialogs, and the table is filled from the answers of the list
 * and follow requests.
 */
#include "WQLBDeviceListWidgetController.h"

#include <QPushButton>

#include "KRProgressHUD.h"
#include "WQLBImportFileWidgetController.h"
#include "WQLBStudentPenModel.h"
#include "WQLBTableView.h"

namespace {
// Title, minimise, maximise and close buttons.
const Qt::WindowFlags kWindowFlags(0x0800D000);
constexpr int kMinWidth = 815;
constexpr int kMinHeight = 510;
// The loop in Widget() reads these for columns 0 to 3, so its bound and this array must change
// together. The header's minimum section is also 25; a higher minimum would widen the first
// column.
const int kColumnWidths[] = {25, 50, 90, 130};
enum ChangeType { kAdd = 0, kDelete = 1, kModify = 2 };
}  // namespace

WQLBDeviceListWidgetController::WQLBDeviceListWidgetController() = default;

// The requests go first, so that no answer comes in while the model and the windows are being
// taken down.
WQLBDeviceListWidgetController::~WQLBDeviceListWidgetController() {
    delete m_listManager;
    delete m_pushManager;
    delete m_changeManager;
    // The table lets go of the model before it goes.
    if (m_window) m_window->Table()->setModel(nullptr);
    delete m_model;
    delete m_import.data();
    delete m_window.data();
}

QWidget* WQLBDeviceListWidgetController::Widget() {
    if (m_window) return m_window;
    m_window = new WQLBDeviceListWidget(nullptr, kWindowFlags);
    m_model = new WQLBStudentPenModel;
    m_window->BindCallback(this);
    m_window->setMinimumSize(kMinWidth, kMinHeight);
    WQLBTableView* table = m_window->Table();
    table->setModel(m_model);
    // The widths come after setModel, because the header has no sections to size until the model
    // brings the columns.
    for (int column = 0; column < 4; ++column) table->setColumnWidth(column, kColumnWidths[column]);
    table->horizontalHeader()->setStretchLastSection(true);
    WQLBHeaderView* header = m_window->Header();
    // The model's state goes to the header and to the delete button, which is enabled for a state
    // other than kNoneChecked. The connection below carries the header's state back to the model.
    connect(m_model, &WQLBStudentPenModel::stateChanged, m_window, [this, header](int state) {
        header->onStateChanged(state);
        m_window->DeleteButton()->setEnabled(state != WQLBStudentPenModel::kNoneChecked);
    });
    connect(header, &WQLBHeaderView::stateChanged, m_model, &WQLBStudentPenModel::onStateChanged);
    SetWidget(m_window);
    // The window follows the box's changes from its building on.
    m_pushManager = new WQLBTeacherListNotifyManager;
    m_pushManager->SetCallback(this);
    m_pushManager->LoadData();
    return m_window;
}

void WQLBDeviceListWidgetController::OpenWindow() {
    // The request is made once and loaded again on each opening. An answer that arrives without a
    // window is dropped in OnCallApiDidSuccess.
    if (!m_listManager) {
        m_listManager = new WQLBTeacherListGetManager;
        m_listManager->SetCallback(this);
    }
    m_listManager->LoadData();
    Show();
    if (m_window) m_window->show();
}

void WQLBDeviceListWidgetController::OnImportClicked() {
    if (!m_import) {
        m_import = new WQLBImportFileWidgetController;
        // Queued, so the import controller has left its own signal before it is let go. While it
        // exists, another click opens the same one again.
        connect(m_import, &KRWidgetController::widgetClosed, this, [this]() {
            if (m_import) m_import->deleteLater();
            m_import = nullptr;
        }, Qt::QueuedConnection);
    }
    m_import->OpenWindow();
}

// Shared by the three changes; each sets its type and fields, follows every setter with the
// matching changed call, and loads last.
WQLBTeacherSetManager* WQLBDeviceListWidgetController::ChangeManager() {
    if (!m_changeManager) {
        m_changeManager = new WQLBTeacherSetManager;
        m_changeManager->SetCallback(this);
    }
    return m_changeManager;
}

void WQLBDeviceListWidgetController::AddPen(QString id, QString name) {
    WQLBTeacherSetManager* m = ChangeManager();
    m->SetType(kAdd);
    m->OnTypeChanged();
    m->SetUUID(id);
    m->OnUUIDChanged();
    m->SetName(name);
    m->OnNameChanged();
    m->LoadData();
}

// Sends the pen's old id and name beside the new ones. Renaming pen 12 from Ann to Bob sends 12
// and Ann as the old pair, 12 and Bob as the new one.
void WQLBDeviceListWidgetController::ModifyPen(WQLBDevice pen, QString newId, QString newName) {
    WQLBTeacherSetManager* m = ChangeManager();
    m->SetType(kModify);
    m->OnTypeChanged();
    m->SetUUID(pen.GetUUID());
    m->OnUUIDChanged();
    m->SetName(pen.GetName());
    m->OnNameChanged();
    m->SetNewUUID(newId);
    m->OnNewUUIDChanged();
    m->SetNewName(newName);
    m->OnNewNameChanged();
    m->LoadData();
}

void WQLBDeviceListWidgetController::DeletePens(QStringList ids) {
    WQLBTeacherSetManager* m = ChangeManager();
    m->SetType(kDelete);
    m->OnTypeChanged();
    m->SetDeleteUUIDList(ids);
    m->OnDeleteUUIDListChanged();
    m->LoadData();
}

// There is no model until the window is built, and the count is then 0.
int WQLBDeviceListWidgetController::PenCount() { return m_model ? m_model->rowCount() : 0; }

void WQLBDeviceListWidgetController::HideLoading() {
    if (m_window) KRProgressHUD::hideHUDForWidget(m_window->body());
}

void WQLBDeviceListWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    HideLoading();
    if (!m_window) return;
    auto* answer = static_cast<WQLBApiResponse*>(response);
    // An error other than 0 ends here for all three requests, so the table keeps its rows and an
    // open dialog stays to show the message.
    if (answer->GetError() != 0) {
        m_window->ShowRefusal(answer->GetErrorMessage());
        return;
    }
    // Both requests bring the whole list, so the model's pens are replaced, not merged; an empty
    // list brings up the empty page.
    if (manager == m_listManager || manager == m_pushManager) {
        const QList<WQLBDevice> pens = static_cast<WQLBTeacherListGetResponse*>(response)->GetTeacherList();
        m_model->SetPens(pens);
        m_window->ShowPens(!pens.isEmpty());
    } else if (manager == m_changeManager) {
        m_window->CloseDialogs();
    }
}

void WQLBDeviceListWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    HideLoading();
    // A cancelled request ends without a message.
    if (!m_window || response->isCanceled()) return;
    // Why it failed is shown: a change in its open dialog, which stays for another try.
    if (manager == m_changeManager) m_window->ShowRefusal(response->GetReason());
    else m_window->ShowWarning(response->GetReason());
}

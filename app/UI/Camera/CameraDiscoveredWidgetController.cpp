/*
 * Finds the cameras known to the box, lists them and sends the request that adds the chosen one to
 * a category. StartDiscover sends the discovery request and shows the window; the answer returns
 * through OnCallApiDidSuccess, which tells the two request objects apart by address and passes the
 * devices to BuildList. That fills the model behind the window's list and keeps the categorised
 * cameras for later role checks. The window calls back with the chosen camera, SendAdd turns it
 * into a request, and a result of 0 ends in addSuccessful.
 */
#include "CameraDiscoveredWidgetController.h"

#include <QListView>
#include <QStandardItemModel>

#include "CameraAuthWidget.h"
#include "CameraDeviceSetManager.h"
#include "CameraDeviceSetResponse.h"
#include "CameraDiscoveredDevicesManager.h"
#include "CameraDiscoveredDevicesResponse.h"
#include "CameraDiscoveredWidget.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"

namespace {
// Holds a CameraItem in a camera row and plain text in a heading row, so code reading the model
// tells the two apart by the type of the stored value.
constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kTextCaptureHeading = 659;
constexpr int kTextNetworkHeading = 660;
constexpr int kTextAddCommon = 1291;  // the window titles, as the settings rows that open it
constexpr int kTextAddTrack = 1293;
constexpr int kResultAuthClosed = 203;   // the camera refused: the credentials box closes
constexpr int kResultToast = 213;        // shown as a toast, the box stays for another try

QStandardItem* CameraRow(const CameraItem& camera) {
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(camera), kRecordRole);
    return item;
}

QStandardItem* HeadingRow(int textId) {
    auto* item = new QStandardItem;
    item->setData(kr::Text(textId), kRecordRole);
    return item;
}
}  // namespace

CameraDiscoveredWidgetController::CameraDiscoveredWidgetController(int category, int mode)
    : KRWidgetController(nullptr), m_category(category), m_mode(mode) {}

CameraDiscoveredWidgetController::~CameraDiscoveredWidgetController() {
    // Cleared before the deletions, so the window cannot call into a controller that is half torn
    // down.
    if (m_window) m_window->SetCallback(nullptr);
    // The model is also a QObject child of this controller; deleting it here takes it out of the
    // child list, so the base destructor does not delete it again.
    delete m_model;
    delete m_discoverManager;
    delete m_setManager;
    delete m_window;
}

QStandardItemModel* CameraDiscoveredWidgetController::Model() {
    if (!m_model) m_model = new QStandardItemModel(this);
    return m_model;
}

QWidget* CameraDiscoveredWidgetController::Widget() {
    // Built once: later calls return the same window, with the title and callback it got the first
    // time.
    if (m_window) return m_window;
    m_window = new CameraDiscoveredWidget(m_category, m_mode);
    m_window->setTitle(kr::Text(m_category == CameraItem::CATEGORY_COMMON ? kTextAddCommon : kTextAddTrack));
    m_window->setWidget(m_window->Container());
    m_window->setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("camera_discovered_widget.qss")));
    m_window->ListView()->setModel(Model());
    m_window->SetCallback(this);
    // The page it adds to waits, shaded, while cameras are looked for and chosen.
    m_window->setWindowModality(Qt::ApplicationModal);
    SetWidget(m_window);
    return m_window;
}

CameraDiscoveredDevicesManager* CameraDiscoveredWidgetController::DiscoverManager() {
    if (!m_discoverManager) {
        m_discoverManager = new CameraDiscoveredDevicesManager;
        m_discoverManager->SetCallback(this);
    }
    return m_discoverManager;
}

CameraDeviceSetManager* CameraDiscoveredWidgetController::SetManager() {
    if (!m_setManager) {
        m_setManager = new CameraDeviceSetManager;
        m_setManager->SetCallback(this);
    }
    return m_setManager;
}

void CameraDiscoveredWidgetController::StartDiscover() {
    DiscoverManager()->LoadData();
    Show();
    static_cast<CameraDiscoveredWidget*>(Widget())->show();
}

// Rebuilds the list from scratch for each answer. In the common category, two capture inputs and
// one network camera give five rows: the capture heading, the two inputs with source type 1 before
// type 2, the network heading and the camera.
void CameraDiscoveredWidgetController::BuildList(const QList<CameraItem>& cameras) {
    Model()->clear();
    m_categorised.clear();
    QList<CameraItem> first, second, network;
    for (const CameraItem& camera : cameras) {
        // A camera already in this category is passed over completely: it gets no row and is not
        // recorded in m_categorised either.
        if (camera.GetCameraCategory() == m_category) continue;
        switch (camera.GetCameraSourceType()) {
        case 1: first.append(camera); break;
        case 2: second.append(camera); break;
        case 0: {
            bool known = false;
            // The box can name one network camera several times, once per category. If the answer
            // holds it first with another category and then with 0, the first entry gets the row
            // and the second is dropped as known.
            for (const CameraItem& c : m_categorised)
                if (c.GetCameraSourceType() == 0 && c.GetUuid() == camera.GetUuid()) known = true;
            if (!known) network.append(camera);
            break;
        }
        default: break;
        }
        // Reached for unlisted source types too, since the breaks above only leave the switch.
        if (camera.GetCameraCategory() != 0) m_categorised.append(camera);
    }
    // Capture inputs are offered for the common category alone; for another category they are
    // collected but get no rows.
    if (m_category == CameraItem::CATEGORY_COMMON && !(first.isEmpty() && second.isEmpty())) {
        Model()->appendRow(HeadingRow(kTextCaptureHeading));
        for (const CameraItem& c : first + second) Model()->appendRow(CameraRow(c));
    }
    if (!network.isEmpty()) {
        Model()->appendRow(HeadingRow(kTextNetworkHeading));
        for (const CameraItem& c : network) Model()->appendRow(CameraRow(c));
    }
    // Makes sure m_window exists before it is used below.
    Widget();
    // Gets the whole answer, not the filtered rows, so a camera that was filtered out still counts
    // as present.
    m_window->CheckVanished(cameras);
    // A heading is added only together with rows below it, so a count of 0 means there is nothing
    // to choose.
    m_window->ShowList(Model()->rowCount() == 0);
}

void CameraDiscoveredWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The managers are created on first use; without this test a null manager would match a member
    // that is still null.
    if (!manager) return;
    if (manager == m_discoverManager) {
        if (response && response->GetResult() != 0) {
            // A refusal says why, as a failed request does, and is no list of cameras.
            Widget();
            KRProgressHUD::hideHUDForWidget(m_window);
            m_window->ShowErrorText(response->GetMessage());
            return;
        }
        // An answer of another type, or none, leaves the present list as it is.
        if (auto* answer = dynamic_cast<CameraDiscoveredDevicesResponse*>(response)) BuildList(answer->GetDeviceList());
        return;
    }
    if (manager != m_setManager) return;
    auto* answer = dynamic_cast<CameraDeviceSetResponse*>(response);
    if (!answer) return;
    if (answer->GetResult() == 0) {
        emit addSuccessful();
        return;
    }
    Widget();
    // A refusal always says so: with no credentials box open (a capture input) as a toast.
    const QString message = answer->GetMessage();
    // This result returns early, so the credentials box keeps its input and the message appears
    // beside it.
    if (answer->GetResult() == kResultToast) {
        m_window->ShowWarningToast(message);
        return;
    }
    // Closed before the message is shown, because ShowErrorText would write into a box that is
    // still open.
    if (answer->GetResult() == kResultAuthClosed) m_window->CloseAuthWidget();
    m_window->ShowErrorText(message);
}

void CameraDiscoveredWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (!manager || (manager != m_discoverManager && manager != m_setManager)) return;
    Widget();
    KRProgressHUD::hideHUDForWidget(m_window);
    m_window->ShowErrorText(response ? response->GetMessage() : QString());
}

void CameraDiscoveredWidgetController::SendAdd(const CameraItem& camera, const QString& account,
                                               const QString& password, bool withCategory) {
    CameraDeviceSetManager* m = SetManager();
    // One request object serves all adds. Without this reset, a category set by an earlier
    // AddCamera could remain in a request meant to go without one.
    m->Clear();
    m->SetType(1);
    m->OnTypeChanged();
    m->SetAccountNameFlag(1);
    m->SetPasswordFlag(1);
    m->SetUuid(camera.GetUuid());
    m->OnUuidChanged();
    m->SetAccountName(account);
    m->OnAccountNameChanged();
    m->SetPassword(password);
    m->OnPasswordChanged();
    m->SetCameraProperty(camera.GetCameraProperty());
    m->OnCameraPropertyChanged();
    m->SetCameraSourceType(camera.GetCameraSourceType());
    m->OnCameraSourceTypeChanged();
    // The only difference between the two public add calls.
    if (withCategory) {
        m->SetCameraSourceCategory(m_category);
        m->OnCameraSourceCategoryChanged();
    }
    m->LoadData();
}

void CameraDiscoveredWidgetController::AddCamera(CameraItem camera, QString account, QString password) {
    SendAdd(camera, account, password, true);
}

void CameraDiscoveredWidgetController::AddCameraWithoutCategory(CameraItem camera, QString account, QString password) {
    SendAdd(camera, account, password, false);
}

bool CameraDiscoveredWidgetController::IsCameraAdded(CameraItem camera, int property) {
    // Compares the whole property value, not single bits: asked for role 4, a camera with property
    // 5 does not match. Before the first list has arrived the answer is false.
    for (const CameraItem& c : m_categorised)
        if (c.GetCameraProperty() == property && c.IsSame(camera)) return true;
    return false;
}

/*
 * Shows the found cameras or a search animation, and leads a click on a camera to the callback's
 * AddCamera. The path is OnListViewClicked, a question if the camera already holds another role,
 * then AddOrAuthenticate, which may ask for account and password first. Errors passed to
 * ShowErrorText appear in the password box if one is open, otherwise as a toast. Both boxes are
 * held in QPointers, with at most one of each tracked at a time. Pages and their widgets are built
 * on first use.
 */
#include "CameraDiscoveredWidget.h"

#include <QLabel>
#include <QListView>
#include <QMovie>
#include <QScroller>
#include <QVBoxLayout>

#include "CameraAuthWidget.h"
#include "CameraDiscoveredDelegate.h"
#include "CameraDiscoveredWidgetCallback.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRToast.h"

using kr::Text;

namespace {
constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kTextCastRole = 654;
constexpr int kTextCommonRole = 655;
constexpr int kTextSecondRole = 656;
constexpr int kTextConflict = 661;
constexpr int kTextAuthTitle = 662;
constexpr int kTextSearching = 693;
const QSize kContainerSize(470, 521);
const QSize kMovieSize(220, 220);
constexpr int kEmptySpacing = 10;
constexpr int kToastSeconds = 3;

// Roles are the values 1, 2 and 4; another value gives an empty name here and no roles to ask
// about in OtherRoles.
QString RoleName(int role) {
    switch (role) {
    case 1: return Text(kTextCommonRole);
    case 2: return Text(kTextSecondRole);
    case 4: return Text(kTextCastRole);
    default: return QString();
    }
}

// The other roles a camera of this role may already hold, in the order they are asked about.
QList<int> OtherRoles(int property) {
    switch (property) {
    case 1: return {2, 4};
    case 2: return {1, 4};
    case 4: return {1, 2};
    default: return {};
    }
}
}  // namespace

CameraDiscoveredWidget::CameraDiscoveredWidget(int category, int mode, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent), m_category(category), m_mode(mode) {}

CameraDiscoveredWidget::~CameraDiscoveredWidget() {
    // Cleared first so nothing the boxes trigger while being deleted reaches the owner. They are
    // deleted here, while the QPointer members still exist, instead of later as child widgets.
    m_callback = nullptr;
    delete m_auth.data();
    delete m_conflict.data();
}

KRContainer* CameraDiscoveredWidget::Container() {
    if (!m_container) {
        m_container = new KRContainer;
        m_container->setFixedSize(kContainerSize);
        m_container->AddWidget(ListPage());
        m_container->AddWidget(EmptyPage());
    }
    return m_container;
}

KRWidget* CameraDiscoveredWidget::ListPage() {
    if (!m_listPage) {
        m_listPage = new KRWidget;
        auto* layout = new QVBoxLayout(m_listPage);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(ListView());
    }
    return m_listPage;
}

QListView* CameraDiscoveredWidget::ListView() {
    if (!m_listView) {
        m_listView = new QListView;
        m_listView->setObjectName(QStringLiteral("discover-list"));
        m_listView->setViewMode(QListView::ListMode);
        m_listView->setFrameShape(QFrame::NoFrame);
        m_delegate = new CameraDiscoveredDelegate(this);
        m_listView->setItemDelegate(m_delegate);
        m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
        m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        m_listView->setDragEnabled(false);
        m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_listView->setMouseTracking(true);
        QScroller::grabGesture(m_listView->viewport(), QScroller::TouchGesture);
        connect(m_listView, &QListView::clicked, this, &CameraDiscoveredWidget::OnListViewClicked);
    }
    return m_listView;
}

KRWidget* CameraDiscoveredWidget::EmptyPage() {
    if (!m_emptyPage) {
        m_emptyPage = new KRWidget;
        m_emptyPage->setObjectName(QStringLiteral("empty-widget"));
        auto* tip = new QLabel(Text(kTextSearching), m_emptyPage);
        tip->setObjectName(QStringLiteral("empty-tip-label"));
        auto* layout = new QVBoxLayout(m_emptyPage);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kEmptySpacing);
        layout->addStretch();
        layout->addWidget(MovieLabel(), 0, Qt::AlignHCenter);
        layout->addWidget(tip, 0, Qt::AlignHCenter);
        layout->addStretch();
    }
    return m_emptyPage;
}

QLabel* CameraDiscoveredWidget::MovieLabel() {
    if (!m_movieLabel) {
        m_movieLabel = new QLabel;
        m_movieLabel->setFixedSize(kMovieSize);
        m_movieLabel->setScaledContents(true);
        m_movieLabel->setMovie(Movie());
    }
    return m_movieLabel;
}

QMovie* CameraDiscoveredWidget::Movie() {
    // A QLabel does not own its movie, so this widget is the parent.
    if (!m_movie) m_movie = new QMovie(QStringLiteral(":/camera_add_search.gif"), QByteArray(), this);
    return m_movie;
}

void CameraDiscoveredWidget::ShowList(bool empty) {
    if (empty) {
        Container()->ShowWidget(EmptyPage());
        Movie()->start();
    } else {
        Container()->ShowWidget(ListPage());
        Movie()->stop();
    }
}

void CameraDiscoveredWidget::ShowWarningToast(const QString& text) {
    showOVToastInWidget(this, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

void CameraDiscoveredWidget::ShowErrorText(const QString& text) {
    if (m_auth) m_auth->SetPasswordError(text);
    else ShowWarningToast(text);
}

void CameraDiscoveredWidget::CloseAuthWidget() { delete m_auth.data(); }

void CameraDiscoveredWidget::CheckVanished(const QList<CameraItem>& cameras) {
    if (!m_auth) return;
    const CameraItem mine = m_auth->Camera();
    for (const CameraItem& c : cameras)
        if (c.IsSame(mine)) return;
    // The box must go first: with m_auth null, ShowErrorText shows a toast instead of writing into
    // the password field. An empty list closes an open box as well.
    CloseAuthWidget();
    ShowErrorText(Text(702));
}

// Returns the question to ask, or an empty string when there is nothing to ask, which includes a
// missing callback. For property 1 it checks role 2, then 4; if only 4 is held, the arguments are
// the names of role 4, role 1 and role 4 again. The first role found ends the search.
QString CameraDiscoveredWidget::ConflictText(const CameraItem& camera) const {
    if (!m_callback) return QString();
    const int property = camera.GetCameraProperty();
    for (int role : OtherRoles(property)) {
        if (m_callback->IsCameraAdded(camera, role))
            return Text(kTextConflict).arg(RoleName(role), RoleName(property), RoleName(role));
    }
    return QString();
}

void CameraDiscoveredWidget::OnListViewClicked(QModelIndex index) {
    if (!index.isValid()) return;
    // A heading holds a text, not a camera: nothing to add.
    if (CameraDiscoveredDelegate::IsHeading(index)) return;
    CameraItem camera = index.data(kRecordRole).value<CameraItem>();
    // In mode 3 the camera goes on without the category and without the role question.
    if (m_mode == 3) {
        AddOrAuthenticate(camera);
        return;
    }
    // Changes the copy taken from the model, not the row. It comes before ConflictText because
    // that passes the camera on to the callback.
    camera.SetCameraCategory(m_category);
    camera.OnCameraCategoryChanged();
    const QString text = ConflictText(camera);
    if (text.isEmpty()) {
        AddOrAuthenticate(camera);
        return;
    }
    delete m_conflict.data();
    m_conflict = new KRMessageBox(TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    m_conflict->setMessage(text);
    // The camera is captured by value, so the answer still works if the list has changed
    // meanwhile.
    connect(m_conflict, &KRMessageBox::accepted, this, [this, camera]() { AddOrAuthenticate(camera); });
    // Queued, so the box is deleted after its own signal has returned. The captured QPointer tells
    // which box closed: if a newer one took its place, m_conflict is left alone.
    connect(m_conflict, &KRMessageBox::closed, this, [this, box = m_conflict]() {
        if (box) box->deleteLater();
        if (m_conflict == box) m_conflict = nullptr;
    }, Qt::QueuedConnection);
    m_conflict->open();
}

void CameraDiscoveredWidget::AddOrAuthenticate(CameraItem camera) {
    const int source = camera.GetCameraSourceType();
    // Source types 1 and 2 are added at once with empty credentials; any other type goes through
    // the password box.
    if (source == 1 || source == 2) {
        if (m_callback) m_callback->AddCamera(camera, QString(), QString());
        return;
    }
    delete m_auth.data();
    m_auth = new CameraAuthWidget(this);
    m_auth->setTitle(Text(kTextAuthTitle));
    m_auth->SetCamera(camera);
    m_auth->open();
    CameraAuthWidget* auth = m_auth;
    connect(auth, &KRMessageBox::rejected, this, [this, box = QPointer<CameraAuthWidget>(auth)]() {
        if (box) box->deleteLater();
        if (m_auth == box) m_auth = nullptr;
    }, Qt::QueuedConnection);
    // The texts are read on delivery, and if the box was deleted in between nothing is added.
    // Being queued, it also lets the owner call CloseAuthWidget from AddCamera without deleting a
    // box that is still emitting.
    connect(auth, &CameraAuthWidget::onApply, this, [this, camera, box = QPointer<CameraAuthWidget>(auth)]() {
        if (m_callback && box) m_callback->AddCamera(camera, box->AccountText(), box->PasswordText());
    }, Qt::QueuedConnection);
}

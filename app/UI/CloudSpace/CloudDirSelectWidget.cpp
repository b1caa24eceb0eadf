/*
 * Lets the user walk the cloud folders one level at a time; m_path holds the folders from below
 * the root down to the open one. A click on a row or on the back button changes the path and calls
 * LoadFolder, which sets the header and asks for that level. The answer arrives in
 * OnCallApiDidSuccess, which filters it into m_folders and refills the model. Excluded items must
 * be set before open(), since the filter runs on each answer and not later.
 */
#include "CloudDirSelectWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "CloudDirSelectDelegate.h"
#include "CloudDirSelectModel.h"
#include "KRContainer.h"
#include "KRLocalization.h"

namespace {
constexpr int kTextMove = 1604;     // "Move"
constexpr int kTextUploads = 1637;  // "Uploads"

using kr::Text;

// A title with its folder name; a text without the place (the ids of tests) stays as it is.
QString TitleText(int id, const QString& folder) {
    const QString text = Text(id);
    return text.contains(QLatin1String("%1")) ? text.arg(folder) : text;
}
}  // namespace

CloudDirSelectWidget::CloudDirSelectWidget(int mode, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent), m_mode(mode) {
    m_model = new CloudDirSelectModel(this);
    m_delegate = new CloudDirSelectDelegate(this);
    // The window's title names the action; the header inside names the folder.
    setTitle(Text(mode == 1 ? kTextUploads : kTextMove));

    auto* body = new QWidget;
    body->setFixedSize(528, 410);
    auto* layout = new QVBoxLayout(body);
    auto* header = new QWidget(body);
    header->setFixedHeight(30);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_back = new QPushButton(QIcon(QStringLiteral(":/browser_back_normal.png")), QString(), header);
    m_back->setObjectName(QStringLiteral("back-btn"));
    // A breadcrumb: a text button, not an action.
    m_back->setProperty("role", QStringLiteral("flat"));
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("title-label"));
    m_title->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(m_back);
    headerLayout->addStretch();
    // The title has the one stretch factor above zero, so it takes the free width beside the back
    // button and centres its text there.
    headerLayout->addWidget(m_title, 132);
    headerLayout->addStretch();
    layout->addWidget(header);

    m_pages = new KRContainer(body);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("dir-listview"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setViewMode(QListView::ListMode);
    m_list->setResizeMode(QListView::Adjust);
    // Without tracking, moves arrive only while a button is held, and the delegate could not mark
    // the row under the pointer.
    m_list->setMouseTracking(true);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSpacing(0);
    m_list->setDragEnabled(false);
    // Standard items are editable by default and the text here is the folder's id, so an editor
    // would open on the id. The delegate's editorEvent still gets the mouse events.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QScroller::grabGesture(m_list, QScroller::TouchGesture);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    connect(m_list, &QListView::clicked, this, &CloudDirSelectWidget::OnListViewClicked);

    m_tip = new QWidget;
    auto* tipLayout = new QVBoxLayout(m_tip);
    tipLayout->addStretch();
    auto* tipIcon = new QLabel(m_tip);
    tipIcon->setPixmap(QPixmap(QStringLiteral(":/CloudSpace/cloud_icon_save_to_here.png")));
    tipLayout->addWidget(tipIcon, 0, Qt::AlignHCenter);
    auto* tipLabel = new QLabel(Text(1610), m_tip);
    tipLabel->setObjectName(QStringLiteral("tip-label"));
    tipLayout->addWidget(tipLabel, 0, Qt::AlignHCenter);
    tipLayout->addStretch();
    m_pages->AddWidget(m_list);
    m_pages->AddWidget(m_tip);
    layout->addWidget(m_pages);
    setWidget(body);
    connect(m_back, &QPushButton::clicked, this, &CloudDirSelectWidget::OnBackToLast);
}

// The request is created without a parent and has this box as its callback, so it must not outlive
// the box. It is null if no level was ever loaded, and delete then does nothing.
CloudDirSelectWidget::~CloudDirSelectWidget() { delete m_request; }

// The path is not reset here, so opening the same box again loads the level it was left at.
void CloudDirSelectWidget::open() {
    KRMessageBox::open();
    LoadFolder();
}

// At the root the id is an empty string, the same value LoadFolder passes as the parent id there.
QString CloudDirSelectWidget::GetSelectedFolderId() const { return m_path.isEmpty() ? QString() : m_path.last().GetID(); }

bool CloudDirSelectWidget::ShowsTip() const { return m_pages->CurrentIndex() == m_pages->IndexOf(m_tip); }

void CloudDirSelectWidget::OnListViewClicked(const QModelIndex& index) {
    // The row is looked up in m_folders, which the model was filled from in the same order; the
    // bound turns away a row that has no folder behind it.
    if (!index.isValid() || index.row() >= m_folders.size())
        return;
    m_path.append(m_folders.at(index.row()));
    LoadFolder();
}

void CloudDirSelectWidget::OnBackToLast() {
    if (!m_path.isEmpty())
        m_path.removeLast();
    LoadFolder();
}

void CloudDirSelectWidget::LoadFolder() {
    if (!m_request) {
        m_request = new PageQueryChildrenManager;
        m_request->SetCallback(this);
    }
    m_request->SetCurrent(1);
    m_request->OnCurrentChanged();
    m_request->SetSize(kPageSize);
    m_request->OnSizeChanged();
    const int titleId = m_mode == 1 ? 1626 : 1625;
    if (m_path.isEmpty()) {
        m_request->SetParentId(QString());
        m_title->setText(TitleText(titleId, Text(1593)));
        m_back->hide();
    } else {
        m_request->SetParentId(m_path.last().GetID());
        m_title->setText(TitleText(titleId, m_path.last().GetName()));
        // The back button names the level it leads to. With the path A, B the title shows B and
        // the button A; with A alone the button shows the root's name, text 1593.
        m_back->setText(m_path.size() == 1 ? Text(1593) : m_path.at(m_path.size() - 2).GetName());
        m_back->show();
    }
    m_request->OnParentIdChanged();
    m_request->LoadData();
}

void CloudDirSelectWidget::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    auto* page = dynamic_cast<PageQueryChildrenResponse*>(response);
    // Checked before anything is cleared, so an answer that is not this box's leaves the shown
    // level as it was.
    if (manager != m_request || !page)
        return;
    m_folders.clear();
    for (const CloudFileItem& item : page->GetData().GetList()) {
        // Only folders that can be entered are kept. As an excluded folder gets no row, nothing
        // below it can be reached by clicks from here either.
        if (!item.GetIsDir() || item.IsFixedItem())
            continue;
        const bool excluded = std::any_of(m_excluded.begin(), m_excluded.end(),
                                          [&item](const CloudFileItem& e) { return e.GetID() == item.GetID(); });
        if (!excluded)
            m_folders.append(item);
    }
    // The model keeps its former rows in this case; m_folders is what tells that the level is
    // empty, and it makes OnListViewClicked ignore those rows.
    if (m_folders.isEmpty()) {
        m_pages->ShowWidget(m_tip);
        return;
    }
    m_model->clear();
    for (const CloudFileItem& folder : m_folders)
        m_model->AppendFolder(folder);
    m_pages->ShowWidget(m_list);
}

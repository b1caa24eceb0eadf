/*
 * Shows one category of cloud files as a list or grid, with search, folder navigation and actions
 * on the ticked items. The ticks live in the model; RefreshEditState derives edit mode, the action
 * mask and the title from them, so whoever changes ticks here calls it afterwards. m_path holds
 * the opened folders, innermost last. Loading, searching and file operations go out through
 * m_callback, which is checked for null before each call. Moving, renaming, deleting, uploading
 * and creating a folder act only once their dialog is accepted.
 */
#include "CloudStorageMainWidget.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "ItemToolTips.h"
#include "CentredListView.h"
#include "CloudBottomBarWidget.h"
#include "CloudDirSelectWidget.h"
#include "CloudStorageDeleget.h"
#include "CloudStorageModel.h"
#include "CloudTopBarWidget.h"
#include "CloudWidgetCallBack.h"
#include "EditCloudFileWidget.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "LocalFileDialog.h"
#include "OwnResource.h"

namespace {
constexpr int kBarHeight = 50;
constexpr int kSearchHeight = 30;
constexpr int kStyleButtonSize = 32;
constexpr int kGridSpacing = 5;
constexpr int kShadowBlur = 4;
constexpr int kEmptySpacing = 10;
constexpr int kEmptyLabelHeight = 30;
constexpr int kPickerMove = 0;
constexpr int kPickerUpload = 1;

constexpr int kTextSearchHint = 1621;
constexpr int kTextEmpty = 1608;
constexpr int kTextNoResult = 1609;
constexpr int kTextTickedCount = 1611;
constexpr int kTextDeleteOne = 1622;
constexpr int kTextDeleteMany = 1623;
constexpr int kTextDeleteTitle = 1241;
constexpr int kTextUploadCaption = 1627;
constexpr int kTextUploadFilter = 91652;

// The bottom bar's masks (bits of CloudBottomBarWidget::Button).
constexpr int kMaskNone = 128;
// The masks differ by fixed steps: a choice of castable files adds the three lowest bits (248 + 7
// = 255, 216 + 7 = 223), a choice without a folder adds 8 (240 + 8 = 248), and more than one item
// takes away 32 (248 - 32 = 216).
constexpr int kMaskFolder = 240;
constexpr int kMaskFile = 248;
constexpr int kMaskCastableFile = 255;
constexpr int kMaskManyWithFolder = 208;
constexpr int kMaskManyFiles = 216;
constexpr int kMaskManyCastable = 223;

// The upload dialog's patterns, in the dialog's order ("*.wma" twice, as shown to the user).
const char* const kUploadPatterns[] = {
    "*.pdf", "*.doc",  "*.docx", "*.dot",  "*.dotc", "*.wps",  "*.wpt", "*.xls",   "*.xlt",  "*.xlsx",
    "*.et",  "*.ett",  "*.jpeg", "*.png",  "*.gif",  "*.bmp",  "*.jpg", "*.webp",  "*.heic", "*.ppt",
    "*.pptx", "*.pot", "*.potx", "*.pps",  "*.dps",  "*.dpt",  "*.avi", "*.mpg",   "*.mov",  "*.mp4",
    "*.3gp", "*.mkv",  "*.flv",  "*.vob",  "*.wma",  "*.swf",  "*.flash", "*.hd",  "*.h264", "*.mp3",
    "*.wav", "*.wma",  "*.w4a",  "*.ra",   "*.midi", "*.ogg",  "*.ape", "*.flac",  "*.aac",  "*.txt",
};

using kr::Text;

// "*.pdf" as "*.[pP][dD][fF]": Qt's own dialog matches case-sensitively off Windows.
QString AnyCase(const QString& pattern) {
    QString out;
    for (const QChar c : pattern) {
        // A character without two cases passes unchanged, so "*.3gp" becomes "*.3[gG][pP]".
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}
}  // namespace

CloudStorageMainWidget::CloudStorageMainWidget(CloudMenuItemType type, QWidget* parent)
    : KRWidget(parent), m_type(type) {
    setObjectName(QStringLiteral("CloudStorageMainWidget"));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("cloud_storage_main_widget.qss")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopBar());
    m_searchRow = new QWidget(this);
    m_searchRow->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(m_searchRow);
    // Title, search field and file icons start on the page margin.
    row->setContentsMargins(KRTheme::PageMargin(), 0, KRTheme::PageMargin(), 0);
    row->setSpacing(KRTheme::PageMargin());
    row->addWidget(SearchEdit());
    row->addWidget(StyleButton());
    layout->addWidget(m_searchRow);
    layout->addWidget(Pages());
    layout->addWidget(BottomBar());
    // Nothing is loaded yet, so the empty page stands until UpdateEmptyView chooses another.
    Pages()->ShowWidget(EmptyView());
    // Hidden directly rather than through SetEditMode, which would also emit editModeChanged.
    BottomBar()->setVisible(false);
}

// The dialogs go first, while this object is still whole; a deleted child leaves its parent's
// list, so the base class does not delete it again. Deleting null does nothing, which covers
// dialogs that were not opened.
CloudStorageMainWidget::~CloudStorageMainWidget() {
    delete m_uploadDialog;
    delete m_picker.data();
    delete m_editor.data();
    delete m_question.data();
}

CloudDirSelectWidget* CloudStorageMainWidget::FolderPicker() const { return m_picker.data(); }
EditCloudFileWidget* CloudStorageMainWidget::NameEditor() const { return m_editor.data(); }
KRMessageBox* CloudStorageMainWidget::DeleteQuestion() const { return m_question.data(); }

// Built on the first call and then kept, like the other parts below, so setters and the
// constructor can ask for a part in whatever order they need it. The page is its parent and owns
// it.
CloudTopBarWidget* CloudStorageMainWidget::TopBar() {
    if (!m_topBar) {
        m_topBar = new CloudTopBarWidget(m_type, this);
        m_topBar->setFixedHeight(kBarHeight);
        m_topBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(m_topBar, &CloudTopBarWidget::backClicked, this, &CloudStorageMainWidget::OnBack);
        connect(m_topBar, &CloudTopBarWidget::addFoldClicked, this, &CloudStorageMainWidget::OnAddFold);
        connect(m_topBar, &CloudTopBarWidget::uploadClicked, this, &CloudStorageMainWidget::OnUpload);
        connect(m_topBar, &CloudTopBarWidget::selectAllClicked, this, &CloudStorageMainWidget::OnSelectAll);
    }
    return m_topBar;
}

CloudBottomBarWidget* CloudStorageMainWidget::BottomBar() {
    if (!m_bottomBar) {
        m_bottomBar = new CloudBottomBarWidget(this);
        m_bottomBar->setFixedHeight(kBarHeight);
        auto* shadow = new QGraphicsDropShadowEffect(m_bottomBar);
        shadow->setOffset(0, 0);
        shadow->setColor(KRTheme::Color("line"));
        shadow->setBlurRadius(kShadowBlur);
        m_bottomBar->setGraphicsEffect(shadow);
        connect(m_bottomBar, &CloudBottomBarWidget::bottomMenuClicked, this, &CloudStorageMainWidget::OnBottomBarClicked);
    }
    return m_bottomBar;
}

QLineEdit* CloudStorageMainWidget::SearchEdit() {
    if (!m_searchEdit) {
        m_searchEdit = new QLineEdit(this);
        m_searchEdit->setObjectName(QStringLiteral("search-edit"));
        m_searchEdit->setClearButtonEnabled(true);
        m_searchEdit->setFixedHeight(kSearchHeight);
        m_searchEdit->setPlaceholderText(Text(kTextSearchHint));
        m_searchEdit->addAction(QIcon(QStringLiteral(":/CloudSpace/search_magnifier.png")), QLineEdit::LeadingPosition);
        // textChanged also fires when code sets the text, so clearing a filled field in
        // OnItemClicked runs OnSearchTextChanged too.
        connect(m_searchEdit, &QLineEdit::textChanged, this, &CloudStorageMainWidget::OnSearchTextChanged);
        connect(m_searchEdit, &QLineEdit::returnPressed, this, &CloudStorageMainWidget::OnSearchReturn);
    }
    return m_searchEdit;
}

QPushButton* CloudStorageMainWidget::StyleButton() {
    if (!m_styleButton) {
        m_styleButton = new QPushButton(this);
        m_styleButton->setObjectName(QStringLiteral("style-btn"));
        m_styleButton->setCheckable(true);
        m_styleButton->setFixedSize(kStyleButtonSize, kStyleButtonSize);
        // Connected to clicked, which setChecked does not emit: ApplyViewMode can set the button
        // without coming back here.
        connect(m_styleButton, &QPushButton::clicked, this, &CloudStorageMainWidget::OnStyleClicked);
    }
    return m_styleButton;
}

CloudStorageModel* CloudStorageMainWidget::GetModel() {
    if (!m_model)
        m_model = new CloudStorageModel(this);
    return m_model;
}

CloudStorageDeleget* CloudStorageMainWidget::Delegate() {
    if (!m_delegate) {
        m_delegate = new CloudStorageDeleget(this);
        connect(m_delegate, &CloudStorageDeleget::btnClicked, this, &CloudStorageMainWidget::OnTicked);
    }
    return m_delegate;
}

QListView* CloudStorageMainWidget::FileView() {
    if (!m_view) {
        // As cells, the row stands in the middle of the page rather than leaving its spare room on the right.
        m_view = new CentredListView(this);
        m_view->setObjectName(QStringLiteral("storage-list"));
        m_view->setContentsMargins(0, 0, 0, 0);
        // Starts as a grid, which matches the delegate's initial mode; ApplyViewMode changes both
        // from then on.
        m_view->setViewMode(QListView::IconMode);
        m_view->setResizeMode(QListView::Adjust);
        m_view->setMouseTracking(true);
        // Ticks are a role in the model, not the view's selection, so the view must not keep a
        // selection of its own.
        m_view->setSelectionMode(QAbstractItemView::NoSelection);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_view->setSpacing(kGridSpacing);
        m_view->setDragEnabled(false);
        // In icon mode the default movement is free, which would let the user drag cells out of
        // their places.
        m_view->setMovement(QListView::Static);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // With both scroll bars hidden, a finger drag scrolls the files, pixel by pixel through
        // the scroll mode set above.
        QScroller::grabGesture(m_view->viewport(), QScroller::TouchGesture);
        m_view->setItemDelegate(Delegate());
        m_view->setModel(GetModel());
        // Names can be cut short in a cell, so the tip supplies the whole name. An index without a
        // record gives an empty text.
        ShowFullTextAsToolTip(m_view, [](const QModelIndex& index) {
            const QVariant value = index.data(CloudStorageDeleget::kRecordRole);
            return value.canConvert<CloudFileItem>() ? value.value<CloudFileItem>().GetName() : QString();
        });
        connect(m_view, &QListView::clicked, this, &CloudStorageMainWidget::OnItemClicked);
    }
    return m_view;
}

// The stretches above and below keep picture and label together in the middle of the page,
// whatever its height.
QWidget* CloudStorageMainWidget::MakeEmptyView(const QString& picture, int textId, const QString& labelName) {
    auto* view = new QWidget(this);
    auto* layout = new QVBoxLayout(view);
    layout->setSpacing(kEmptySpacing);
    layout->addStretch();
    auto* icon = new QLabel(view);
    icon->setPixmap(QPixmap(OwnResource(picture)));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(Text(textId), view);
    label->setObjectName(labelName);
    label->setFixedHeight(kEmptyLabelHeight);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

QWidget* CloudStorageMainWidget::EmptyView() {
    if (!m_emptyView)
        m_emptyView = MakeEmptyView(QStringLiteral(":/CloudSpace/cloud_icon_none_file.png"), kTextEmpty,
                                    QStringLiteral("none-file-label"));
    return m_emptyView;
}

QWidget* CloudStorageMainWidget::NoResultView() {
    if (!m_noResultView)
        m_noResultView = MakeEmptyView(QStringLiteral(":/CloudSpace/cloud_icon_none_result.png"), kTextNoResult,
                                       QStringLiteral("none-file-label"));
    return m_noResultView;
}

KRContainer* CloudStorageMainWidget::Pages() {
    if (!m_pages) {
        m_pages = new KRContainer(this);
        m_pages->AddWidget(FileView());
        m_pages->AddWidget(EmptyView());
        m_pages->AddWidget(NoResultView());
    }
    return m_pages;
}

void CloudStorageMainWidget::SetTitle(const QString& title) {
    // Kept because folder names and the count of ticked items take its place in the bar;
    // UpdateFolderBar brings it back at the top level.
    m_title = title;
    TopBar()->SetTitle(title);
}

// Runs on every refresh of the ticks, so editModeChanged is also emitted when the mode stays the
// same; receivers must bear repeated values. The search field is locked while items are ticked,
// which keeps the user from replacing the list under them.
void CloudStorageMainWidget::SetEditMode(bool edit) {
    m_edit = edit;
    SearchEdit()->setEnabled(!edit);
    TopBar()->SetEditMode(edit);
    BottomBar()->setVisible(edit);
    emit editModeChanged(edit);
}

// View, delegate and button must change together: the view arranges the items, while the
// delegate's mode decides their size, their drawing and where the tick box reacts. A checked
// button means grid.
void CloudStorageMainWidget::ApplyViewMode(bool list) {
    FileView()->setViewMode(list ? QListView::ListMode : QListView::IconMode);
    FileView()->setMovement(QListView::Static);
    FileView()->setSpacing(list ? 0 : kGridSpacing);
    Delegate()->SetListMode(list);
    FileView()->viewport()->update();
    StyleButton()->setChecked(!list);
}

// Sets the mode without emitting listModeChanged; that signal is left to a click on the button.
void CloudStorageMainWidget::SetListMode(bool list) { ApplyViewMode(list); }

// Besides hiding the top bar, the flag decides which page UpdateEmptyView shows for an empty list,
// so it has to be set before that call.
void CloudStorageMainWidget::SetSearchMode(bool search) {
    m_search = search;
    TopBar()->setVisible(!search);
}

void CloudStorageMainWidget::UpdateEmptyView(bool empty) {
    if (!empty)
        Pages()->ShowWidget(FileView());
    else
        Pages()->ShowWidget(m_search ? NoResultView() : EmptyView());
}

void CloudStorageMainWidget::UpdateFolderBar() {
    if (m_edit)
        return;  // the buttons stay hidden and the count stays the title while editing
    // At the top level a new folder can be made only in the all-files category, while uploading is
    // offered in each one.
    if (m_path.isEmpty()) {
        TopBar()->AddFoldButton()->setVisible(m_type == CloudMenu::kAllFiles);
        TopBar()->UploadButton()->setVisible(true);
        TopBar()->SetBackVisible(false);
        TopBar()->SetTitle(m_title);
        return;
    }
    const CloudFileItem& folder = m_path.last();
    // Inside a fixed folder neither a new folder nor an upload is offered.
    const bool fixed = folder.IsFixedItem();
    TopBar()->AddFoldButton()->setVisible(!fixed);
    TopBar()->UploadButton()->setVisible(!fixed);
    TopBar()->SetBackVisible(true);
    TopBar()->SetTitle(folder.GetName());
}

// Reads the member rather than GetModel, which may create the model and so is not const. The items
// come in row order.
QList<CloudFileItem> CloudStorageMainWidget::GetSelectedItems() const {
    QList<CloudFileItem> items;
    if (!m_model)
        return items;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->IsTicked(row))
            items << m_model->RecordAt(row);
    return items;
}

// Fixed items are left out, as SelectAllItems leaves them out; RefreshEditState compares against
// this count.
QList<CloudFileItem> CloudStorageMainWidget::GetSelectableItems() const {
    QList<CloudFileItem> items;
    if (!m_model)
        return items;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const CloudFileItem item = m_model->RecordAt(row);
        if (!item.IsFixedItem())
            items << item;
    }
    return items;
}

void CloudStorageMainWidget::ClearSelection() {
    // Every row loses its tick, a fixed one too: a fixed file ticked by hand must not keep the
    // page in edit mode for ever.
    for (int row = 0; row < GetModel()->rowCount(); ++row)
        GetModel()->setData(GetModel()->index(row, 0), false, CloudStorageModel::kTickedRole);
    RefreshEditState();
}

void CloudStorageMainWidget::SelectAllItems() {
    for (int row = 0; row < GetModel()->rowCount(); ++row)
        if (!GetModel()->RecordAt(row).IsFixedItem())
            GetModel()->setData(GetModel()->index(row, 0), true, CloudStorageModel::kTickedRole);
    RefreshEditState();
}

// One castable file gives 255 and one other file 248; a castable file with another that is not
// gives 216. A folder outweighs castability: alone it gives 240, among several items 208.
int CloudStorageMainWidget::MaskOf(const QList<CloudFileItem>& ticked) {
    if (ticked.isEmpty())
        return kMaskNone;
    bool anyFolder = false;
    bool allCastable = true;
    for (const CloudFileItem& item : ticked) {
        anyFolder = anyFolder || item.GetIsDir();
        allCastable = allCastable && item.SupportToCast();
    }
    if (ticked.size() == 1) {
        if (anyFolder)
            return kMaskFolder;
        return allCastable ? kMaskCastableFile : kMaskFile;
    }
    if (anyFolder)
        return kMaskManyWithFolder;
    return allCastable ? kMaskManyCastable : kMaskManyFiles;
}

void CloudStorageMainWidget::RefreshEditState() {
    const QList<CloudFileItem> ticked = GetSelectedItems();
    // Comes first because the title choice below and UpdateFolderBar both read m_edit.
    SetEditMode(!ticked.isEmpty());
    m_mask = MaskOf(ticked);
    BottomBar()->SetEnabledMask(m_mask);
    // Compared by count: on a page of five items with one fixed, the four ticks set by
    // SelectAllItems count as everything.
    TopBar()->SetAllSelected(ticked.size() == GetSelectableItems().size());
    if (m_edit)
        TopBar()->SetTitle(Text(kTextTickedCount).arg(ticked.size()));
    else
        UpdateFolderBar();
}

void CloudStorageMainWidget::OnTicked(const QModelIndex& index) {
    // The view's clicked follows for the same release. The flag makes OnItemClicked swallow it, so
    // that ticking a folder or file does not open it as well.
    m_checkBoxClick = true;
    GetModel()->setData(index, !index.data(CloudStorageModel::kTickedRole).toBool(), CloudStorageModel::kTickedRole);
    RefreshEditState();
}

void CloudStorageMainWidget::OnItemClicked(const QModelIndex& index) {
    if (m_checkBoxClick) {
        m_checkBoxClick = false;
        return;
    }
    const CloudFileItem item = CloudStorageModel::RecordAt(index);
    if (item.GetIsDir()) {
        // The ticks belong to the list being left. Clearing them also ends edit mode, which frees
        // the search field again.
        if (m_edit)
            ClearSelection();
        // Appended before the field is cleared: clearing a search fires textChanged, whose handler
        // already asks for a load, and the path must name the new folder by then.
        m_path.append(item);
        SetSearchMode(false);
        SearchEdit()->setText(QString());
        if (m_callback)
            m_callback->LoadFileList();
    } else if (m_callback) {
        m_callback->OpenFile(item);
    }
    m_checkBoxClick = false;
}

void CloudStorageMainWidget::OnBack() {
    // At the top level there is nothing to remove and the same list is loaded again.
    if (!m_path.isEmpty())
        m_path.removeLast();
    if (m_callback)
        m_callback->LoadFileList();
}

// The button's state is the reverse of list mode: checked gives false for list, that is the grid.
void CloudStorageMainWidget::OnStyleClicked(bool checked) {
    ApplyViewMode(!checked);
    emit listModeChanged(!checked);
}

void CloudStorageMainWidget::OnSearchTextChanged(const QString& text) {
    qDebug() << "SearchEdit:" << "textChanged";
    // Typing only switches to search mode; the search itself waits for Return. Emptying the field
    // goes straight back to the files of the current folder.
    if (!text.isEmpty()) {
        SetSearchMode(true);
        return;
    }
    SetSearchMode(false);
    if (m_callback)
        m_callback->LoadFileList();
}

void CloudStorageMainWidget::OnSearchReturn() {
    qDebug() << "SearchEdit:" << "returnPressed";
    // Blanks alone are no search: Return then leaves search mode, which typing them had switched
    // on, and loads the folder.
    const QString key = SearchEdit()->text().trimmed();
    if (!key.isEmpty()) {
        SetSearchMode(true);
        if (m_callback)
            m_callback->SearchFile(key);
        return;
    }
    SetSearchMode(false);
    if (m_callback)
        m_callback->LoadFileList();
}

void CloudStorageMainWidget::OnSelectAll(bool bChecked) {
    if (bChecked)
        SelectAllItems();
    else
        ClearSelection();
}

QStringList CloudStorageMainWidget::IdsOf(const QList<CloudFileItem>& items) {
    QStringList ids;
    for (const CloudFileItem& item : items)
        ids << item.GetID();
    return ids;
}

QString CloudStorageMainWidget::ParentId() const { return m_path.isEmpty() ? QString() : m_path.last().GetID(); }

// Casting, sending and downloading take the ticked items first and clear the ticks afterwards; the
// other way round the list would be empty. Moving, renaming and deleting clear them only after
// their dialog is accepted, so a cancelled dialog keeps the choice.
void CloudStorageMainWidget::OnBottomBarClicked(int id) {
    switch (id) {
    case CloudBottomBarWidget::kToScreen:
        if (m_callback) {
            m_callback->CastFilesToScreen(GetSelectedItems());
            ClearSelection();
        }
        break;
    case CloudBottomBarWidget::kSendAny:
    case CloudBottomBarWidget::kSendAll: {
        QList<PhotoModel> list;
        for (const CloudFileItem& item : GetSelectedItems())
            list << PhotoModel(item);
        emit sendGroupFile(list, id == CloudBottomBarWidget::kSendAll);
        ClearSelection();
        break;
    }
    case CloudBottomBarWidget::kDownload:
        if (m_callback) {
            m_callback->DownloadFiles(GetSelectedItems());
            ClearSelection();
        }
        break;
    case CloudBottomBarWidget::kMove:
        Move();
        break;
    case CloudBottomBarWidget::kRename:
        Rename();
        break;
    case CloudBottomBarWidget::kDelete:
        Delete();
        break;
    case CloudBottomBarWidget::kCancel:
        ClearSelection();
        break;
    default:
        break;
    }
}

void CloudStorageMainWidget::OpenPicker(int mode, const std::function<void()>& onAccepted) {
    // At most one picker is held at a time; one left from an earlier call goes before its pointer
    // is overwritten.
    delete m_picker.data();
    m_picker = new CloudDirSelectWidget(mode, this);
    m_picker->SetExcludedItems(GetSelectedItems());
    CloudDirSelectWidget* picker = m_picker;
    // Queued, so the picker is not handled from inside its own signal; deleteLater then frees it
    // from the event loop. The pointer is dropped only if it still names this picker, not a newer
    // one.
    connect(picker, &KRMessageBox::closed, this, [this, picker] {
        if (m_picker == picker)
            m_picker = nullptr;
        picker->deleteLater();
    }, Qt::QueuedConnection);
    // Also queued to this object, so the two handlers run in the order the signals are emitted.
    // The callers' onAccepted needs m_picker still set, which requires accepted to come before
    // closed.
    connect(picker, &KRMessageBox::accepted, this, onAccepted, Qt::QueuedConnection);
    // Returns at once, without waiting for the user; work that depends on the choice belongs in
    // onAccepted.
    picker->open();
}

void CloudStorageMainWidget::Move() {
    OpenPicker(kPickerMove, [this] {
        // The ticks are read on acceptance, not when the picker opens, so they have to last until
        // then; ClearSelection follows only after the ids are taken.
        if (m_callback && m_picker)
            m_callback->MoveFiles(IdsOf(GetSelectedItems()), m_picker->GetSelectedFolderId());
        ClearSelection();
    });
}

// Shared by Rename and OnAddFold, which differ in the item shown and in what they do with the
// name. The editor lives and ends like the picker, and the name reaches onAccepted without blanks
// at either end.
void CloudStorageMainWidget::OpenEditor(const CloudFileItem& item, const std::function<void(const QString&)>& onAccepted) {
    delete m_editor.data();
    m_editor = new EditCloudFileWidget(this);
    m_editor->SetFileItem(item);
    EditCloudFileWidget* editor = m_editor;
    connect(editor, &KRMessageBox::closed, this, [this, editor] {
        if (m_editor == editor)
            m_editor = nullptr;
        editor->deleteLater();
    }, Qt::QueuedConnection);
    connect(editor, &KRMessageBox::accepted, this, [editor, onAccepted] { onAccepted(editor->GetFileName().trimmed()); },
            Qt::QueuedConnection);
    editor->open();
}

void CloudStorageMainWidget::Rename() {
    const QList<CloudFileItem> ticked = GetSelectedItems();
    if (ticked.isEmpty())
        return;
    const CloudFileItem item = ticked.last();
    // The item is captured by value, so the new name goes to the one the editor was opened for,
    // even if the list or the ticks change meanwhile.
    OpenEditor(item, [this, item](const QString& name) {
        if (m_callback)
            m_callback->RenameFile(item.GetID(), EditCloudFileWidget::RenamedName(item, name));
        ClearSelection();
    });
}

void CloudStorageMainWidget::OnAddFold() {
    // Taken when the editor opens, so the folder is created where the user asked for it, not where
    // the page may stand on acceptance.
    const QString parent = ParentId();
    OpenEditor(CloudFileItem(), [this, parent](const QString& name) {
        if (m_callback)
            m_callback->CreateFolder(parent, name);
        ClearSelection();
    });
}

void CloudStorageMainWidget::Delete() {
    delete m_question.data();
    const QList<CloudFileItem> ticked = GetSelectedItems();
    // A single item is named in the question, several are only counted.
    const QString message = ticked.size() == 1 ? Text(kTextDeleteOne).arg(ticked.first().GetName())
                                               : Text(kTextDeleteMany).arg(ticked.size());
    m_question = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    m_question->setMessage(message);
    m_question->setTitle(Text(kTextDeleteTitle));
    // Taken along with the message, so what is deleted on acceptance is exactly what the question
    // spoke of, whatever is ticked by then.
    const QStringList ids = IdsOf(ticked);
    KRMessageBox* question = m_question;
    connect(question, &KRMessageBox::accepted, this, [this, ids] {
        if (m_callback)
            m_callback->DeleteFiles(ids);
        ClearSelection();
    });
    connect(question, &KRMessageBox::closed, this, [this, question] {
        if (m_question == question)
            m_question = nullptr;
        // Freed later from the event loop, as this answers the box's own signal.
        question->deleteLater();
    }, Qt::QueuedConnection);
    question->open();
}

// Gives the label followed by the patterns in brackets with blanks between them, the form in which
// QFileDialog reads a filter: "(*.[pP][dD][fF] *.[dD][oO][cC] ...)".
QString CloudStorageMainWidget::UploadNameFilter() {
    QStringList patterns;
    for (const char* pattern : kUploadPatterns)
        patterns << AnyCase(QLatin1String(pattern));
    return Text(kTextUploadFilter) + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void CloudStorageMainWidget::OnUpload() {
    // Built on the first upload and used again for later ones.
    if (!m_uploadDialog) {
        m_uploadDialog = LocalFileDialog::Make(this, Text(kTextUploadCaption), QDir::homePath());
        // The dialog names the filter; its fifty patterns, spelt in both cases, are no reading.
        m_uploadDialog->setOption(QFileDialog::HideNameFilterDetails, true);
        m_uploadDialog->setNameFilter(UploadNameFilter());
        m_uploadDialog->setFileMode(QFileDialog::ExistingFiles);
    }
    // Emptied before the choice, so a cancelled dialog leaves no paths of an earlier upload
    // behind.
    m_uploadPaths.clear();
    QStringList chosen;
    // When m_chooser is set, it is asked instead of running the dialog: it fills the list, and
    // false counts as cancelled.
    if (m_chooser) {
        if (!m_chooser(m_uploadDialog, &chosen))
            return;
    } else {
        if (m_uploadDialog->exec() != QDialog::Accepted)
            return;
        chosen = m_uploadDialog->selectedFiles();
    }
    // Kept in a member because the folder picker opens without waiting; its handler reads the
    // paths when the user has chosen a target.
    m_uploadPaths = chosen;
    OpenPicker(kPickerUpload, [this] {
        if (m_callback && m_picker)
            m_callback->UploadFiles(m_uploadPaths, m_picker->GetSelectedFolderId());
        ClearSelection();
    });
}

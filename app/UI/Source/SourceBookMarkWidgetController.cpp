/*
 * Shows the bookmarks the box pushes and sends the user's operations back to it. Two requests
 * share the work: m_notifyManager receives the list, m_operateManager carries query, add, modify,
 * delete and clear. No operation edits m_bookmarks locally; the list changes only when a push
 * arrives and Rebuild refills the model. Since the operations share one manager, m_sentFlags
 * records which of them each answer belongs to.
 */
#include "SourceBookMarkWidgetController.h"

#include "BookMarkEditWidget.h"
#include "DataCenter.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "SourceBaseModel.h"
#include "SourceBookMarkWidget.h"
#include "SourceRoles.h"

#include <QPushButton>

SourceBookMarkWidgetController::SourceBookMarkWidgetController(QObject* parent) : SourceBaseWidgetController(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, "surface item data changed");
    KRNotificationCenter::DefaultCenter()->AddObserver(this, "surface screen mode changed");
}

SourceBookMarkWidgetController::~SourceBookMarkWidgetController() {
    // Unregister first, so that no notification reaches a half-destroyed controller.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // m_widget and m_bookMarkWidget are the same object; without this the base destructor would
    // delete it a second time.
    m_widget = nullptr;
    delete m_model;
    delete m_notifyManager;
    delete m_operateManager;
    delete m_bookMarkWidget;
}

QStandardItemModel* SourceBookMarkWidgetController::Model() {
    if (!m_model) m_model = new SourceBaseModel(this);
    return m_model;
}

QWidget* SourceBookMarkWidgetController::Widget() {
    if (!m_bookMarkWidget) {
        m_bookMarkWidget = new SourceBookMarkWidget;
        m_bookMarkWidget->SetModel(Model());
        // The base's WidgetConnect connects from m_widget, so both pointers must be set before it
        // is called.
        m_widget = m_bookMarkWidget;
        SetWidget(m_bookMarkWidget);
        WidgetConnect();
        // A list may have been pushed before the widget existed; this shows it, or the empty page
        // if there is none.
        Rebuild();
    }
    return m_bookMarkWidget;
}

void SourceBookMarkWidgetController::WidgetConnect() {
    SourceBaseWidgetController::WidgetConnect();
    SourceBookMarkWidget* w = m_bookMarkWidget;
    connect(w, &SourceBookMarkWidget::closeBookMark, this, &SourceBookMarkWidgetController::closeBookMark);
    connect(w, &SourceBaseWidget::clicked, this, &SourceBaseWidgetController::sourceClicked);
    connect(w, &SourceBookMarkWidget::addBookMark, this, &SourceBookMarkWidgetController::AddBookMark);
    connect(w, &SourceBookMarkWidget::modifyBookMark, this, &SourceBookMarkWidgetController::ModifyBookMark);
    connect(w, &SourceBookMarkWidget::deleteBookMark, this, &SourceBookMarkWidgetController::DeleteBookMark);
    connect(w, &SourceBookMarkWidget::clearBookMark, this, &SourceBookMarkWidgetController::ClearBookMark);
}

void SourceBookMarkWidgetController::RefreshList() {
    if (m_notifyManager) {
        m_notifyManager->Cancel();
        delete m_notifyManager;
    }
    // The listener is set up before the query goes out. The list is taken from the push alone; the
    // query's own answer fills nothing.
    m_notifyManager = new RemoteBookMarkNotifyManager;
    m_notifyManager->SetCallback(this);
    m_notifyManager->LoadData();
    Send(FlagQuery, -1, BookMarkDataModel());
}

RemoteBookMarkOperateManager* SourceBookMarkWidgetController::OperateManager() {
    if (!m_operateManager) {
        m_operateManager = new RemoteBookMarkOperateManager;
        m_operateManager->SetCallback(this);
    }
    return m_operateManager;
}

void SourceBookMarkWidgetController::Send(int flag, int index, const BookMarkDataModel& bookmark) {
    RemoteBookMarkOperateManager* m = OperateManager();
    // The manager is reused, so fields of the previous request must go before new ones are set.
    m->Clear();
    m->SetOperaFlag(flag);
    m->OnOperaFlagChanged();
    // Only the fields an operation needs are set: delete at index 2 sends flag 3, index 2 and the
    // bookmark, while clear sends flag 4 alone and ignores the other arguments.
    if (flag == FlagModify || flag == FlagDelete) {
        m->SetIndex(index);
        m->OnIndexChanged();
    }
    if (flag == FlagAdd || flag == FlagModify || flag == FlagDelete) {
        m->SetItem(bookmark);
        m->OnItemChanged();
    }
    // Queued before LoadData, so the flag is already there whenever the answer comes.
    m_sentFlags.append(flag);
    m->LoadData();
}

void SourceBookMarkWidgetController::AddBookMark(const QString& name, const QString& webSite) {
    BookMarkDataModel bookmark;
    bookmark.SetName(name);
    bookmark.OnNameChanged();
    bookmark.SetUrl(webSite);
    bookmark.OnUrlChanged();
    Send(FlagAdd, -1, bookmark);
}

int SourceBookMarkWidgetController::IndexOf(const SurfaceItem& item) const {
    const QString url = item.GetFilePath();
    const int position = BookMarkPosition(item);
    // The position is tried first because addresses can repeat: with addresses a, b, a, the third
    // row gives 2, where a search by address alone would give 0.
    if (position >= 0 && position < m_bookmarks.size() && m_bookmarks.at(position).GetUrl() == url) return position;
    for (int i = 0; i < m_bookmarks.size(); ++i)
        if (m_bookmarks.at(i).GetUrl() == url) return i;
    return -1;
}

void SourceBookMarkWidgetController::ModifyBookMark(const SurfaceItem& item, const QString& name, const QString& webSite) {
    // The index is looked up by the old address in item; the new name and address travel in the
    // bookmark. A bookmark no longer in the list sends nothing.
    const int index = IndexOf(item);
    if (index < 0) return;
    BookMarkDataModel bookmark;
    bookmark.SetName(name);
    bookmark.OnNameChanged();
    bookmark.SetUrl(webSite);
    bookmark.OnUrlChanged();
    Send(FlagModify, index, bookmark);
}

void SourceBookMarkWidgetController::DeleteBookMark(const SurfaceItem& item) {
    const int index = IndexOf(item);
    if (index < 0) return;
    BookMarkDataModel bookmark;
    bookmark.SetName(item.GetName());
    bookmark.OnNameChanged();
    bookmark.SetUrl(item.GetFilePath());
    bookmark.OnUrlChanged();
    Send(FlagDelete, index, bookmark);
}

void SourceBookMarkWidgetController::ClearBookMark() { Send(FlagClear, -1, BookMarkDataModel()); }

void SourceBookMarkWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_operateManager) {
        // The oldest flag belongs to this answer. With a query and then an add pending, the queue
        // is 0, 1: the first answer takes 0 and leaves the dialog open, the second takes 1 and
        // closes it.
        const int flag = m_sentFlags.isEmpty() ? -1 : m_sentFlags.takeFirst();
        if (response->GetResult() != 0) {
            // A refused add or modify leaves the dialog open, so the user's input is kept.
            showOVToastInWidget(nullptr, response->GetMessage(), QPixmap(":/icon_warning.png"), kToastSeconds);
            return;
        }
        // Only the add or modify sent from the dialog closes it: a query (every box push sends
        // one) or a delete leaves what the user is typing alone.
        if ((flag == FlagAdd || flag == FlagModify) && m_bookMarkWidget) m_bookMarkWidget->CloseEditDialog();
        return;
    }
    if (manager == m_notifyManager) {
        // The manager that answered determines the response type, which is what allows the cast.
        const auto* pushed = static_cast<RemoteBookMarkNotifyResponse*>(response);
        m_bookmarks = pushed->GetBookMarkList();
        Rebuild();
    }
}

// The flag must go here too, or later answers would be matched to the wrong operation: if an add
// fails with a query behind it, the query's answer would be taken for the add's and close the
// dialog.
void SourceBookMarkWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse*) {
    // No answer of the box: nothing to show, but the answer owed is settled.
    if (manager == m_operateManager && !m_sentFlags.isEmpty()) m_sentFlags.removeFirst();
}

// Refills the model in the order of m_bookmarks, so row i shows bookmark i. It also runs before
// the widget exists; then only the model is filled.
void SourceBookMarkWidgetController::Rebuild() {
    QStandardItemModel* model = Model();
    model->clear();
    for (int i = 0; i < m_bookmarks.size(); ++i) {
        const SurfaceItem item = SurfaceItemFromBookMark(m_bookmarks.at(i), i);
        auto* row = new QStandardItem(QString::number(item.GetId()));
        row->setData(QPixmap(":/icon_bookmark_normal.png"), SourceRole::Thumbnail);
        row->setData(QVariant::fromValue(item), SourceRole::Surface);
        // Every bookmark draws the same globe: its address tells them apart on hovering.
        row->setToolTip(item.GetFilePath());
        model->appendRow(row);
    }
    if (!m_bookMarkWidget) return;
    if (model->rowCount() > 0) {
        m_bookMarkWidget->ShowEmpty(false);
        // The rows are new and carry no on-screen mark yet, so they are marked after the last one
        // is added.
        UpdateShownState();
    } else {
        m_bookMarkWidget->ShowEmpty(true);
    }
    m_bookMarkWidget->ClearButton()->setEnabled(model->rowCount() > 0);
}

void SourceBookMarkWidgetController::UpdateShownState() { MarkShownRows(IsSameBookMark); }

void SourceBookMarkWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    // Changed surface data asks the box for the list again; a changed screen mode only re-marks
    // the rows already there.
    if (name == "surface item data changed") RefreshList();
    else if (name == "surface screen mode changed") UpdateShownState();
}

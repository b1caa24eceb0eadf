/*
 * Shows one folder of the computer at a time by switching the list view between two models: the
 * flat home model while the path equals HomePath(), and the file-system model rooted at the folder
 * for a real path. RefreshList prepares both models and then reopens the folder last entered.
 * Folder contents arrive later than the request, so OnDirectoryLoaded settles the empty page
 * afterwards.
 */
#include "SourceDiskLocalWidgetController.h"

#include <QDir>

#include "DataCenter.h"
#include "SourceBaseListView.h"
#include "SourceBaseModel.h"
#include "SourceDiskLocalModel.h"
#include "SourceDiskWidget.h"

SourceDiskLocalWidgetController::SourceDiskLocalWidgetController(QObject* parent) : SourceDiskWidgetController(parent) {}

SourceDiskLocalModel* SourceDiskLocalWidgetController::LocalModel() {
    if (!m_model) {
        m_model = new SourceDiskLocalModel(this);
        connect(m_model, &QFileSystemModel::directoryLoaded, this, &SourceDiskLocalWidgetController::OnDirectoryLoaded);
    }
    return m_model;
}

QAbstractItemModel* SourceDiskLocalWidgetController::ListModel() { return LocalModel(); }

void SourceDiskLocalWidgetController::WidgetConnect() {
    SourceDiskWidgetController::WidgetConnect();
    connect(m_diskWidget, &SourceBaseWidget::clicked, this, &SourceBaseWidgetController::sourceClicked);
}

void SourceDiskLocalWidgetController::RefreshList() {
    const QString path = m_folderStack.isEmpty() ? HomePath() : m_folderStack.last();
    DataCenter* data = Data();
    SourceDiskLocalModel* model = LocalModel();
    // Without a DataCenter the documents are left out of the filters.
    model->setNameFilters(SourceDiskLocalModel::NameFilters(data && data->GetFeatureSupport().GetDocument()));
    // The file-system model starts at the root; the top level above it is the home model.
    model->setRootPath(QStringLiteral("/"));
    // Rebuilt before the path is opened, because the empty page at the top level depends on this
    // model's row count.
    model->RebuildHomeModel();
    OnRequestDiskFilesWithPath(path);
}

void SourceDiskLocalWidgetController::OnRequestDiskFilesWithPath(QString path) {
    // Called for its side effect: it creates m_diskWidget, which is used right below.
    Widget();
    m_currentPath = path;
    m_diskWidget->SetHeaderTitle(path == HomePath() ? QString() : QDir(path).dirName());
    if (path.isEmpty()) return;
    SourceBaseListView* view = m_diskWidget->ListView();
    SourceDiskLocalModel* model = LocalModel();
    if (path == HomePath()) {
        if (view->model() != model->HomeModel()) m_diskWidget->SetModel(model->HomeModel());
        m_diskWidget->ShowEmpty(model->HomeModel()->rowCount() == 0);
        return;
    }
    if (view->model() != model) m_diskWidget->SetModel(model);
    const QModelIndex index = model->index(path);
    view->setRootIndex(index);
    m_diskWidget->ShowEmpty(false);
    // A folder not yet read is fetched and directoryLoaded follows. One already read sends no new
    // signal, so its row count is checked at once.
    if (model->canFetchMore(index)) model->fetchMore(index);
    else OnDirectoryLoaded(path);
}

void SourceDiskLocalWidgetController::OnDirectoryLoaded(QString path) {
    // Only the folder on show decides the empty page.
    if (!m_diskWidget || QDir::cleanPath(path) != QDir::cleanPath(m_currentPath)) return;
    SourceDiskLocalModel* model = LocalModel();
    m_diskWidget->ShowEmpty(model->rowCount(model->index(path)) == 0);
}

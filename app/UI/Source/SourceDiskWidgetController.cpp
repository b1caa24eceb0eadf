/*
 * Keeps the navigation and thumbnail updates shared by the folder-and-file controllers. Widget()
 * builds and connects the list on first use. Entering a folder pushes its full path on
 * m_folderStack and going back pops it; both then call the virtual OnRequestDiskFilesWithPath,
 * which subclasses override to fill the list. An empty stack stands for HomePath().
 */
#include "SourceDiskWidgetController.h"

#include <QDebug>
#include <QAbstractItemModel>
#include <QStandardItemModel>

#include "ImageLoaderManager.h"
#include "KRLocalization.h"
#include "SourceBaseListView.h"
#include "SourceDiskDelegate.h"
#include "SourceDiskWidget.h"

namespace {
constexpr int kEmptyText = 617;
}

SourceDiskWidgetController::SourceDiskWidgetController(QObject* parent) : SourceBaseWidgetController(parent) {}

SourceDiskWidgetController::~SourceDiskWidgetController() {
    delete m_imageLoader;
    // m_widget points to the same object as m_diskWidget, so it is cleared to leave the base class
    // no pointer to a deleted widget.
    m_widget = nullptr;
    delete m_diskWidget;
}

QWidget* SourceDiskWidgetController::Widget() {
    if (!m_diskWidget) {
        // Assigned before the calls below because WidgetConnect and its overrides connect to
        // m_diskWidget.
        m_diskWidget = CreateDiskWidget();
        m_diskWidget->InstallItemDelegate();
        m_diskWidget->SetEmptyContent(QString(), kr::Text(kEmptyText));
        m_diskWidget->Header();
        m_diskWidget->SetModel(ListModel());
        m_widget = m_diskWidget;
        SetWidget(m_diskWidget);
        WidgetConnect();
        m_imageLoader = new ImageLoaderManager;
        connect(m_imageLoader, &ImageLoaderManager::imageLoaderTaskFinished, this,
                &SourceDiskWidgetController::OnImageLoaderTaskFinished);
        m_diskWidget->DiskDelegate()->SetImageLoaderManager(m_imageLoader);
    }
    return m_diskWidget;
}

SourceDiskWidget* SourceDiskWidgetController::CreateDiskWidget() { return new SourceDiskWidget; }

void SourceDiskWidgetController::WidgetConnect() {
    SourceBaseWidgetController::WidgetConnect();
    connect(m_diskWidget, &SourceDiskWidget::enterDir, this, [this](const QString& path) {
        m_folderStack.append(path);
        OnRequestDiskFilesWithPath(path);
    });
    connect(m_diskWidget, &SourceDiskWidget::goBack, this, &SourceDiskWidgetController::OnGoBack);
    connect(m_diskWidget, &SourceDiskWidget::goHome, this, &SourceDiskWidgetController::OnGoHome);
    connect(m_diskWidget, &SourceDiskWidget::showCloudSpace, this, &SourceDiskWidgetController::showCloudSpace);
    connect(m_diskWidget, &SourceDiskWidget::sendGroupFile, this, &SourceBaseWidgetController::sendGroupFile);
}

void SourceDiskWidgetController::SetHeaderMode(int mode) {
    Widget();
    m_diskWidget->SetHeaderMode(mode);
}

void SourceDiskWidgetController::OnRequestDiskFilesWithPath(QString path) {
    qDebug("SourceDiskWidgetController::OnRequestDiskFilesWithPath: path: %s", qUtf8Printable(path));
}

// With "/a" and "/a/b" entered, the first call shows "/a", the second HomePath(), and the third
// finds the stack empty and emits goHome.
void SourceDiskWidgetController::OnGoBack() {
    // The empty page may still be up from the folder being left.
    if (m_diskWidget) m_diskWidget->ShowEmpty(false);
    if (m_folderStack.isEmpty()) {
        emit goHome();
        return;
    }
    m_folderStack.removeLast();
    OnRequestDiskFilesWithPath(m_folderStack.isEmpty() ? HomePath() : m_folderStack.last());
}

void SourceDiskWidgetController::OnGoHome() { emit goHome(); }

void SourceDiskWidgetController::OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant variant) {
    if (manager != m_imageLoader || !m_diskWidget || !ListModel()) return;
    const int row = ImageLoaderManager::RowOfVariant(variant);
    // The row under the folder on show (a file-system list shows one folder of its model).
    SourceBaseListView* view = m_diskWidget->ListView();
    // The row may no longer exist if the folder changed while the image loaded; the index is then
    // invalid and nothing is repainted.
    const QModelIndex index = view->model() ? view->model()->index(row, 0, view->rootIndex()) : QModelIndex();
    if (index.isValid()) view->update(index);
}

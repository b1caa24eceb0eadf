/*
 * Builds the widget of a source list on first request and keeps the row state of its model in step
 * with DataCenter: on-screen marks, thumbnails and box ids. The update passes reach the model
 * through the virtual Model(), so they do nothing in the base, where it is null. They write item
 * roles only and add or remove no rows.
 */
#include "SourceBaseWidgetController.h"

#include <QDebug>
#include <QStandardItemModel>

#include "AppManager.h"
#include "DataCenter.h"
#include "SourceBaseWidget.h"
#include "SourceRoles.h"

SourceBaseWidgetController::SourceBaseWidgetController(QObject* parent) : KRWidgetController(parent) {}

// A derived class that deletes the widget through a pointer of its own must null m_widget first,
// or it would be deleted twice.
SourceBaseWidgetController::~SourceBaseWidgetController() { delete m_widget; }

QWidget* SourceBaseWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new SourceBaseWidget;
        SetWidget(m_widget);
        // m_widget must be set by now, since WidgetConnect connects from it.
        WidgetConnect();
    }
    return m_widget;
}

void SourceBaseWidgetController::WidgetConnect() {
    connect(m_widget, &SourceBaseWidget::swapShowRightPannel, this, &SourceBaseWidgetController::swapShowRightPannel);
}

DataCenter* SourceBaseWidgetController::Data() {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter() : nullptr;
}

void SourceBaseWidgetController::UpdateScreenMode() {
    QStandardItemModel* model = Model();
    DataCenter* data = Data();
    if (!model || !data) return;
    const QList<int> ids = data->GetSwitchScreenModeData().GetSwitchIdList();
    // Unmark the rows first, so that one whose id has left the switch list loses its mark.
    for (int row = 0; row < model->rowCount(); ++row) model->item(row)->setData(false, SourceRole::OnScreen);
    for (int id : ids) {
        // MatchFixedString compares the whole display text: id 1 finds "1" but not "12".
        const QList<QStandardItem*> found =
            model->findItems(QString::number(id), Qt::MatchFixedString | Qt::MatchRecursive, 0);
        if (!found.isEmpty()) found.first()->setData(true, SourceRole::OnScreen);
    }
}

void SourceBaseWidgetController::UpdateThumbnails() {
    QStandardItemModel* model = Model();
    DataCenter* data = Data();
    if (!model || !data) return;
    const QMap<int, QPixmap> thumbnails = data->GetSurfaceThumbnailMap();
    for (auto it = thumbnails.constBegin(); it != thumbnails.constEnd(); ++it) {
        const QString key = QString::number(it.key());
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* item = model->item(row);
            if (item->data(SourceRole::Key).toString() == key) item->setData(it.value(), SourceRole::Thumbnail);
        }
    }
}

void SourceBaseWidgetController::MarkShownFiles() {
    MarkShownRows([](const SurfaceItem& shown, const SurfaceItem& row) {
        // Rows without a path are left out, since two empty paths would compare equal.
        return row.GetType() == 7 && !row.GetFilePath().isEmpty() && shown.GetType() == row.GetType() &&
               shown.GetFilePath() == row.GetFilePath();
    });
}

void SourceBaseWidgetController::MarkShownRows(
    const std::function<bool(const SurfaceItem& shown, const SurfaceItem& row)>& same) {
    QStandardItemModel* model = Model();
    DataCenter* data = Data();
    // Without DataCenter the list is empty, so the loop below unmarks the rows instead of leaving
    // them as they were.
    const QList<SurfaceItem> shown = data ? data->GetSurfaceItemData().GetFileList() : QList<SurfaceItem>();
    if (!model) return;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* row = model->item(r);
        // This is a copy; the new id reaches the model only through setData below.
        SurfaceItem item = row->data(SourceRole::Surface).value<SurfaceItem>();
        bool found = false;
        for (const SurfaceItem& s : shown) {
            if (!same(s, item)) continue;
            // The first match wins: if entries with ids 4 and 9 both match, the row gets id 4, key
            // "4" and the mark.
            item.SetId(s.GetId());
            found = true;
            break;
        }
        if (!found) item.SetId(-1);
        item.OnIdChanged();
        row->setData(QVariant::fromValue(item), SourceRole::Surface);
        row->setData(QString::number(item.GetId()), SourceRole::Key);
        row->setData(found, SourceRole::OnScreen);
    }
}

void SourceBaseWidgetController::OnSurfaceOperateAnswer(ApiResponse* response, bool failed) {
    if (!failed && response->GetResult() == 0) {
        qDebug() << "Receive RemoteSurfaceOperateResponse";
        return;
    }
    if (m_widget) m_widget->ShowWarning(response->GetMessage());
}

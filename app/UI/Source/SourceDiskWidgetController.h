#pragma once

#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>
#include <QVariant>

#include "SourceBaseWidgetController.h"

class ImageLoaderManager;
class SourceDiskWidget;

// The common part of the folder-and-file lists: the stack of folders entered, the header, the
// thumbnails. Subclasses give the model, the home path and the rows of a path.
class SourceDiskWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    explicit SourceDiskWidgetController(QObject* parent = nullptr);
    ~SourceDiskWidgetController() override;

    QWidget* Widget() override;
    void WidgetConnect() override;
    QStandardItemModel* Model() override { return qobject_cast<QStandardItemModel*>(ListModel()); }

    virtual void SetDiskType(int kind) { Q_UNUSED(kind); }
    virtual QAbstractItemModel* ListModel() { return nullptr; }
    virtual void UpdateShownState() {}
    virtual QString HomePath() { return QString(); }

    void SetHeaderMode(int mode);
    SourceDiskWidget* DiskWidget() const { return m_diskWidget; }
    ImageLoaderManager* ImageLoader() const { return m_imageLoader; }
    QStringList FolderStack() const { return m_folderStack; }

public slots:
    virtual void OnRequestDiskFilesWithPath(QString path);
    void OnGoBack();
    void OnGoHome();
    void OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant variant);

signals:
    void goHome();
    void showCloudSpace();

protected:
    // The list's widget; a page with a header of its own makes its own kind.
    virtual SourceDiskWidget* CreateDiskWidget();

    QStringList m_folderStack;
    SourceDiskWidget* m_diskWidget = nullptr;
    ImageLoaderManager* m_imageLoader = nullptr;
};

#pragma once

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "ApiManagerCallback.h"
#include "FileInfo.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "WallpaperWidget.h"
#include "WallpaperWidgetCallback.h"

class DiskPathManager;
class WallpaperSetupWidgetController;

// The wallpaper browser: lists the box's presets and the folders and pictures of its USB disk, and
// opens the crop window for the chosen picture (or a picture of this computer), hiding itself
// until that window closes.
class WallpaperWidgetController : public KRWidgetController,
                                  public WallpaperWidgetCallback,
                                  public ApiManagerCallback,
                                  public KRNotificationCallback {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 916;
    static constexpr int kMinHeight = 522;

    WallpaperWidgetController(const QStringList& presets, const QString& currentWallpaper);
    ~WallpaperWidgetController() override;

    QWidget* Widget() override;
    // Nothing while a crop window is open; otherwise shows the browser and refreshes it.
    void Show();
    void Refresh();
    void RequestFolder(const QString& path);
    void OpenSetup(int mode, const QVariant& value);

    void OnTabChanged(int index) override;
    void OnOpenLocalClicked() override;
    int NumberOfItems(int section) override;
    QVariant ItemAt(const KRIndexPath& indexPath) override;
    QString CurrentWallpaper() override { return m_currentWallpaper; }
    void OnItemClicked(const KRIndexPath& indexPath) override;
    void OnPathClicked(int index) override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    WallpaperWidget* Window() const { return m_widget; }
    WallpaperSetupWidgetController* SetupController() const { return m_setupController; }
    QFileDialog* FileDialog() const { return m_fileDialog; }
    QList<FileInfo> Files() const { return m_files; }
    QStringList FolderPath() const { return m_folderPath; }

private:
    int CurrentTab() const;
    bool DiskValid() const;
    void OnSetupClosed();

    QPointer<WallpaperWidget> m_widget;
    WallpaperSetupWidgetController* m_setupController = nullptr;
    QPointer<QFileDialog> m_fileDialog;
    DiskPathManager* m_diskPathManager = nullptr;
    QString m_currentWallpaper;
    QStringList m_presets;
    QList<FileInfo> m_files;
    QStringList m_folderPath;
    int m_diskId = 0;
};

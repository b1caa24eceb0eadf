#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "FileInfo.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"
#include "PhotosManager.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The photo browser.
// It stands here, as an empty window, until its area builds it; display type 2 is the chooser of
// the QR share: the box's storage photos (source 1) or the screenshot and files of this computer
// (source 0), reported by selectQRShare.
class PhotosWidgetController : public KRWidgetController, private PhotosManagerDelegate {
    Q_OBJECT
public:
    static constexpr int kQRShareChooser = 2;
    // Sources of a choice.
    static constexpr int kSourceLocal = 0;
    static constexpr int kSourceStorage = 1;
    // Roles of a chooser row: its FileInfo and its source.
    static constexpr int FileRole = Qt::UserRole + 1;
    static constexpr int SourceRole = Qt::UserRole + 2;

    explicit PhotosWidgetController(int mode, QObject* parent = nullptr) : KRWidgetController(parent), m_mode(mode) {}
    QWidget* Widget() override;
    virtual void ShowPhotos() { Show(); }
    int Mode() const { return m_mode; }

    // The chooser (display type 2).
    void SetVideoHide(bool hide) { m_videoHide = hide; }
    bool IsVideoHide() const { return m_videoHide; }
    void SetQRShareScreenShotPath(const QString& path);
    QString QRShareScreenShotPath() const { return m_screenshot; }
    // Adds files of this computer (those the chooser seam gives), checked.
    void AddLocalFiles();
    // Reports the checked rows (all of one source) by selectQRShare; nothing when none is checked.
    void ChooseChecked();
    QListWidget* List() const { return m_list; }
    QPushButton* AddLocalButton() const { return m_addLocal; }
    QPushButton* ChooseButton() const { return m_choose; }

    // Seams: where the files of this computer are chosen (a file dialog by default), and the box's
    // storage photos (by default those PhotosManager lists).
    using LocalChooser = std::function<QStringList(QWidget* parent)>;
    using StoragePhotos = std::function<QList<FileInfo>()>;
    static void SetLocalFileChooser(LocalChooser chooser);
    static void SetStoragePhotoSource(StoragePhotos source);

signals:
    void sendGroupFile(QList<PhotoModel> list, bool bAll);
    void selectQRShare(int source, QList<FileInfo> files);

private:
    void FillChooser();
    void AddStorageRows();
    void OnPhotosLoaded(int sourceType, bool ok) override;
    void OnPhotosDeleted(bool) override {}
    void OnPhotosError(bool, QString) override {}
    void OnStorageDiskChanged() override;
    void AddRow(const FileInfo& file, int source, bool checked);
    void OnItemChanged(QListWidgetItem* item);
    // Share offered only while a row is ticked.
    void UpdateChooseEnabled();

    int m_mode = 0;
    bool m_videoHide = false;
    QString m_screenshot;
    QListWidget* m_list = nullptr;
    QPushButton* m_addLocal = nullptr;
    QPushButton* m_choose = nullptr;
    PhotosManager* m_photos = nullptr;
};

#pragma once

#include <QPointer>

#include "ImageLoaderManager.h"
#include "SourceCastDelegate.h"

class ImageLoaderManager;
class PhotoModel;

// Draws the rows of a folder-and-file list: date headers, folders, and files with thumbnails
// made by the controller's ImageLoaderManager.
class SourceDiskDelegate : public SourceCastDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 30;
    static constexpr int kFolderHeight = 40;
    static constexpr int kIconWidth = 58;
    static constexpr int kIconHeight = 48;
    static constexpr int kPlayIcon = 60;
    enum LoadType { LoadLocal = 1, LoadWeb = 2, LoadHttp = 3 };
    enum FileType { FilePicture = 2, FileVideo = 3 };

    explicit SourceDiskDelegate(QObject* parent = nullptr);

    void SetImageLoaderManager(ImageLoaderManager* manager) { m_loader = manager; }
    ImageLoaderManager* GetImageLoaderManager() const { return m_loader; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QRect PictureRect(const QRect& rect, const QModelIndex& index) const override;
    void PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void PaintDateHeader(QPainter* painter, const QStyleOptionViewItem& option, const PhotoModel& photo) const;
    void PaintFolder(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     const PhotoModel& photo) const;
    // What a file row's picture shows.
    enum Thumbnail { ThumbnailNone, ThumbnailDamaged, ThumbnailPicture, ThumbnailVideo, ThumbnailKindIcon };
    // The file's thumbnail (or its damaged or kind icon) in the row's picture; returns what it drew.
    Thumbnail PaintThumbnail(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                        const PhotoModel& photo) const;

private:
    QPointer<ImageLoaderManager> m_loader;
};

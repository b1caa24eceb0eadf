/*
 * Sizes and paints three kinds of row, chosen from the PhotoModel in the index's Photo role: date
 * header, folder or file. sizeHint, PictureRect and PaintItem each make that choice for themselves
 * and have to agree, or a row would be painted to the wrong height. For a file, PaintThumbnail
 * fills the picture area through the image loader and the inherited PaintName writes the name
 * below it. The loader is optional; without it files show the icon of their kind.
 */
#include "SourceDiskDelegate.h"

#include <QPainter>
#include <QStyle>
#include <memory>

#include "AppManager.h"
#include "CommonApi.h"
#include "FileInfo.h"
#include "ImageLoaderManager.h"
#include "SourceRoles.h"
#include "KRTheme.h"

namespace {
constexpr int kFolderIcon = 24;
constexpr int kArrowIcon = 16;
constexpr int kHeaderPixelSize = 14;
constexpr int kHeaderWeight = 75;
// The page's title stands 10 px in and the list's rows 5 px: the date headers step in by the
// difference so that they start on the title's edge.
constexpr int kHeaderInset = 5;
const QRect kTaskRect(1, 1, 1, 1);

// Picks the task class by where the file is loaded from. Any other load type gives null, and the
// caller then falls back to the kind icon.
std::unique_ptr<ImageLoaderTask> MakeTask(const PhotoModel& photo, int row) {
    const ImageLoaderTaskIndex index{0, row};
    switch (photo.GetLoadType()) {
    case SourceDiskDelegate::LoadLocal:
        return std::make_unique<LocalImageLoaderTask>(false, photo.GetFilePath(), photo.GetModifyTime(), 0, index, kTaskRect, 0);
    case SourceDiskDelegate::LoadWeb:
        return std::make_unique<WebImageLoaderTask>(photo.GetDiskID(), photo.GetFilePath(), photo.GetModifyTime(), 0, index,
                                                    kTaskRect, 0);
    case SourceDiskDelegate::LoadHttp:
        return std::make_unique<HttpImageLoaderTask>(photo.GetFilePath(), photo.GetModifyTime(), 0, index, kTaskRect, 0);
    default: return nullptr;
    }
}
}  // namespace

SourceDiskDelegate::SourceDiskDelegate(QObject* parent) : SourceCastDelegate(parent) {}

QSize SourceDiskDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const PhotoModel photo = index.data(SourceRole::Photo).value<PhotoModel>();
    // The header flag is tested before the folder flag, so a row with both is 30 px high, not 40.
    const int height = photo.GetIsHeadTitle() ? kHeaderHeight : photo.GetIsDir() ? kFolderHeight : kRowHeight;
    return QSize(option.rect.width(), height);
}

QRect SourceDiskDelegate::PictureRect(const QRect& rect, const QModelIndex& index) const {
    const PhotoModel photo = index.data(SourceRole::Photo).value<PhotoModel>();
    if (photo.GetIsHeadTitle() || photo.GetIsDir()) return rect;
    // A file row keeps its lowest kSourceNameHeight pixels for the name, which PaintName places
    // just under this rectangle. Headers and folders use the whole row.
    return rect.adjusted(0, 0, 0, -kSourceNameHeight);
}

void SourceDiskDelegate::PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const PhotoModel photo = index.data(SourceRole::Photo).value<PhotoModel>();
    if (photo.GetIsHeadTitle()) {
        PaintDateHeader(painter, option, photo);
    } else if (photo.GetIsDir()) {
        PaintFolder(painter, option, index, photo);
    } else {
        PaintThumbnail(painter, option, index, photo);
        PaintName(painter, option, index);
    }
}

void SourceDiskDelegate::PaintDateHeader(QPainter* painter, const QStyleOptionViewItem& option, const PhotoModel& photo) const {
    QFont font = painter->font();
    font.setPixelSize(kHeaderPixelSize);
    font.setWeight(kHeaderWeight);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("white"));
    painter->drawText(option.rect.adjusted(kHeaderInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, photo.GetFileName());
}

void SourceDiskDelegate::PaintFolder(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                     const PhotoModel& photo) const {
    const QRect r = option.rect;
    if (option.state & QStyle::State_MouseOver) {
        const int state = index.data(SourceRole::MouseState).toInt();
        // The mouse being over the row is not enough: the model's own mouse state must also say
        // hovered or pressed. Pressed wins when both are set.
        if (state & (SourceMouse::Pressed | SourceMouse::Hovered)) {
            painter->setBrush(KRTheme::Color((state & SourceMouse::Pressed) ? "dark-line" : "dark-hover"));
            painter->setPen(KRTheme::Color("dark"));
            painter->drawRect(r);
        }
    }
    const QRect icon(r.left() + 6, r.center().y() - kFolderIcon / 2, kFolderIcon, kFolderIcon);
    const QRect arrow(r.right() - 26, r.center().y() - kArrowIcon / 2, kArrowIcon, kArrowIcon);
    painter->drawPixmap(icon, QPixmap(":/disk_folder.png"));
    painter->drawPixmap(arrow, QPixmap(":/disk_next_normal.png"));
    const QFont font = NameFont(painter->font());
    painter->setFont(font);
    painter->setPen(KRTheme::Color("white"));
    // For a row from x = 0 and 300 px wide, the icon ends at 29 and the arrow starts at 273, so
    // the name gets 273 - 39 = 234 px. It starts at 37 and ends at 270, just short of the arrow.
    // In a very narrow row the difference turns negative, hence the lower bound of 0.
    const int width = qMax(0, arrow.left() - (icon.right() + 10));
    const QString name = QFontMetrics(font).elidedText(photo.GetFileName(), Qt::ElideRight, width);
    painter->drawText(QRect(icon.right() + 8, r.top(), width, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
}

SourceDiskDelegate::Thumbnail SourceDiskDelegate::PaintThumbnail(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                        const PhotoModel& photo) const {
    const QRect p = PictureRect(option.rect, index);
    const QRect iconRect(p.center().x() - kIconWidth / 2, p.center().y() - kIconHeight / 2, kIconWidth, kIconHeight);
    const FileInfo info = photo.GetFileInfo();
    Thumbnail drawn = ThumbnailNone;
    const int fileType = photo.GetFileType();
    // m_loader is a QPointer and turns null when its manager is destroyed, so it is tested on each
    // paint.
    if ((fileType == FilePicture || fileType == FileVideo) && m_loader) {
        if (std::unique_ptr<ImageLoaderTask> task = MakeTask(photo, index.row())) {
            bool failed = false;
            // The loader gets a plain pointer; the task itself is destroyed at the end of this
            // block.
            const QPixmap pixmap = m_loader->AddTask(task.get(), kTaskRect, true, &failed, QPixmap());
            // If there is no damaged icon either, drawn stays ThumbnailNone and the kind icon
            // below is used. The same happens when the loader reports no failure but returns a
            // null pixmap.
            if (failed) {
                const QPixmap damaged = info.GetDamagedIcon();
                if (!damaged.isNull()) {
                    painter->drawPixmap(iconRect, damaged);
                    drawn = ThumbnailDamaged;
                }
            } else if (!pixmap.isNull()) {
                // Fits the picture inside p without distorting it, enlarging small ones too: in a
                // 160 x 90 area a 400 x 400 picture becomes 90 x 90, and a 320 x 90 one becomes
                // 160 x 45.
                const QSize size = pixmap.size().scaled(p.size(), Qt::KeepAspectRatio);
                QRect target(QPoint(0, 0), size);
                target.moveCenter(p.center());
                target.translate(1, 1);
                painter->drawPixmap(target, pixmap);
                if (fileType == FileVideo) {
                    // Drawn after the frame so that it lies on top, at a fixed size whatever the
                    // size of the frame.
                    const QRect play(p.center().x() - kPlayIcon / 2, p.center().y() - kPlayIcon / 2, kPlayIcon, kPlayIcon);
                    painter->drawPixmap(play, QPixmap(":/photos_video_play_small.png"));
                }
                drawn = fileType == FileVideo ? ThumbnailVideo : ThumbnailPicture;
            }
        }
    }
    // Last resort for every file that has no picture so far, including kinds that are never sent
    // to the loader. ThumbnailNone is returned only if this icon is null as well.
    if (drawn == ThumbnailNone) {
        const QPixmap icon = info.GetIcon();
        if (!icon.isNull()) {
            painter->drawPixmap(iconRect, icon);
            drawn = ThumbnailKindIcon;
        }
    }
    return drawn;
}

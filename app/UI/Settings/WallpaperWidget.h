/*
 * Declares the browser's view, which is both data source and delegate of its own collection and
 * holds a pointer to a callback that answers counts, items and clicks. The controller implements
 * that callback, reads the current tab from the segment control, and uses the accessors below to
 * show or hide the collection, the path bar and the no-device view. It also passes in the path
 * buttons, so the folder path itself is kept outside this class.
 */
#pragma once

#include <QMap>
#include <QVariant>

#include "BaseWidget.h"
#include "KRCollection.h"

class ImageLoaderManager;
class KRContainer;
class KRSegmentControl;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class WallpaperWidgetCallback;

// The wallpaper browser: the box's presets on one tab, the folders and pictures of its USB disk on
// the other (with a bar of path buttons), and a button to open a picture of this computer.
class WallpaperWidget : public BaseWidget, public KRCollectionDataSource, public KRCollectionDelegate {
    Q_OBJECT
public:
    // Both tab numbers are compared with the segment control's current index, so they must follow
    // the order of its segments.
    static constexpr int kPresetTab = 0;
    static constexpr int kDiskTab = 1;
    static constexpr int kPictureWidth = 140;
    static constexpr int kPictureHeight = 80;
    static constexpr int kNameHeight = 20;
    static constexpr int kPathHeight = 30;

    WallpaperWidget();
    ~WallpaperWidget() override;

    // Set after construction, so it is null until then; the controller passes null again in its
    // destructor before it deletes the widget.
    void SetCallback(WallpaperWidgetCallback* callback) { m_callback = callback; }

    int NumberOfItemsInSection(int section) override;
    QSize SizeOfItem(const KRIndexPath& indexPath) override;
    void PaintForItem(QPainter* painter, const QRect& rect, const KRIndexPath& indexPath) override;
    void OnSelectItem(const KRIndexPath& indexPath, const QRect& rect, Qt::MouseButton button) override;

    void AddPathButton(const QString& name);
    void RemovePathButton(int id);
    // The controller passes all opened folders, outermost first, and an empty list at the disk's
    // root.
    void SetPathButtons(const QStringList& paths);

    KRSegmentControl* SegmentControl() const { return m_segmentControl; }
    QPushButton* OpenLocalButton() const { return m_openLocalButton; }
    QScrollArea* PathScrollArea() const { return m_pathScrollArea; }
    QWidget* PathsWidget() const { return m_pathsWidget; }
    QButtonGroup* PathButtons() const { return m_pathButtons; }
    KRCollection* Collection() const { return m_collection; }
    KRContainer* NoDeviceView() const { return m_noDeviceView; }
    // The controller cancels this loader's tasks when a folder is opened, because the rows they
    // belong to are about to go.
    ImageLoaderManager* ImageLoader() const { return m_imageLoader; }
    int PathsWidth() const { return m_pathsWidth; }

public slots:
    void OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant result);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ScrollPathsToEnd();
    void OnPathButtonClicked(int id);
    void DrawThumbnail(QPainter* painter, const QRect& area, const QPixmap& thumbnail, const KRIndexPath& indexPath);

    WallpaperWidgetCallback* m_callback = nullptr;
    QVBoxLayout* m_rootLayout = nullptr;
    QWidget* m_header = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    KRSegmentControl* m_segmentControl = nullptr;
    QPushButton* m_openLocalButton = nullptr;
    QScrollArea* m_pathScrollArea = nullptr;
    QWidget* m_pathsWidget = nullptr;
    QHBoxLayout* m_pathsLayout = nullptr;
    QButtonGroup* m_pathButtons = nullptr;
    KRCollection* m_collection = nullptr;
    KRContainer* m_noDeviceView = nullptr;
    QPushButton* m_noDeviceButton = nullptr;
    ImageLoaderManager* m_imageLoader = nullptr;
    QMap<int, int> m_pathWidths;
    int m_pathsWidth = 0;
};

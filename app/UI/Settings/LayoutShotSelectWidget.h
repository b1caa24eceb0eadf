#pragma once

#include <QList>

#include "HttpDownloadPair.h"
#include "KRMessageBox.h"
#include "LayoutSnapshotItem.h"

class HttpDownloadCacheManager;
class PictureDecoder;
class QImage;
class LayoutShotSelectDelegate;
class LayoutShotSelectModel;
class QListView;

// The chooser of the layout the box's home screen starts with: a card per entry (the caller's
// fixed choices first, then the box's saved snapshots with their pictures). Ok stays disabled
// while no card is selected.
class LayoutShotSelectWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit LayoutShotSelectWidget(QWidget* parent);
    ~LayoutShotSelectWidget() override;

    // Fills the grid and selects the entry whose id is currentId (none when no entry has it).
    void SetData(const QList<LayoutSnapshotItem>& items, int currentId);
    // The selected entry; an empty item when none is selected.
    LayoutSnapshotItem SelectedItem() const;
    bool HasSelection() const;

    QListView* ListView();
    LayoutShotSelectModel* Model();
    HttpDownloadCacheManager* Downloader();

private:
    void OnDownloaded(const HttpDownloadPair& pair);
    void OnDecoded(const QString& key, const QImage& image);
    void UpdateAcceptButton();

    QListView* m_list = nullptr;
    LayoutShotSelectModel* m_model = nullptr;
    LayoutShotSelectDelegate* m_delegate = nullptr;
    HttpDownloadCacheManager* m_downloader = nullptr;
    PictureDecoder* m_decoder = nullptr;
};

#pragma once

#include <QList>
#include <QPixmap>
#include <QVariant>

#include "KRWidget.h"
#include "PhotoModel.h"

class ImageLoaderManager;
class KRContainer;
class QLabel;
class QListView;
class QStandardItemModel;

// The result page of the QR share: one photo as a large picture, several as a wrapping grid;
// thumbnails load in the background.
class QRShareResultWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int PhotoRole = Qt::UserRole + 1;
    static constexpr int kSingleWidth = 538;
    static constexpr int kSingleHeight = 302;

    explicit QRShareResultWidget(QWidget* parent = nullptr);
    ~QRShareResultWidget() override;

    void SetPhotoList(const QList<PhotoModel>& photos);
    // The size of a grid cell in a list of listWidth pixels: as many cells as fit side by side,
    // grown so that their thumbnails fill the row between its margins.
    static QSize CellSize(int listWidth, int barWidth, int thumbnailInset);

    QStandardItemModel* Model() const { return m_model; }
    QListView* ListView() const { return m_list; }
    QLabel* SingleLabel() const { return m_single; }
    bool IsSinglePageShown() const;
    ImageLoaderManager* Loader() const { return m_loader; }

public slots:
    void OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant variant);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap LoadPixmap(const PhotoModel& photo, int row, QString* key = nullptr);
    void UpdateView();

    KRContainer* m_container = nullptr;
    QWidget* m_singlePage = nullptr;
    QWidget* m_listPage = nullptr;
    QLabel* m_single = nullptr;
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    ImageLoaderManager* m_loader = nullptr;
    bool m_isSingle = false;
};

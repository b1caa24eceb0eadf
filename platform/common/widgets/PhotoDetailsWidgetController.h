#pragma once

#include <QList>
#include <QPointer>
#include <QSize>

#include "KRWidgetController.h"
#include "api_cloudspace.h"
#include "api_common.h"
#include "api_files.h"
#include "common_export.h"

class QLabel;
class QPushButton;
class HttpDownloadCacheManager;
class PictureDecoder;

// The picture viewer, in its least form: the cloud records handed over with SetCloudData, the
// current one's picture (a media icon for videos and sounds), previous and next, and buttons that
// ask the owner to download, delete, cast or send the current file.
class COMMON_EXPORT PhotoDetailsWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit PhotoDetailsWidgetController(bool cloud, QObject* parent = nullptr);
    ~PhotoDetailsWidgetController() override;

    QWidget* Widget() override;
    // The window the viewer opens over (before it is first shown): a window of its owner's, so a
    // modal owner leaves it usable.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    void SetCloudData(const QList<CloudFileItem>& list, int index);
    QList<CloudFileItem> CloudData() const { return m_list; }
    int CurrentIndex() const { return m_index; }
    bool IsCloud() const { return m_cloud; }
    CloudFileItem Current() const;
    void ShowPrevious();
    void ShowNext();

    QLabel* PictureLabel() const { return m_picture; }
    QPushButton* Button(const QString& name) const;

signals:
    void downloadCloudFile(QString id);
    void deleteCloudFile(QString id);
    void castCloudFile(QString id);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

private:
    void ShowCurrent();
    void OnPicture(const HttpDownloadPair& pair);
    // The current picture is decoded off the GUI thread at the window's size.
    PictureDecoder* Decoder();
    static QString DecodeKey(const QString& id, const QSize& shown);

    QPointer<QWidget> m_owner;
    bool m_cloud = true;  // records of the cloud (the only source this form shows)
    QList<CloudFileItem> m_list;
    int m_index = 0;
    QLabel* m_picture = nullptr;
    QWidget* m_buttons = nullptr;
    HttpDownloadCacheManager* m_loader = nullptr;
    PictureDecoder* m_decoder = nullptr;
};

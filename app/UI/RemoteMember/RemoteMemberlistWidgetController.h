#pragma once

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotification.h"
#include "KRWidgetController.h"

class QTimer;
class HttpDownloadCacheManager;
class MemberBaseModel;
class RemoteMemberListWidget;

// The remote member list page of the home window's right panel: the master classroom and the
// member classrooms four to a page, their live thumbnails, the remote display, cameras,
// microphones, the acting master and remarks, following the box's pushes.
class RemoteMemberlistWidgetController : public KRWidgetController,
                                         public ApiManagerCallback,
                                         public KRNotificationCallback {
    Q_OBJECT
public:
    explicit RemoteMemberlistWidgetController(QObject* parent = nullptr);
    ~RemoteMemberlistWidgetController() override;

    QWidget* Widget() override;
    // Subscribes to the pushes again and loads the room.
    void StartListen();

    void OnCallApiDidSuccess(ApiManager* pManager, ApiResponse* pResponse) override;
    void OnCallApiDidFailed(ApiManager* pManager, ApiResponse* pResponse) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    MemberBaseModel* Model();
    OLCRAttendClass Master() const { return m_master; }
    QList<OLCRAttendClass> Slaves() const { return m_slaves; }
    QList<OLCRAttendClass> Shown() const { return m_shown; }
    int PageIndex() const { return m_pageIndex; }
    int PageCount() const;
    bool HasRemoteDisplaySurface() const { return m_remoteSurface; }
    QTimer* ThumbnailTimer() const { return m_thumbnailTimer; }
    // Whether the classroom's tile is marked as on the remote display.
    bool IsOnRemoteDisplay(const OLCRAttendClass& member) const;

    static constexpr int kPageSize = 4;
    // Ours: fifty pages of member classrooms.
    static constexpr int kMaxMembers = 200;
    static constexpr int kThumbnailIntervalMs = 5000;
    static constexpr int kRemoteSurfaceId = 1000;

signals:
    void closeMemberList();

public slots:
    void OnThumbnailTimeout();
    void OnMemberClicked(OLCRAttendClass member, bool selected);
    void OnMemberOperate(OLCRAttendClass member, int funType);
    void OnMemberSetAliasname(OLCRAttendClass member, QString name);
    void OnReceiveMemberCameraPosition(QString uuid, int position);
    void SetMemberSelected(OLCRAttendClass member, bool selected);
    void ShowPrePage();
    void ShowNextPage();
    RemoteMemberListWidget* GetWidget();

private:
    void RefreshList();
    void AppendTile(const OLCRAttendClass& member, bool insertMissing);
    void OnAttendStatus(const OLCRInClassStatus& status);
    void OnRemoteDisplay(OLCRGetRemoteDisplayResponse* response, bool isPush);
    void SetMic(const QString& eduUuid, bool open);
    bool IsLeading() const;
    bool HasActingMaster() const;
    bool Find(const QString& uuid, OLCRAttendClass* found) const;
    void OnThumbnail(const QString& id, const QPixmap& picture);
    void Toast(const QString& text);
    HttpDownloadCacheManager* Downloader();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Thumbnails are asked for while the list is shown with tiles and the class goes on.
    bool ThumbnailsWanted() const;
    void UpdateThumbnailTimer();

    OLCRAttendClass m_master;
    QList<OLCRAttendClass> m_slaves;
    QList<OLCRAttendClass> m_shown;
    QList<OLCRRemoteDisplayData> m_remoteDisplay;
    int m_pageIndex = 0;
    int m_pageSize = kPageSize;
    bool m_remoteSurface = false;
    MemberBaseModel* m_model = nullptr;
    QMap<QString, QPixmap> m_thumbnails;
    HttpDownloadCacheManager* m_downloader = nullptr;
    QTimer* m_thumbnailTimer = nullptr;  // a child: it goes with the controller
    bool m_classEnded = false;
    QPointer<RemoteMemberListWidget> m_widget;
    // The same list as a QWidget, for its filter: its destructor still hides it and sends events
    // when it is no longer a RemoteMemberListWidget, which m_widget would cast it to.
    QPointer<QWidget> m_watched;
    OLCRGetCourseInClassManager* m_courseManager = nullptr;
    OLCRAttendClassStatusNotifyManager* m_attendNotify = nullptr;
    OLCRGetRemoteDisplayManager* m_getDisplayManager = nullptr;
    OLCRSetRemoteDisplayManager* m_setDisplayManager = nullptr;
    OLCRSetRemoteDisplayNotifyManager* m_displayNotify = nullptr;
    OLCRSetCameraPositionManager* m_cameraManager = nullptr;
    OLCRSetCameraPositionNotifyManager* m_cameraNotify = nullptr;
    OLCRMicControlManager* m_micManager = nullptr;
    OLCRSetMasterManager* m_masterManager = nullptr;
    OLCRMemberUpdateManager* m_memberUpdateManager = nullptr;
};

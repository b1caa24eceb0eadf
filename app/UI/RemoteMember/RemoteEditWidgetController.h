/*
 * Declares a controller that holds the editor's state in one object: the full classroom list, the
 * slice on the current page, the thumbnails and the request managers. Results of requests come
 * back through one pair of callbacks, while the slots take timer ticks and tile clicks.
 * KRWidgetController stands first among the bases because moc needs the QObject base there; the
 * callback interfaces follow it.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRWidgetController.h"
#include "MemberOperateCallback.h"
#include "RemoteEditWidgetCallback.h"

// Only pointers to these types appear in this header, so the declarations are enough; code that
// calls into them must include their own headers.
class QTimer;
class HttpDownloadCacheManager;
class MemberBaseModel;
class RemoteEditWidget;

// The remote display editor: loads the lesson's classrooms and the box's remote display, lets the
// teacher place up to five classrooms on the grid with their cameras, and saves the grid to the
// box, following the box's pushes and refreshing thumbnails meanwhile.
class RemoteEditWidgetController : public KRWidgetController,
                                   public ApiManagerCallback,
                                   public RemoteEditWidgetCallback,
                                   public MemberOperateCallback {
    Q_OBJECT
public:
    explicit RemoteEditWidgetController(QObject* parent = nullptr);
    ~RemoteEditWidgetController() override;

    QWidget* Widget() override;
    // Shows the window, then subscribes and loads the room.
    void ShowEditor();
    void StartListen();

    // The manager argument tells which request has answered, which lets one pair of callbacks
    // serve several managers.
    void OnCallApiDidSuccess(ApiManager* pManager, ApiResponse* pResponse) override;
    void OnCallApiDidFailed(ApiManager* pManager, ApiResponse* pResponse) override;

    void OnPrePage() override;
    void OnNextPage() override;
    void OnSave() override;

    QPixmap ThumbnailForMember(QString uuid) override;
    void OnDeleteMember(OLCRAttendClass member) override;
    void OnChangeVideoSource(OLCRAttendClass member) override;
    void OnMembersChanged() override;

    RemoteEditWidget* GetWidget();
    MemberBaseModel* Model();
    // Both lists are returned by value. QList shares its data until written to, so the copy is
    // cheap and a caller cannot change the controller's own list through it.
    QList<OLCRAttendClass> AllMembers() const { return m_allMembers; }
    QList<OLCRAttendClass> PageMembers() const { return m_pageMembers; }
    int PageIndex() const { return m_pageIndex; }
    int PageCount() const;
    bool IsSingleMode() const { return m_singleMode; }
    QTimer* ThumbnailTimer() const { return m_thumbnailTimer; }

    static constexpr int kPageSize = 5;
    // Ours: forty pages of member classrooms.
    static constexpr int kMaxMembers = 200;
    static constexpr int kGridLimit = 5;
    static constexpr int kThumbnailIntervalMs = 5000;

public slots:
    void OnThumbnailTimeout();
    void OnMemberClicked(OLCRAttendClass member, bool selected);

private:
    void UpdateMemberVideoSource(const QString& uuid, int source);
    void OnRemoteDisplay(const OLCRGetRemoteDisplayResponse* response);
    void OnAttendStatus(const OLCRInClassStatus& status);
    void RefreshPage();
    void MarkTiles(const QList<OLCRAttendClass>& onGrid);
    void SetMemberOnGrid(const OLCRAttendClass& member, bool add);
    void SetSelected(const OLCRAttendClass& member, bool selected);
    int FindMember(const QString& uuid) const;
    void RequestThumbnail(const OLCRAttendClass& member);
    void OnThumbnail(const QString& id, const QPixmap& picture);
    HttpDownloadCacheManager* Downloader();

    // A QPointer turns null by itself when the widget is deleted elsewhere, so it has to be tested
    // before use.
    QPointer<RemoteEditWidget> m_widget;
    QList<OLCRAttendClass> m_allMembers;
    QList<OLCRAttendClass> m_pageMembers;
    int m_pageIndex = 0;
    int m_pageSize = kPageSize;
    // Starts from the constant but is an ordinary member, as the page size is, so code should read
    // these fields and not assume the constants.
    int m_gridLimit = kGridLimit;
    bool m_singleMode = false;
    MemberBaseModel* m_model = nullptr;
    QMap<QString, QPixmap> m_thumbnails;
    HttpDownloadCacheManager* m_downloader = nullptr;
    QTimer* m_thumbnailTimer = nullptr;
    // The managers start null, so one that was never made can be told from one in use.
    OLCRGetCourseInClassManager* m_courseManager = nullptr;
    OLCRAttendClassStatusNotifyManager* m_attendNotify = nullptr;
    OLCRGetRemoteDisplayManager* m_getDisplayManager = nullptr;
    OLCRSetRemoteDisplayManager* m_setDisplayManager = nullptr;
    OLCRSetRemoteDisplayNotifyManager* m_displayNotify = nullptr;
    OLCRSetCameraPositionManager* m_cameraManager = nullptr;
    OLCRSetCameraPositionNotifyManager* m_cameraNotify = nullptr;
};

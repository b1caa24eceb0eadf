#pragma once

#include <QModelIndex>
#include <QPointer>

#include "CameraItem.h"
#include "KRMessageBox.h"

class QLabel;
class QListView;
class QMovie;
class KRContainer;
class KRWidget;
class CameraAuthWidget;
class CameraDiscoveredDelegate;
class CameraDiscoveredWidgetCallback;

// The discovery window: the cameras and capture inputs the box has found (or a searching page),
// the role-conflict question and the credentials box of the chosen camera.
class CameraDiscoveredWidget : public KRMessageBox {
    Q_OBJECT
public:
    CameraDiscoveredWidget(int category, int mode, QWidget* parent = nullptr);
    ~CameraDiscoveredWidget() override;

    void SetCallback(CameraDiscoveredWidgetCallback* callback) { m_callback = callback; }
    KRContainer* Container();
    KRWidget* ListPage();
    QListView* ListView();
    KRWidget* EmptyPage();
    QLabel* MovieLabel();
    QMovie* Movie();
    CameraAuthWidget* AuthWidget() const { return m_auth; }
    KRMessageBox* ConflictBox() const { return m_conflict; }

    // Shows the list page, or the searching page with its animation running.
    void ShowList(bool empty);
    // Under the password of the open credentials box, else as a warning toast on the window.
    void ShowErrorText(const QString& text);
    void ShowWarningToast(const QString& text);
    // Closes the credentials box when its camera is not in the answer.
    void CheckVanished(const QList<CameraItem>& cameras);
    void CloseAuthWidget();
    // The role-conflict text for a camera; empty when there is none (text ids 661, 654-656).
    QString ConflictText(const CameraItem& camera) const;

public slots:
    void OnListViewClicked(QModelIndex index);

private:
    void AddOrAuthenticate(CameraItem camera);

    int m_category;
    int m_mode;
    CameraDiscoveredWidgetCallback* m_callback = nullptr;
    KRContainer* m_container = nullptr;
    KRWidget* m_listPage = nullptr;
    QListView* m_listView = nullptr;
    CameraDiscoveredDelegate* m_delegate = nullptr;
    KRWidget* m_emptyPage = nullptr;
    QLabel* m_movieLabel = nullptr;
    QMovie* m_movie = nullptr;
    QPointer<CameraAuthWidget> m_auth;
    QPointer<KRMessageBox> m_conflict;
};

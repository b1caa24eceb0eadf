/*
 * The controller drives this page from outside: it appends rows to Model(), sets the delegate's
 * upload mode, the top bar's title and the empty page, and reads the current tab from
 * DownloadButton(). User actions travel the other way through the callback pointer, which starts
 * null, so the controller calls SetCallback() right after construction.
 */
#pragma once

#include <QMenu>
#include <QPointer>

#include "KRWidget.h"
#include "api_cloudspace.h"

class QAction;
class QLabel;
class QListView;
class QPushButton;
class KRContainer;
class CloudTopBarWidget;
class CloudBottomBarWidget;
class CloudTransmitDelegate;
class CloudTransmitModel;
class CloudTransmitWidgetCallBack;

// The transfer page of the cloud space window: the box's downloads or uploads in folding groups.
// A pure view: every user action goes to the controller through CloudTransmitWidgetCallBack.
class CloudTransmitMainWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 50;
    static constexpr int kSwitchHeight = 40;
    static constexpr int kBottomMask = 192;  // delete and cancel

    explicit CloudTransmitMainWidget(QWidget* parent = nullptr);

    void SetCallback(CloudTransmitWidgetCallBack* callback) { m_callback = callback; }
    // The controller passes true while at least one record of the shown tab is selected, and false
    // once the count drops to 0.
    void SetEditMode(bool edit);
    bool IsEditMode() const { return m_edit; }
    void ShowEmpty(bool empty);
    bool IsShowingEmpty() const;

    CloudTransmitModel* Model();
    CloudTransmitDelegate* Delegate();
    CloudTopBarWidget* TopBar();
    CloudBottomBarWidget* BottomBar();
    // Its checked state is the one record of which tab is shown: the controller reads it before
    // choosing between the download and upload lists.
    QPushButton* DownloadButton();
    QPushButton* UploadButton();
    QListView* ListView();
    QLabel* EmptyLabel();
    // The context menu while it is open.
    QMenu* ContextMenu() const { return m_menu; }

public slots:
    void OnDownloadClicked();
    void OnUploadClicked();
    void OnSelectAll(bool bChecked);
    void OnBottomBarClicked(int id);
    // pos is in the list's viewport.
    void OnRightMenuRequested(const QPoint& pos);

signals:
    void editModeChanged(bool bEdit);

private:
    QWidget* SwitchWidget();
    QPushButton* TabButton(int textId, const QString& name, void (CloudTransmitMainWidget::*slot)());
    KRContainer* Body();
    QWidget* EmptyPage();
    QAction* DeleteAction();
    void OnFoldClicked(const QModelIndex& index);
    void OnHeadOptClicked(const QModelIndex& index);
    void OnCellOptClicked(const QModelIndex& index, bool upload);
    void OnDeleteTriggered();

    CloudTransmitWidgetCallBack* m_callback = nullptr;
    bool m_edit = false;
    CloudDownloadModel m_menuDownload;
    CloudUploadModel m_menuUpload;
    QAction* m_deleteAction = nullptr;
    // QPointer turns null by itself when the menu is deleted, so ContextMenu() cannot return a
    // dangling pointer.
    QPointer<QMenu> m_menu;
    CloudTopBarWidget* m_topBar = nullptr;
    QWidget* m_switch = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_upload = nullptr;
    KRContainer* m_body = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyLabel = nullptr;
    CloudBottomBarWidget* m_bottomBar = nullptr;
    CloudTransmitModel* m_model = nullptr;
    CloudTransmitDelegate* m_delegate = nullptr;
};

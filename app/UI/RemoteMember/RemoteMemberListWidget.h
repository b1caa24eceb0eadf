#pragma once

#include <QModelIndex>
#include <QPointer>

#include "CommonApi.h"
#include "KRMessageBox.h"
#include "KRWidget.h"

class QAction;
class QListView;
class QMenu;
class QPushButton;


// The remote member list beside the live picture: classroom tiles with paging, mute and unmute
// for all, close, and a context menu per tile.
class RemoteMemberListWidget : public KRWidget {
    Q_OBJECT
public:
    explicit RemoteMemberListWidget(QWidget* parent = nullptr);
    ~RemoteMemberListWidget() override;

    QListView* ListView() const { return m_list; }
    QPushButton* PageUpButton() const { return m_pageUp; }
    QPushButton* PageDownButton() const { return m_pageDown; }
    QPushButton* MuteButton() const { return m_mute; }
    QPushButton* UnmuteButton() const { return m_unmute; }
    QPushButton* CloseButton() const { return m_close; }
    // The menu for the tile at index (actions by the classroom's identity); the caller runs it.
    QMenu* MakeMenu(const QModelIndex& index);
    // Opens the remark box for the classroom.
    void OpenAliasBox(const OLCRAttendClass& member);
    KRMessageBox* AliasBox() const { return m_aliasBox; }
    // The classroom whose menu opened last.
    OLCRAttendClass MenuMember() const { return m_menuMember; }

    enum FunType { kCamera = 0, kMicrophone = 1, kMaster = 2 };

signals:
    void allMemberSetMute();
    void allMemberSetUnmute();
    void showPrePage();
    void showNextPage();
    void closeMemberlist();
    void clicked(OLCRAttendClass member, bool selected);
    void changeMemberFun(OLCRAttendClass member, int funType);
    void setMemberAliasname(OLCRAttendClass member, QString newName);

public slots:
    void OnItemClicked(QModelIndex index);
    void OnRightMenuRequested();

private:
    QAction* Action(QAction*& action);

    QListView* m_list = nullptr;
    QPushButton* m_pageUp = nullptr;
    QPushButton* m_pageDown = nullptr;
    QPushButton* m_mute = nullptr;
    QPushButton* m_unmute = nullptr;
    QPushButton* m_close = nullptr;
    OLCRAttendClass m_menuMember;
    QAction* m_cameraAction = nullptr;
    QAction* m_micAction = nullptr;
    QAction* m_masterAction = nullptr;
    QAction* m_aliasAction = nullptr;
    QPointer<KRMessageBox> m_aliasBox;
};

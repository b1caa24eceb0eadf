#pragma once

#include <QModelIndex>

#include "CommonApi.h"
#include "ModalBaseWidget.h"

class QLabel;
class QListView;
class QPushButton;
class KRContainer;
class MemberBaseModel;
class MemberOperateWidget;
class RemoteEditWidgetCallback;

// The remote display editor: the 16:9 display grid on the left, the lesson's classrooms as a page
// of tiles on the right, paging and saving.
class RemoteEditWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    RemoteEditWidget(QWidget* parent, Qt::WindowFlags flags);
    ~RemoteEditWidget() override;

    void SetCallback(RemoteEditWidgetCallback* callback) { m_callback = callback; }
    void SetModel(MemberBaseModel* model);
    MemberOperateWidget* GetMemberOperateWidget() const { return m_grid; }
    // The grid when it holds classrooms, else the waiting notice.
    void UpdateLeftPage();
    // The notice instead of the list when the lesson has no classrooms.
    void ShowEmptyList(bool empty);

    QListView* ListView() const { return m_list; }
    KRContainer* LeftContainer() const { return m_leftContainer; }
    KRContainer* RightContainer() const { return m_rightContainer; }
    QWidget* LeftTopWidget() const { return m_leftTop; }
    QWidget* LeftEmptyWidget() const { return m_leftEmpty; }
    QWidget* RightWidget() const { return m_rightWidget; }
    QWidget* EmptyWidget() const { return m_emptyWidget; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* PageUpButton() const { return m_pageUp; }
    QPushButton* PageDownButton() const { return m_pageDown; }

signals:
    void clicked(OLCRAttendClass member, bool selected);

public slots:
    void OnItemClicked(QModelIndex index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitLeft();

    RemoteEditWidgetCallback* m_callback = nullptr;
    QWidget* m_leftTop = nullptr;
    KRContainer* m_leftContainer = nullptr;
    MemberOperateWidget* m_grid = nullptr;
    QWidget* m_leftEmpty = nullptr;
    QLabel* m_waitText = nullptr;  // the hint on the empty grid
    QPushButton* m_save = nullptr;
    KRContainer* m_rightContainer = nullptr;
    QWidget* m_rightWidget = nullptr;
    QListView* m_list = nullptr;
    QPushButton* m_pageUp = nullptr;
    QPushButton* m_pageDown = nullptr;
    QWidget* m_emptyWidget = nullptr;
};

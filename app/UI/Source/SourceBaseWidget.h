#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>

#include "CommonApi.h"
#include "KRMessageBox.h"
#include "KRWidget.h"

class KRContainer;
class KRMessageBox;
class QFrame;
class QLabel;
class QAbstractItemModel;
class QStandardItemModel;
class QVBoxLayout;
class SourceBaseDelegate;
class SourceBaseListView;

// The widget of one source list: title, description, the list or its empty page, and the list's
// own buttons. It turns clicks and context menus into signals; at most one message box is open.
class SourceBaseWidget : public KRWidget {
    Q_OBJECT
public:
    // The longest name a rename accepts.
    static constexpr int kMaxNameLength = 200;
    // Grace time of the busy indicator.
    static constexpr int kLoadingGraceMs = 500;
    static constexpr int kToastSeconds = 3;

    explicit SourceBaseWidget(QWidget* parent = nullptr);
    ~SourceBaseWidget() override;

    virtual SourceBaseDelegate* ItemDelegate();
    SourceBaseListView* ListView() const { return m_listView; }
    QVBoxLayout* MainLayout() const { return m_mainLayout; }

    void SetTitle(const QString& title);
    void SetDescription(const QString& description);
    void SetEmptyContent(const QString& picture, const QString& text);
    void SetModel(QAbstractItemModel* model);
    void InstallItemDelegate();
    void ShowEmpty(bool empty);
    bool IsEmptyShown() const;
    void ShowLoading();
    void HideLoading();
    void ShowWarning(const QString& text);
    void ShowRenameDialog();

    // The message box now open (null when none).
    KRMessageBox* MessageBox() const { return m_messageBox; }
    SurfaceItem CurrentItem() const { return m_currentItem; }
    QLabel* TitleLabel() const { return m_title; }
    QLabel* DescriptionLabel() const { return m_description; }
    QLabel* EmptyText() const { return m_emptyText; }

public slots:
    void OnItemClicked(QModelIndex index);
    virtual void OnRightMenuRequested() {}

signals:
    void clicked(SurfaceItem surface, QRect rc, QPixmap pix);
    void operate(RemoteSurfaceOperateManager::TYPE type, SurfaceItem surface);
    void editRemotePicture();
    void clear();
    void swapShowRightPannel(bool show);

protected:
    // Replaces the open message box by a new one (type, OK and Cancel, on the native parent).
    KRMessageBox* OpenMessageBox(int type, const QString& title, const QString& message);
    // The row under the viewport point: copies its item into the current item.
    QModelIndex PickRow(const QPoint& viewportPos);
    QPoint CursorInViewport() const;
    // Moves the title and the list into holder, whose layout becomes MainLayout(); the widget is
    // then free for a layout of its own.
    void MoveMainLayoutInto(QWidget* holder);

    SurfaceItem m_currentItem;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetElided(QLabel* label, const QString& text, int pixelSize);

    QVBoxLayout* m_mainLayout = nullptr;
    QFrame* m_titleWidget = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    KRContainer* m_container = nullptr;
    SourceBaseListView* m_listView = nullptr;
    QFrame* m_emptyWidget = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyText = nullptr;
    SourceBaseDelegate* m_delegate = nullptr;
    QPointer<KRMessageBox> m_messageBox;
};

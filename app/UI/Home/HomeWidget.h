/*
 * Declares the window that gathers clicks from the bottom menu, the popups and the volume dialog
 * and hands them to one HomeWidgetCallback. State flows the other way through its setters:
 * HomeWidgetController calls them to show, hide, check or relabel buttons and items, to switch
 * pages and to open prompts. Clicks enter through the public slots and through the two inherited
 * callback interfaces. The callback pointer starts as null, so SetCallback has to run before a
 * command can reach the controller.
 */
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>

#include "LayoutPopupWidgetCallback.h"
#include "KRMessageBox.h"
#include "ModalBaseWidget.h"
#include "RTMPInfo.h"
#include "VolumeControlWidgetCallback.h"

class ActivitySelectWidget;
class BottomMenuWidget;
class DealRemoteSwitchScreenModeResponse;
class HomeWidgetCallback;
class KRContainer;
class KRMessageBox;
class LayoutPopupWidget;
class MoreSelectWidget;
class PlayerContainer;
class QPushButton;
class QTimer;
class QLabel;
class QVBoxLayout;
class RTMPServerSelectWidget;
class SettingsSaveTimer;
class SleepWatcher;

// The main window of control mode: the live picture, the bottom menu and the right panel. It
// decides little itself: every command goes to its HomeWidgetCallback.
class HomeWidget : public ModalBaseWidget, public LayoutPopupWidgetCallback, public VolumeControlWidgetCallback {
    Q_OBJECT
public:
    // More-menu item ids that carry a state.
    enum MoreItem { ItemApp = 0, ItemLivePush = 1, ItemLivePull = 2, ItemLocalCast = 3, ItemQRShare = 5, ItemUIBC = 7,
                    ItemClassRecording = 11, ItemScreen = 12 };
    static constexpr int kDefaultWidth = 912;
    static constexpr int kDefaultHeight = 640;
    static constexpr int kSwipeDistance = 40;

    explicit HomeWidget(QWidget* parent = nullptr);
    ~HomeWidget() override;

    virtual void SetCallback(HomeWidgetCallback* callback);
    HomeWidgetCallback* Callback() const { return m_callback; }

    BottomMenuWidget* BottomMenu() const { return m_bottomMenu; }
    ActivitySelectWidget* ActivityMenu();
    PlayerContainer* PlayerArea();
    KRContainer* RightPanel() const { return m_rightPanel; }
    QPushButton* FoldButton();
    LayoutPopupWidget* LayoutPopup();
    MoreSelectWidget* MoreMenu();
    // Being const, it cannot fill m_moreMenu, so it may return null. The controller uses it to
    // hide a menu that is already there without bringing a new one into being.
    MoreSelectWidget* CurrentMoreMenu() const;
    RTMPServerSelectWidget* RTMPServerSelect();
    RTMPServerSelectWidget* CurrentRTMPServerSelect() const;
    KRMessageBox* MessageBox() const;
    QLabel* ClassBadge() const;
    int MoreItemState(int id) const;

    // The controller passes -1 where the box does not offer the feature, 0 for off and 1 for on or
    // available.
    void SetMoreItemState(int id, int value);
    void UpdateLayoutState(DealRemoteSwitchScreenModeResponse* response);
    void SetMenuButtonVisible(int id, bool visible);
    void SetMenuButtonChecked(int id, bool checked);
    void SetActivityChecked(bool checked);
    void UpdateClassButton(bool inClass);
    void SetRecordInClass(bool inClass);
    void SetRecordText(const QString& text);
    void SetEditMode(bool edit);
    void SetAnnotationBar(bool show, QWidget* bar);
    // The index is the one HomeWidgetCallback::SubPage understands, 0 to 4. The controller goes
    // back to page 1, the source menu, when another page closes.
    void ShowSubPage(int index);
    // The controller passes the opposite of the right panel's visibility: a folded panel needs the
    // button that unfolds it.
    void PlaceFoldButton(bool visible);
    void ShowRTMPServers(const QList<RTMPInfo>& servers);
    void ShowLiveSettingsPrompt(int type);
    void ShowRecordNotice();
    void ShowLayoutPopup();
    void ShowMoreMenu();
    // The sleep signal's source (logind by default); tests hand in their own.
    void SetSleepWatcher(SleepWatcher* watcher);

    QSize sizeHint() const override;

    // LayoutPopupWidgetCallback
    void OnLayoutModeClicked(int mode, int subMode) override;
    void OnWindowLayoutClicked(int layout, int location) override;
    void OnRestoreLayoutConfirmed() override;
    void OnCleanSecondScreenConfirmed() override;
    void OnSnapshotClicked() override;
    // VolumeControlWidgetCallback
    void SetSpeaker(bool flag, int value) override;
    void SetMic(bool flag, int value) override;
    void SetSpeakerTest(bool start) override;
    void SetMicTest(bool start) override;
    void OnVolumeDialogEvent() override;

signals:
    // The controller connects to this through a queued connection, so RTMPInfo has to be known to
    // Qt's meta-type system for the argument to be copied.
    void chooseRTMPServer(RTMPInfo server);

public slots:
    void OnBottomMenuClicked(int id, bool checked);
    void OnActivityMenuClicked(int id);
    void OnMoreMenuClicked(int id);
    void OnFoldClicked();
    void OnPrepareForSleep(bool sleeping);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The long* result is the Qt 5 signature. Qt 6 takes qintptr*, and override turns that
    // mismatch into a build error.
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

private:
    QRect RightPanelRect() const;
    void ApplySwipe(const QPoint& stop);
    void UncheckUnlessUnderCursor(int id);
    bool ShareGuard(bool with487, bool with489);
    bool LiveReceiverGuard();
    // Takes the command as a member pointer, which fits callback methods with a single bool such
    // as OnCallLivePush or OnCallUIBC.
    void StateDriven(int state, void (HomeWidgetCallback::*operation)(bool));
    void OpenMessageBox(KRMessageBox* box);
    void SaveSize();

    // Thirteen slots cover ids 0 to 12, and ItemScreen is 12. An item with a higher id needs a
    // larger array.
    int m_moreStates[13];
    HomeWidgetCallback* m_callback = nullptr;
    QVBoxLayout* m_leftColumn = nullptr;
    PlayerContainer* m_playerArea = nullptr;
    KRContainer* m_rightPanel = nullptr;
    BottomMenuWidget* m_bottomMenu = nullptr;
    // QPointer turns null when its widget is destroyed, so a popup that deletes itself leaves no
    // dangling pointer here.
    QPointer<KRMessageBox> m_messageBox;
    QPointer<LayoutPopupWidget> m_layoutPopup;
    QPointer<ActivitySelectWidget> m_activityMenu;
    QPointer<MoreSelectWidget> m_moreMenu;
    QPointer<RTMPServerSelectWidget> m_rtmpSelect;
    QPointer<QLabel> m_classBadge;
    // What the class button's picture was made from: 0 none, -1 the stand-in, else the teacher's picture.
    qint64 m_classPictureKey = 0;
    QPushButton* m_foldButton = nullptr;
    QPoint m_startPos;
    bool m_swipeArmed = false;
    SettingsSaveTimer* m_sizeSaver = nullptr;
    SleepWatcher* m_sleepWatcher = nullptr;
};

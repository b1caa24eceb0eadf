#pragma once

#include <QModelIndex>
#include <QPointer>

#include "ButtonMenuWidgetCallback.h"
#include "CommonApi.h"
#include "KRWidget.h"
#include "PinCodeKeyboard.h"
#include <functional>

class CustomMenuPopupWidget;
class GroupListItemDelegate;
class GroupListItemModel;
class GroupSettingsWidgetCallback;
class KRContainer;
class QLabel;
class QListView;
class QPushButton;

// The device groups page: the header with the group's name, PIN and actions, and the tiles of the
// joinable groups or of the group's members. Every decision goes to the callback.
class GroupSettingsWidget : public KRWidget, public ButtonMenuWidgetCallback {
    Q_OBJECT
public:
    static constexpr int kPinLength = 4;

    GroupSettingsWidget(GroupSettingsWidgetCallback* callback, QWidget* parent = nullptr);
    ~GroupSettingsWidget() override;

    void SetGroupStatus(int status);
    int GroupStatus() const;
    void SetGroupList(const QList<Group>& list);
    void SetGroupName(const QString& name);
    void SetPinCode(const QString& pin);
    // Hides the loading indicator; any result but 0 is a refusal, shown as a warning toast (true).
    bool ShowErrorCode(int code, const QString& message = QString());
    void ShowWrongPinCode(const QString& uuid);
    void ShowPinCodeKeyboard(const QString& uuid);
    void ShowCreateGroupDialog();
    void ShowRenameGroupDialog();
    void OnRightButtonClicked();
    void OnRenameMember(const QModelIndex& index);
    void OnDeleteMember(const QModelIndex& index);
    void OnListClicked(const QModelIndex& index);
    void SetPowerOnRelay(bool on) { m_relay = on; }
    bool PowerOnRelay() const { return m_relay; }
    // Pops the relay menu up below the menu button, its item checked when the relay is on.
    void ShowRelayMenu();

    void OnButtonMenuClicked(QWidget* menu, int entry) override;

    // For tests and pictures.
    QWidget* Header() const { return m_header; }
    KRContainer* Content() const { return m_content; }
    QLabel* TitleLabel() const { return m_title; }
    QLabel* HeaderMessageLabel() const { return m_headerMsg; }
    QLabel* PinLabel() const { return m_pin; }
    QLabel* MessageLabel() const { return m_msg; }
    QLabel* SubMessageLabel() const { return m_subMsg; }
    QPushButton* RenameButton() const { return m_rename; }
    QPushButton* RightButton() const { return m_right; }
    QPushButton* MenuButton() const { return m_menuButton; }
    QPushButton* EmptyButton() const { return m_empty; }
    QWidget* EmptyPage() const { return m_emptyPage; }
    QWidget* ContentPage() const { return m_contentPage; }
    QListView* List() const { return m_list; }
    GroupListItemModel* Model() const { return m_model; }
    GroupListItemDelegate* Delegate() const { return m_delegate; }
    KRMessageBox* Dialog() const { return m_dialog; }
    PinCodeKeyboard* Keyboard() const { return m_keyboard; }
    CustomMenuPopupWidget* RelayMenu() const { return m_relayMenu; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateContent();
    // Narrows the grid to the columns that fit, so that the card's layout can centre it.
    void FitListWidth();
    // Opens a text dialog with title text id, preset text; accepted hands the trimmed text to done.
    void OpenNameDialog(int title, const QString& text, std::function<void(QString)> done);
    // Opens a Ok/Cancel message; accepted runs done.
    void OpenConfirmDialog(int title, int message, std::function<void()> done);
    void Adopt(KRMessageBox* dialog);
    static void SetStyleProperty(QWidget* widget, const char* name, const QString& value);

    GroupSettingsWidgetCallback* m_callback = nullptr;
    bool m_relay = false;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_headerMsg = nullptr;
    QLabel* m_pin = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_right = nullptr;
    QPushButton* m_menuButton = nullptr;
    KRContainer* m_content = nullptr;
    QWidget* m_emptyPage = nullptr;
    QPushButton* m_empty = nullptr;
    QWidget* m_contentPage = nullptr;
    QLabel* m_msg = nullptr;
    QLabel* m_subMsg = nullptr;
    QListView* m_list = nullptr;
    GroupListItemModel* m_model = nullptr;
    GroupListItemDelegate* m_delegate = nullptr;
    CustomMenuPopupWidget* m_relayMenu = nullptr;
    QPointer<KRMessageBox> m_dialog;
    QPointer<PinCodeKeyboard> m_keyboard;
};

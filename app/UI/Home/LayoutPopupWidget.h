/*
 * Declares a popup with two pages, one for screen modes and one for window layouts, plus a tab
 * group and action buttons. State comes in through the setters, and a LayoutPopupWidgetCallback
 * can be registered for what the user chooses.
 */
#pragma once

#include <QPointer>

#include "PopupWidget.h"

class KRContainer;
class KRMessageBox;
class LayoutPopupWidgetCallback;
class QButtonGroup;
class QPushButton;
class SurfaceLayoutWidget;
class WindowLayoutWidget;

// The popup over the layout button: screen modes, window layouts and three actions. It only
// reports; its owner dismisses it and asks the box.
class LayoutPopupWidget : public PopupWidget {
    Q_OBJECT
public:
    explicit LayoutPopupWidget(QWidget* parent = nullptr);
    ~LayoutPopupWidget() override;

    // Replaces the stored pointer without deleting the earlier one. It is null until the first
    // call.
    void SetCallback(LayoutPopupWidgetCallback* callback) { m_callback = callback; }
    void SetMaxMode(int maxMode);
    void SetModeChecked(int mode, int subMode);
    void ClearModeChecked();
    void SetWindowLayoutChecked(int layout, int location);
    void SetExtraLayoutsVisible(bool visible);
    QPushButton* CleanScreenButton() const { return m_cleanButton; }

    QPushButton* SnapshotButton() const { return m_snapshotButton; }
    QPushButton* RestoreButton() const { return m_restoreButton; }
    SurfaceLayoutWidget* ModePage() const { return m_modePage; }
    WindowLayoutWidget* WindowPage() const { return m_windowPage; }
    KRContainer* Pages() const { return m_pages; }
    QButtonGroup* Tabs() const { return m_tabs; }
    KRMessageBox* ConfirmBox() const { return m_confirm; }

private:
    void AskConfirm(int messageId, bool restore);

    LayoutPopupWidgetCallback* m_callback = nullptr;
    QButtonGroup* m_tabs = nullptr;
    KRContainer* m_pages = nullptr;
    SurfaceLayoutWidget* m_modePage = nullptr;
    WindowLayoutWidget* m_windowPage = nullptr;
    QPushButton* m_snapshotButton = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_cleanButton = nullptr;
    // QPointer turns null when the box is deleted elsewhere, so ConfirmBox() then returns null and
    // not a dangling pointer.
    QPointer<KRMessageBox> m_confirm;
};

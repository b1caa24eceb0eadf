/*
 * Declares a popup that keeps its tabs, pages and button groups as members and reports the user's
 * choices through one callback interface. The accessors hand out the inner widgets themselves, so
 * changes made through them act on the live popup.
 */
#pragma once

#include "PopupWidget.h"

class GroupCtrlPopupWidgetCallback;
class KRContainer;
class QButtonGroup;
class QLabel;
class WindowLayoutWidget;

// The group-control popup: commands, window layouts and volume for all groups, on three tabs.
class GroupCtrlPopupWidget : public PopupWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 332;
    // The values double as tab button ids and page numbers, so they must stay consecutive from 0.
    enum Page { PageControl = 0, PageLayout = 1, PageVolume = 2 };

    explicit GroupCtrlPopupWidget(QWidget* parent = nullptr);

    // Only the pointer is kept: the callback must outlive its use here, or be reset with null.
    void SetCallback(GroupCtrlPopupWidgetCallback* callback) { m_callback = callback; }
    QButtonGroup* TabGroup() const { return m_tabs; }
    QButtonGroup* ControlGroup() const { return m_controls; }
    QButtonGroup* VolumeGroup() const { return m_volumes; }
    WindowLayoutWidget* LayoutWidget() const { return m_layout; }
    KRContainer* Pages() const { return m_pages; }

private:
    QWidget* m_content = nullptr;
    QButtonGroup* m_tabs = nullptr;
    QLabel* m_tip = nullptr;
    KRContainer* m_pages = nullptr;
    QButtonGroup* m_controls = nullptr;
    QButtonGroup* m_volumes = nullptr;
    WindowLayoutWidget* m_layout = nullptr;
    GroupCtrlPopupWidgetCallback* m_callback = nullptr;
};

#pragma once

#include <QPointer>

#include "KRWidget.h"

class CampusLiveEndToast;
class QHBoxLayout;
class QLabel;
class QStackedLayout;

// Cover over the live picture; with the network-error bar in mode 1.
class DisableWidget : public KRWidget {
    Q_OBJECT
public:
    explicit DisableWidget(QWidget* parent = nullptr);
    QWidget* GetErrorBar() const { return m_bar; }

private:
    KRWidget* m_bar = nullptr;
};

// The live display area of the home window: keeps the picture at 16:9 and can cover it.
class PlayerContainer : public KRWidget {
    Q_OBJECT
public:
    explicit PlayerContainer(QWidget* parent = nullptr);

    void AddPlayerWidget(QWidget* widget);
    // 0 shows the picture; 1 covers it with the network-error bar; any other value covers it plainly.
    void SetDisableMode(int mode);
    void SetSubscreenMode(bool on);
    bool IsSubscreenMode() const { return m_subscreen; }
    void resizeSubscreenTip();
    // The countdown to the end of a campus live broadcast, top centre over the picture; a new
    // one replaces the one still shown.
    void ShowCampusLiveEndToast(int seconds);
    void resizeCampusLiveToast();
    CampusLiveEndToast* GetCampusLiveEndToast() const;

    DisableWidget* GetDisableWidget() const { return m_disableWidget; }
    KRWidget* GetContentWidget() const { return m_content; }
    QLabel* GetSubscreenTip() const { return m_tip; }
    bool IsCovered() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateMargins();
    QLabel* SubscreenTip();

    QStackedLayout* m_stack = nullptr;
    DisableWidget* m_disableWidget = nullptr;
    KRWidget* m_content = nullptr;
    QHBoxLayout* m_contentLayout = nullptr;
    QLabel* m_tip = nullptr;
    bool m_subscreen = false;
    QPointer<CampusLiveEndToast> m_liveToast;
};

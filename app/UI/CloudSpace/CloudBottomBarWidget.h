#pragma once

#include "KRWidget.h"

class QButtonGroup;
class QMenu;
class QPushButton;

// The bar below a cloud page: eight actions for the ticked items. Button ids are bits, so that the
// set of enabled buttons is one mask.
class CloudBottomBarWidget : public KRWidget {
    Q_OBJECT
public:
    enum Button {
        kToScreen = 1,
        kSendAny = 2,
        kSendAll = 4,
        kDownload = 8,
        kMove = 16,
        kRename = 32,
        kDelete = 64,
        kCancel = 128,
    };
    // The share state in which nothing can be sent to groups.
    static constexpr int kShareStateBusy = 2;

    explicit CloudBottomBarWidget(QWidget* parent = nullptr);

    // Enables the buttons of the mask's bits, as far as the box allows them now (read on every call);
    // a button left off says why in its tool tip.
    void SetEnabledMask(int mask);
    // The text id of the reason why button id is off (0: none to give).
    static int OffReason(int id, bool inMask, bool toScreen);
    QPushButton* Button(int id) const;
    // The button that holds, as a menu, the actions that do not fit in the bar's width.
    QPushButton* MoreButton() const { return m_more; }

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void bottomMenuClicked(int id);

private:
    // Shows the buttons that fit in order; the rest go to the "More" menu. "Cancel" always shows.
    void LayOutButtons();
    void FillMoreMenu();

    QButtonGroup* m_group = nullptr;
    QPushButton* m_more = nullptr;
    QMenu* m_moreMenu = nullptr;
};

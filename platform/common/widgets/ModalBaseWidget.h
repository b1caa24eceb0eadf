#pragma once

#include <QPointer>

#include "BaseWidget.h"

// A window with a title bar that is modal to the whole application unless the subclass chooses
// another modality, with its own busy indicator and toasts.
class COMMON_EXPORT ModalBaseWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit ModalBaseWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ModalBaseWidget() override;

    // Shows the window centred on its parent (or the screen) the first time, raised and active.
    void show();
    // The window it opens over, when the caller knows it: the active window may be none or a
    // closing popup at the moment it first shows.
    void SetWindowBelow(QWidget* below) { m_below = below; }

    // The busy indicator over the body (grace time 500 ms).
    void ShowLoading();
    void DismissLoading();
    // A toast over the window: at the top of its toast area, centred across it, while that shows
    // (else in the middle of the window).
    void ShowToast(const QString& text);
    // The part of the window that a toast belongs over, such as the picture it speaks of.
    static void SetToastArea(QWidget* area);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
    // The window this one opened over, kept from its first showing: once it shows, this window
    // is the active one itself.
    QPointer<QWidget> m_below;
};

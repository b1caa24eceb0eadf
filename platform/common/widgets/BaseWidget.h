#pragma once

#include "KRFrameLessWidget.h"
#include "KRHeadView.h"
#include "WarningToastHost.h"
#include "common_export.h"

// A frameless window with a title bar (KRHeadView). The title-bar buttons follow the window
// flags: Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint and Qt::WindowCloseButtonHint;
// flags without any of the three give a close button only. The title is the window title.
// Its title bar is of the dark family; KRMessageBox's of the light one (the rule is written where
// the theme colours them, resources/qss/theme.qss).
class COMMON_EXPORT BaseWidget : public KRFrameLessWidget, public WarningToastHost {
    Q_OBJECT
public:
    explicit BaseWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~BaseWidget() override;

    virtual KRHeadView* HeadView();
    // Brings the title bar in line with the window flags and title.
    virtual void UpdateHeadView();

protected:
    void OnWindowFlagsChanged() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    KRHeadView* m_head = nullptr;
    bool m_headPolished = false;
};

#pragma once

#include "KRFrame.h"

// The about dialog.
// It stands here, as an empty frame, until its area builds it.
class AboutDlg : public KRFrame {
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* parent = nullptr) : KRFrame(parent) {}
signals:
    void showApiTest();
};

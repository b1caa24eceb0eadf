#pragma once

#include "BaseWidget.h"

// The about dialog: a window with its title bar and close button that names the program and its
// version. It stands here until its area builds it.
class AboutDlg : public BaseWidget {
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* parent = nullptr);
signals:
    void showApiTest();
};

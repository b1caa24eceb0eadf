#pragma once

#include <QPushButton>

// A checkable button that stands for one picture layout of the recording (a number of pictures
// and their arrangement).
class SurfaceLayoutButton : public QPushButton {
    Q_OBJECT
public:
    SurfaceLayoutButton(int mode, int subMode, QWidget* parent = nullptr);

    int Mode() const { return m_mode; }
    int SubMode() const { return m_subMode; }

private:
    const int m_mode;
    const int m_subMode;
};

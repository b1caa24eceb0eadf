#pragma once

#include "KRWidget.h"

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class SurfaceLayoutButton;

// The grid of the five recording layouts; one of them is checked at a time.
class RecordFormatOperateWidget : public KRWidget {
    Q_OBJECT
public:
    explicit RecordFormatOperateWidget(QWidget* parent = nullptr);

    // The group id of a layout: 0 to 4 for the five buttons, -1 for a layout without a button.
    static int GroupId(int mode, int subMode);
    // Checks the button of the layout; nothing changes for a layout without one.
    void CheckLayout(int mode, int subMode);
    QButtonGroup* Group() const { return m_group; }
    SurfaceLayoutButton* Button(int groupId) const;

signals:
    void modeClicked(int mode, int subMode);

private:
    void AddButton(int mode, int subMode, int row, int column);
    void OnButtonClicked(QAbstractButton* button);

    QGridLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
};

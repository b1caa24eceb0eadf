#pragma once

#include <QList>
#include <QRectF>

#include "KRWidget.h"
#include "common_export.h"

class QButtonGroup;
class QGridLayout;
class QPushButton;

// The screen-mode page: one checkable tile per (mode, sub-mode) the box can show, each with a
// drawing of where the mode puts its windows (ScreenModeAreas) above its name. Our modes: key 0 automatic (0,0), 1 one window (1,0), 2 two side by
// side (2,0), 3 one large and one small (2,1), 4 three windows (3,0), 5 four windows (4,0),
// 6 six windows (6,0), 7 nine windows (9,0).
class COMMON_EXPORT SurfaceLayoutWidget : public KRWidget {
    Q_OBJECT
public:
    explicit SurfaceLayoutWidget(QWidget* parent = nullptr);
    ~SurfaceLayoutWidget() override;

    // Hides the modes that show more windows than the box can.
    void SetMaxMode(int maxMode);
    int MaxMode() const { return m_maxMode; }
    void SetButtonChecked(int mode, int subMode);
    void ClearButtonCheckState();
    // The key of a mode (0 automatic, -1 unknown).
    static int GetKeyCode(int mode, int subMode);
    QPushButton* Button(int key) const;
    QPushButton* CheckedButton() const;
    // The window areas that the tile of a key draws, in the tile's own coordinates (none for the
    // automatic mode, whose tile draws only the screen's outline).
    QList<QRectF> TileDrawing(int key) const;

signals:
    void modeClicked(int mode, int subMode);

private:
    QButtonGroup* m_group = nullptr;
    int m_maxMode = kDefaultMaxMode;
    static constexpr int kDefaultMaxMode = 4;  // ours: what every box shows
};

/*
 * Declares a widget whose contents follow a bit mask: SetFlags takes the mask with a size hint,
 * and GetFlags reads back m_flags. What the bar points at is held in four Qt properties (surface
 * id, visibility, current item and bottom centre), each with its own change signal, so other
 * objects can follow them. User input enters through the public slots, and m_callback is the
 * object the bar reports to.
 */
#pragma once

#include <QButtonGroup>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include "KRWidget.h"
#include "SurfaceItem.h"

class ClickSlider;
class QHBoxLayout;
class QPushButton;
class SurfaceToolBarCallback;

// The floating bar under a clicked window of the live picture: the buttons that suit the surface
// shown there, chosen by flags, each handed to the live display controller with the surface.
class SurfaceToolBar : public KRWidget {
    Q_OBJECT
    Q_PROPERTY(int SurfaceId READ GetSurfaceId WRITE SetSurfaceId NOTIFY OnSurfaceIdChanged)
    Q_PROPERTY(bool CanShow READ GetCanShow WRITE SetCanShow NOTIFY OnCanShowChanged)
    Q_PROPERTY(SurfaceItem CurrentItem READ GetCurrentItem WRITE SetCurrentItem NOTIFY OnCurrentItemChanged)
    Q_PROPERTY(QPoint BottomCenter READ GetBottomCenter WRITE SetBottomCenter NOTIFY OnBottomCenterChanged)
public:
    enum ToolBarType {
        // Each control has its own power of two, so a mask can be taken apart with a bitwise AND.
        // A new control needs the next unused bit, 131072, because reusing one would make two
        // controls appear together.
        BTN_PREV = 1,
        BTN_NEXT = 2,
        BTN_PLAY = 4,
        SLIDER_PROGRESS = 8,
        BTN_CAMERA_POS_CTRL = 16,
        BTN_CAMERA_POS_LIST = 32,
        BTN_VOLUME = 64,
        BTN_LOOP = 128,
        BTN_ROTATE = 256,
        BTN_WRITE_CLEAR = 512,
        BTN_WQLB_LIST = 1024,
        BTN_BACK = 2048,
        BTN_EXTEND_SCREEN = 4096,
        BTN_LINKAGE = 8192,
        BTN_BACKWARD = 16384,
        BTN_FORWARD = 32768,
        BTN_REFRESH = 65536,

        // Presets made by OR-ing the bits above: TYPE_NORMAL is 64 + 256 = 320 and TYPE_VIDEO is 4
        // + 8 + 64 + 128 + 256 = 460. BTN_EXTEND_SCREEN and BTN_LINKAGE are in none of them, so a
        // caller has to add those bits itself.
        TYPE_NONE = 0,
        TYPE_NORMAL = BTN_VOLUME | BTN_ROTATE,
        TYPE_VIDEO = BTN_PLAY | SLIDER_PROGRESS | BTN_VOLUME | BTN_LOOP | BTN_ROTATE,
        // Some presets share a value: audio equals video (460), TYPE_OFFICE equals
        // TYPE_HDKT_MESSENGER (3), and TYPE_IMAGE equals TYPE_HDKT_WRITEBOARD (259). The mask
        // alone therefore cannot tell which kind of surface is shown.
        TYPE_AUDIO = TYPE_VIDEO,
        TYPE_IMAGE = BTN_PREV | BTN_NEXT | BTN_ROTATE,
        TYPE_OFFICE = BTN_PREV | BTN_NEXT,
        TYPE_CAMERA = BTN_CAMERA_POS_CTRL | BTN_CAMERA_POS_LIST | BTN_VOLUME | BTN_ROTATE,
        TYPE_WQLB_TEACHER = BTN_ROTATE | BTN_WRITE_CLEAR,
        TYPE_WQLB_STUDENT = BTN_PREV | BTN_NEXT | BTN_ROTATE | BTN_WRITE_CLEAR | BTN_WQLB_LIST,
        TYPE_UIBC_BACK = BTN_VOLUME | BTN_ROTATE | BTN_BACK,
        TYPE_HDKT_MESSENGER = BTN_PREV | BTN_NEXT,
        TYPE_HDKT_WRITEBOARD = BTN_PREV | BTN_NEXT | BTN_ROTATE,
        TYPE_WEBVIEW = BTN_BACKWARD | BTN_FORWARD | BTN_REFRESH,
    };
    Q_DECLARE_FLAGS(ToolBarFlags, ToolBarType)

    static constexpr int kButtonWidth = 40;
    static constexpr int kHeight = 32;
    static constexpr int kSliderWidth = 90;
    // Space between the bar's bottom and the window's bottom edge.
    static constexpr int kBottomGap = 11;
    static constexpr int kProgressIntervalMs = 1000;

    explicit SurfaceToolBar(QWidget* parent = nullptr);

    void SetCallback(SurfaceToolBarCallback* callback) { m_callback = callback; }
    void SetFlags(int flags, QSize sizeHint);
    void ResizeToHint(QSize sizeHint);
    int GetFlags() const { return m_flags; }
    QPushButton* GetButton(int id) const;
    ClickSlider* GetSlider() const { return m_slider; }
    // Asks the timer itself, so there is no second flag to keep in step with it.
    bool IsProgressRunning() const { return m_progressTimer.isActive(); }

    int GetSurfaceId() const { return m_surfaceId; }
    void SetSurfaceId(int id);
    bool GetCanShow() const { return m_canShow; }
    void SetCanShow(bool canShow);
    // Returns a copy; changing it leaves the bar's item as it was until it is passed to
    // SetCurrentItem.
    SurfaceItem GetCurrentItem() const { return m_currentItem; }
    void SetCurrentItem(const SurfaceItem& item);
    QPoint GetBottomCenter() const { return m_bottomCenter; }
    void SetBottomCenter(const QPoint& point);

    void Show();
    void Reset();

signals:
    void OnSurfaceIdChanged();
    void OnCanShowChanged();
    void OnCurrentItemChanged();
    void OnBottomCenterChanged();

public slots:
    void OnButtonClicked(int id);
    void OnButtonToggled(int id, bool checked);
    void OnSliderValueChanged();
    void OnVideoTimeout();

private:
    void AddButton(int id, const char* name);

    // A plain pointer that the implicit destructor does not delete; it is null until SetCallback
    // is called, and the callback must outlive its use here.
    SurfaceToolBarCallback* m_callback = nullptr;
    QHBoxLayout* m_layout = nullptr;
    // Refers to the buttons without owning them. As a member it is destroyed before the widget
    // base class deletes its child buttons.
    QButtonGroup m_group;
    ClickSlider* m_slider = nullptr;
    QTimer m_progressTimer;
    int m_flags = 0;
    int m_buttonCount = 0;
    int m_surfaceId = 0;
    bool m_canShow = false;
    SurfaceItem m_currentItem;
    QPoint m_bottomCenter;
};

// Lets two enumerators joined with | give a ToolBarFlags instead of a bare int; the macro has to
// stand outside the class.
Q_DECLARE_OPERATORS_FOR_FLAGS(SurfaceToolBar::ToolBarFlags)

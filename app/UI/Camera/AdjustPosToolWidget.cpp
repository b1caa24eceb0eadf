/*
 * Turns presses on a direction pad and three buttons into camera requests to a callback. Pad and
 * zoom work by holding: a press sends a motion with one non-zero axis and the release sends the
 * stop, all through Move. Saving is a single click that bypasses Move. The accessors create the
 * child widgets on first use with this widget as parent, so the constructor and the setters can
 * call them in any order.
 */
#include "AdjustPosToolWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AdjustPosToolWidgetCallback.h"
#include "KRLocalization.h"

namespace {
// The parts add up to 25 + 7 + 130 + 7 + 30 = 199 pixels in height, within 205, and the button row
// to 3 x 40 + 2 x 5 = 130, exactly the width. A wider button or gap needs a larger kWidth.
constexpr int kWidth = 130;
constexpr int kHeight = 205;
constexpr int kPadSize = 130;
constexpr int kNameWidth = 110;
constexpr int kNameHeight = 25;
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 30;
constexpr int kSpacing = 7;
constexpr int kButtonSpacing = 5;
constexpr int kZoomInTip = 91786;
constexpr int kZoomOutTip = 91787;
constexpr int kSaveTip = 91788;

// The buttons show only a mark; the tooltip says what each does.
QPushButton* MakeButton(const char* name, int tip, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(kr::Text(tip));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}  // namespace

AdjustPosToolWidget::AdjustPosToolWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("AdjustPosToolWidget"));
    setFixedSize(kWidth, kHeight);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(kButtonSpacing);
    buttons->addWidget(ZoomInButton());
    buttons->addWidget(ZoomOutButton());
    buttons->addWidget(SaveButton());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(NameLabel(), 0, Qt::AlignHCenter);
    layout->addWidget(DirectionPad());
    layout->addLayout(buttons);
}

AdjustPosToolWidget::~AdjustPosToolWidget() = default;

QLabel* AdjustPosToolWidget::NameLabel() {
    if (!m_name) {
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("NameLabel"));
        m_name->setFixedSize(kNameWidth, kNameHeight);
        m_name->setAlignment(Qt::AlignCenter);
    }
    return m_name;
}

OrientationButton* AdjustPosToolWidget::DirectionPad() {
    if (!m_pad) {
        m_pad = new OrientationButton(this);
        m_pad->setFixedSize(kPadSize, kPadSize);
        connect(m_pad, &OrientationButton::SPressed, this, &AdjustPosToolWidget::onOrientationBtnPressed);
        connect(m_pad, &OrientationButton::SReleased, this, &AdjustPosToolWidget::onBtnReleased);
    }
    return m_pad;
}

QPushButton* AdjustPosToolWidget::ZoomInButton() {
    if (!m_zoomIn) {
        m_zoomIn = MakeButton("ZoomInBtn", kZoomInTip, this);
        // Uses pressed and released rather than clicked, because the motion lasts as long as the
        // button is held.
        connect(m_zoomIn, &QPushButton::pressed, this, &AdjustPosToolWidget::onZoomInBtnPressed);
        connect(m_zoomIn, &QPushButton::released, this, &AdjustPosToolWidget::onBtnReleased);
    }
    return m_zoomIn;
}

QPushButton* AdjustPosToolWidget::ZoomOutButton() {
    if (!m_zoomOut) {
        m_zoomOut = MakeButton("ZoomOutBtn", kZoomOutTip, this);
        connect(m_zoomOut, &QPushButton::pressed, this, &AdjustPosToolWidget::onZoomOutBtnPressed);
        connect(m_zoomOut, &QPushButton::released, this, &AdjustPosToolWidget::onBtnReleased);
    }
    return m_zoomOut;
}

QPushButton* AdjustPosToolWidget::SaveButton() {
    if (!m_save) {
        m_save = MakeButton("SaveBtn", kSaveTip, this);
        // Stays disabled until SetSaveState enables it.
        m_save->setEnabled(false);
        connect(m_save, &QPushButton::clicked, this, &AdjustPosToolWidget::onSaveBtnClicked);
    }
    return m_save;
}

// The pointer is kept, not owned: the callback must outlive this widget or be reset to null, which
// turns the controls into no-ops.
void AdjustPosToolWidget::SetCallback(AdjustPosToolWidgetCallback* callback) { m_pCallback = callback; }

void AdjustPosToolWidget::SetName(const QString& name) { NameLabel()->setText(name); }

// Hides the name together with the save button; pad and zoom buttons are not touched.
void AdjustPosToolWidget::SetSaveState(bool enabled, bool visible) {
    SaveButton()->setVisible(visible);
    SaveButton()->setEnabled(enabled);
    NameLabel()->setVisible(visible);
}

void AdjustPosToolWidget::onOrientationBtnPressed(OrientationButton::MOUSE_AREA area) {
    if (!m_pCallback) {
        qDebug() << "[AdjustPosToolWidget::onOrientationBtnPressed] m_pCallback is 0x0";
        return;
    }
    // Up is +1 on y and right is +1 on x. Another area starts no motion, yet a release reported
    // for it still sends the stop, so the callback must accept a stop with no start before it.
    switch (area) {
    case OrientationButton::AREA_UP: Move(true, 0, 1, 0); break;
    case OrientationButton::AREA_DOWN: Move(true, 0, -1, 0); break;
    case OrientationButton::AREA_LEFT: Move(true, -1, 0, 0); break;
    case OrientationButton::AREA_RIGHT: Move(true, 1, 0, 0); break;
    default: break;
    }
}

void AdjustPosToolWidget::onZoomInBtnPressed() { Move(true, 0, 0, 1); }

void AdjustPosToolWidget::onZoomOutBtnPressed() { Move(true, 0, 0, -1); }

// One handler serves the pad and both zoom buttons: a stop carries zeros on all axes and does not
// say which motion ended.
void AdjustPosToolWidget::onBtnReleased() { Move(false, 0, 0, 0); }

void AdjustPosToolWidget::onSaveBtnClicked() {
    if (m_pCallback) m_pCallback->SaveCurrentPosition();
}

void AdjustPosToolWidget::Move(bool hold, int x, int y, int z) {
    if (m_pCallback) m_pCallback->MoveCamera(hold, x, y, z);
}

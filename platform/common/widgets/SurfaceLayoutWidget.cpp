/*
 * Builds a grid of checkable tiles from one table of modes and turns a click on a tile into a
 * signal with its mode and sub-mode. The table's key is the tile's id in the button group, which
 * ties modes, buttons and clicks together. A click leaves the checks as they were; they change
 * through SetButtonChecked and ClearButtonCheckState. Each tile paints itself: the style sheet's
 * frame, the mode's windows scaled into a small screen, then the name.
 */
#include "SurfaceLayoutWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "KRLocalization.h"
#include "KRTheme.h"
#include "ScreenModeAreas.h"

namespace {
struct ModeEntry {
    int key;
    int mode;
    int subMode;
    const char* name;
    const char* label;  // empty: the automatic mode's text
};
// The order here is the order in the grid, row by row. SetMaxMode compares its limit with mode: a
// limit of 4 hides the entries for 6 and 9, and mode 0 stays shown for any limit from 0 up.
constexpr ModeEntry kModes[] = {
    {0, 0, 0, "mode-auto-btn", ""},  {1, 1, 0, "mode-1-btn", "1"}, {2, 2, 0, "mode-2-btn", "2"},
    {3, 2, 1, "mode-2-pip-btn", "1+1"}, {4, 3, 0, "mode-3-btn", "3"}, {5, 4, 0, "mode-4-btn", "4"},
    {6, 6, 0, "mode-6-btn", "6"},    {7, 9, 0, "mode-9-btn", "9"},
};
constexpr int kColumns = 4;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 66;
constexpr int kTileGap = 10;  // as the window layouts' grid
constexpr int kAutoTextId = 90120;
// The drawing of a tile: a 16:9 screen at the top, the mode's name under it.
constexpr qreal kScreenWidth = 52;
constexpr qreal kScreenHeight = 29.25;
constexpr qreal kScreenTop = 9;
constexpr qreal kNameGap = 3;
constexpr qreal kAreaGap = 1;  // half the room between two windows
constexpr qreal kAreaRadius = 2;

// A mode's tile: the button's own frame (from the style sheet), the mode's windows and its name.
class ScreenModeTile : public QPushButton {
public:
    ScreenModeTile(int mode, int subMode, QWidget* parent)
        : QPushButton(parent), m_areas(screen_mode::Areas(mode, subMode)) {}

    // Centred across the tile: at the fixed width of 72 the left edge is (72 - 52) / 2 = 10.
    QRectF Screen() const { return QRectF((width() - kScreenWidth) / 2, kScreenTop, kScreenWidth, kScreenHeight); }

    // The areas are fractions of the screen. One with left 0.5 and width 0.5 starts at 10 + 26 =
    // 36 and is 26 wide; less the gap of 1 on each side it is drawn from 37 to 61.
    QList<QRectF> Drawing() const {
        const QRectF screen = Screen();
        QList<QRectF> drawn;
        for (const QRectF& a : m_areas) {
            const QRectF r(screen.left() + a.left() * screen.width(), screen.top() + a.top() * screen.height(),
                           a.width() * screen.width(), a.height() * screen.height());
            drawn.append(r.adjusted(kAreaGap, kAreaGap, -kAreaGap, -kAreaGap));
        }
        return drawn;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        if (m_areas.isEmpty()) {
            // The automatic mode has no fixed windows: the screen's outline alone.
            painter.setPen(QPen(KRTheme::Color("text-secondary"), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(Screen().adjusted(0.5, 0.5, -0.5, -0.5), kAreaRadius, kAreaRadius);
        } else {
            painter.setPen(QPen(KRTheme::Color(chosen ? "accent" : "text-secondary"), 1));
            painter.setBrush(KRTheme::Color(chosen ? "accent-muted" : "surface"));
            for (const QRectF& r : Drawing()) {
                // A pen is centred on its path, so half a pixel inwards keeps the 1-wide outline
                // within the area.
                painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kAreaRadius, kAreaRadius);
            }
        }
        // The name in the style sheet's colour of the tile's state, in the room under the screen.
        option.text = text();
        // At the fixed height of 66 the screen ends at 9 + 29.25 = 38.25, so the name has the room
        // from 41.25 to 66, widened to whole pixels.
        option.rect = QRectF(0, Screen().bottom() + kNameGap, width(), height() - Screen().bottom() - kNameGap)
                          .toAlignedRect();
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    }

private:
    const QList<QRectF> m_areas;
};
}  // namespace

SurfaceLayoutWidget::SurfaceLayoutWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("SurfaceLayoutWidget"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kTileGap);
    // The tiles keep one gap across and down and stand together in the middle of a wider popup.
    grid->setAlignment(Qt::AlignCenter);
    m_group = new QButtonGroup(this);
    // An exclusive group would refuse to uncheck its checked tile, which both the click handler
    // and ClearButtonCheckState have to do.
    m_group->setExclusive(false);
    int index = 0;
    for (const ModeEntry& entry : kModes) {
        auto* button = new ScreenModeTile(entry.mode, entry.subMode, this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(*entry.label ? QString::fromLatin1(entry.label) : kr::Text(kAutoTextId));
        button->setCheckable(true);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        m_group->addButton(button, entry.key);
        // Index 5, the sixth entry, goes to row 5 / 4 = 1 and column 5 % 4 = 1.
        grid->addWidget(button, index / kColumns, index % kColumns);
        ++index;
    }
    // The signal comes after the button has toggled itself, so toggling it again puts the check
    // back. setChecked does not emit buttonClicked, so this does not call itself.
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int key) {
        // The box's answer sets the check; a click only asks.
        if (QAbstractButton* b = m_group->button(key)) b->setChecked(!b->isChecked());
        for (const ModeEntry& entry : kModes) {
            if (entry.key == key) emit modeClicked(entry.mode, entry.subMode);
        }
    });
    // Reaches for the button of each entry, so it has to follow the loop that adds them.
    SetMaxMode(kDefaultMaxMode);
}

SurfaceLayoutWidget::~SurfaceLayoutWidget() = default;

void SurfaceLayoutWidget::SetMaxMode(int maxMode) {
    m_maxMode = maxMode;
    for (const ModeEntry& entry : kModes) {
        m_group->button(entry.key)->setVisible(entry.mode <= maxMode);
    }
}

void SurfaceLayoutWidget::SetButtonChecked(int mode, int subMode) {
    // An unknown pair gives -1, which is no tile's id, so every tile ends up unchecked.
    const int key = GetKeyCode(mode, subMode);
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(m_group->id(b) == key);
}

void SurfaceLayoutWidget::ClearButtonCheckState() {
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(false);
}

int SurfaceLayoutWidget::GetKeyCode(int mode, int subMode) {
    for (const ModeEntry& entry : kModes) {
        if (entry.mode == mode && entry.subMode == subMode) return entry.key;
    }
    return -1;
}

QPushButton* SurfaceLayoutWidget::Button(int key) const { return qobject_cast<QPushButton*>(m_group->button(key)); }

QPushButton* SurfaceLayoutWidget::CheckedButton() const {
    for (QAbstractButton* b : m_group->buttons()) {
        if (b->isChecked()) return qobject_cast<QPushButton*>(b);
    }
    return nullptr;
}

QList<QRectF> SurfaceLayoutWidget::TileDrawing(int key) const {
    // An unknown key gives a null button and so a null tile; the list is then empty, as it is for
    // a tile without areas.
    const auto* tile = dynamic_cast<const ScreenModeTile*>(m_group->button(key));
    return tile ? tile->Drawing() : QList<QRectF>();
}

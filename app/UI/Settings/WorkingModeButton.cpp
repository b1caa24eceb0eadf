/*
 * Lays out a working mode as a card inside a push button: title, line, description, line and a row
 * of small buttons. Mode and access point decide the texts, and the mode also decides whether the
 * DHCP button exists. The small buttons pass on their clicks with the card's mode. Since the
 * description wraps, the card's height depends on its width, which sizeHint and resizeEvent handle
 * together.
 */
#include "WorkingModeButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRTheme.h"

using kr::Text;

namespace {
constexpr int kRouteMode = 0;
constexpr int kSwitchMode = 1;
// The buttons' texts stand after room for their icon.
const QString kIconRoom = QStringLiteral("      ");

QFrame* Line(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line-style2"));
    line->setFixedHeight(1);
    return line;
}
}  // namespace

QString WorkingModeButton::ModeName(int mode, bool hasAccessPoint) {
    // Only route mode has a name that depends on the access point; a mode that is neither 0 nor 1
    // is named by text 201.
    if (mode == kRouteMode) return Text(hasAccessPoint ? 111 : 112);
    return Text(mode == kSwitchMode ? 200 : 201);
}

QSize WorkingModeButton::sizeHint() const {
    // Without a layout there is nothing to measure, so the push button's own hint serves.
    if (!layout()) return QPushButton::sizeHint();
    QSize hint = layout()->totalSizeHint();
    // The description wraps at the card's own width, not at the width the label would guess for itself.
    if (layout()->hasHeightForWidth()) hint.setHeight(layout()->totalHeightForWidth(width() > 0 ? width() : hint.width()));
    return hint;
}

void WorkingModeButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // A new width can wrap the description into more or fewer lines, so the parent layout must ask
    // for the hint again. A change of height alone needs no new hint, and skipping it avoids
    // needless layout passes.
    if (event->oldSize().width() != width()) updateGeometry();
}

WorkingModeButton::WorkingModeButton(int mode, bool hasAccessPoint, QWidget* parent)
    : QPushButton(parent), m_mode(mode), m_hasAccessPoint(hasAccessPoint) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    // The leading stretch pushes the small buttons to the right edge.
    buttons->addStretch(1);
    if (mode == kRouteMode) {
        m_dhcp = new QPushButton(kIconRoom + Text(222), this);
        m_dhcp->setObjectName(QStringLiteral("dhcp-btn"));
        KRTheme::SizeButton(m_dhcp, KRTheme::ButtonSize::Compact);
        // The child button takes the left click itself, so pressing it does not check the card.
        connect(m_dhcp, &QPushButton::clicked, this, [this] { emit clickedDHCP(m_mode); });
        buttons->addWidget(m_dhcp);
    }
    m_ethernet = new QPushButton(kIconRoom + Text(224), this);
    m_ethernet->setObjectName(QStringLiteral("ethernet-btn"));
    KRTheme::SizeButton(m_ethernet, KRTheme::ButtonSize::Compact);
    connect(m_ethernet, &QPushButton::clicked, this, [this] { emit clickedEthernet(m_mode); });
    buttons->addWidget(m_ethernet);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 9, 14, 9);
    layout->setSpacing(8);
    m_title = new QLabel(ModeName(mode, hasAccessPoint), this);
    m_title->setObjectName(QStringLiteral("title"));
    layout->addWidget(m_title);
    layout->addWidget(Line(this));
    // These starting values serve the mode that is neither route nor switch. With an access point,
    // mode 2 shows texts 205, 221 and 219, while route mode shows 202, 221 and 217; text 221 is
    // common to all modes.
    int sentence = 205;
    int last = hasAccessPoint ? 219 : 220;
    if (mode == kRouteMode) {
        sentence = hasAccessPoint ? 202 : 203;
        last = 217;
    } else if (mode == kSwitchMode) {
        sentence = 204;
        last = 218;
    }
    m_description = new QLabel(Text(sentence) + QLatin1Char('\n') + Text(221) + QLatin1Char('\n') + Text(last), this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The stretch factor gives spare height to the description, which keeps the button row at the
    // bottom of the card.
    layout->addWidget(m_description, 1);
    layout->addWidget(Line(this));
    layout->addLayout(buttons);
}

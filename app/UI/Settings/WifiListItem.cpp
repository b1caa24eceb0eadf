/*
 * Builds one row from labels and buttons in a horizontal layout and fills it from a Wifi record.
 * The constructor leaves it as a row without a network, showing a fixed text and the arrow;
 * SetWifi makes it a network row and can be called again to refresh it. The row does not act on
 * input itself: a mouse release emits toggled and the information button emits showInfo, and the
 * receiver asks HasWifi which kind of row it was.
 */
#include "WifiListItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "KRLocalization.h"

namespace {
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 4;

QLabel* Label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setContentsMargins(0, 0, 0, 0);
    // With plain text a network name that looks like HTML is shown letter for letter instead of
    // being rendered.
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

WifiListItem::WifiListItem(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 0, 0, 0);
    layout->setSpacing(0);
    m_name = Label("wifi-name", this);
    m_name->setText(kr::Text(184));
    m_status = Label("wifi-status", this);
    m_status->hide();
    m_lock = Label("wifi-lock", this);
    m_lock->setPixmap(QPixmap(QStringLiteral(":/icon_wifi_lock.png")));
    m_lock->hide();
    m_signal = Label("wifi-signal", this);
    m_signal->hide();
    m_info = new QPushButton(this);
    m_info->setObjectName(QStringLiteral("wifi-info"));
    m_info->setContentsMargins(0, 0, 0, 0);
    m_info->setIcon(QIcon(QStringLiteral(":/icon_wifi_info.png")));
    m_info->setToolTip(kr::Text(91108));
    // Hidden on every row but the connected one, yet keeping its room: the locks and signal bars of
    // all rows stand in one column.
    QSizePolicy keepRoom = m_info->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_info->setSizePolicy(keepRoom);
    m_info->hide();
    // A left click on this button is consumed by the button, so the row's toggled is not emitted
    // along with showInfo.
    connect(m_info, &QPushButton::clicked, this, &WifiListItem::showInfo);
    m_arrow = Label("arrow", this);
    m_arrow->setPixmap(QPixmap(QStringLiteral(":/icon_wifi_arrow.png")));
    layout->addWidget(m_name, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_lock), static_cast<QWidget*>(m_signal),
                       static_cast<QWidget*>(m_info), static_cast<QWidget*>(m_arrow)})
        layout->addWidget(w, 0, Qt::AlignVCenter);
}

void WifiListItem::SetShowLine(bool show) {
    if (m_showLine == show) return;
    m_showLine = show;
    emit OnShowLineChanged();
}

void WifiListItem::SetWifi(const Wifi& wifi) {
    m_wifi = wifi;
    m_hasWifi = true;
    const QString ssid = wifi.GetSSID();
    // The style sheet may set the label's font; without polishing first, the name could be
    // measured in another font than the one it is drawn in.
    m_name->ensurePolished();
    const QFontMetrics metrics(m_name->font());
    // A name 200 pixels wide is shown in full; one of 201 is cut to fit 196 and keeps its full
    // text in the tool tip.
    const bool wide = metrics.horizontalAdvance(ssid) > kMaxNameWidth;
    m_name->setText(wide ? metrics.elidedText(ssid, Qt::ElideRight, kElidedWidth) : ssid);
    m_name->setToolTip(wide ? ssid : QString());
    m_status->setText(wifi.statusName());
    m_status->show();
    const int level = wifi.GetSignalLevel();
    // Icons exist in the code's terms for levels 1 to 4 only; at 0 or 5 the label is cleared and
    // hidden.
    const bool drawn = level >= kLowestLevel && level <= kHighestLevel;
    if (drawn) m_signal->setPixmap(QPixmap(QStringLiteral(":/icon_wifi_signal_level%1.png").arg(level)));
    else m_signal->clear();
    m_signal->setVisible(drawn);
    m_info->setVisible(wifi.GetStatus() == 1);
    m_lock->setVisible(wifi.GetSecurity() != 0);
}

void WifiListItem::mousePressEvent(QMouseEvent* event) {
    setProperty("pressed", true);
    // A style sheet rule on a dynamic property is not evaluated again by itself when the property
    // changes, hence the new polish here and on release.
    style()->polish(this);
    KRWidget::mousePressEvent(event);
}

void WifiListItem::mouseReleaseEvent(QMouseEvent* event) {
    // The row is still used after this emit, so a directly connected slot must not delete it.
    emit toggled();
    setProperty("pressed", false);
    style()->polish(this);
    KRWidget::mouseReleaseEvent(event);
}

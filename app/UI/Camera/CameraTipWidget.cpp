/*
 * Builds a centred icon and text line and switches the text by tip type. The labels are created on
 * first request, which the constructor makes while laying them out. SetTipType keeps the stored
 * type and the shown text in step.
 */
#include "CameraTipWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "KRLocalization.h"

namespace {
constexpr int kTextLoading = 669;
constexpr int kTextOffline = 670;
constexpr int kTextUnreachable = 672;
constexpr int kIconSize = 16;
constexpr int kTipPixelSize = 20;
constexpr int kSpacing = 10;
}  // namespace

CameraTipWidget::CameraTipWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("CameraTipWidget"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    // Stretches on both sides here, and above and below in the outer layout, keep the pair in the
    // middle at any size.
    row->addStretch();
    row->addWidget(IconLabel());
    row->addWidget(TipLabel());
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

CameraTipWidget::~CameraTipWidget() = default;

QLabel* CameraTipWidget::IconLabel() {
    if (!m_icon) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("Icon"));
        m_icon->setFixedSize(kIconSize, kIconSize);
    }
    return m_icon;
}

QLabel* CameraTipWidget::TipLabel() {
    if (!m_tip) {
        // Starts with the loading text to match m_type, which starts as TIP_LOADING.
        m_tip = new QLabel(kr::Text(kTextLoading), this);
        m_tip->setObjectName(QStringLiteral("Tip"));
        m_tip->setAlignment(Qt::AlignCenter);
        QFont font = m_tip->font();
        font.setPixelSize(kTipPixelSize);
        m_tip->setFont(font);
    }
    return m_tip;
}

// Type 1, for example, selects text 670 and is stored. A value such as 3 returns before anything
// is assigned, so the previous type and text both stay.
void CameraTipWidget::SetTipType(int type) {
    int text = 0;
    switch (type) {
    case TIP_LOADING: text = kTextLoading; break;
    case TIP_OFFLINE: text = kTextOffline; break;
    case TIP_UNREACHABLE: text = kTextUnreachable; break;
    default: return;
    }
    m_type = type;
    TipLabel()->setText(kr::Text(text));
}

QString CameraTipWidget::Text() const { return m_tip ? m_tip->text() : QString(); }

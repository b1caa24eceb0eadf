#include "SenderWidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QFontMetrics>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

#include "CastWidgetCallback.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "TextBound.h"

namespace {
using kr::Text;
constexpr int kIconWidth = 204;
constexpr int kIconHeight = 181;
constexpr int kButtonIconSize = 24;
constexpr int kCastingOnBox = 90783;  // ours: the casting line naming the box
constexpr int kTitleSideRoom = 40;    // ours: room kept free on each side of a long title
}  // namespace

SenderWidget::SenderWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("SenderWidget"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("login_sender_widget.qss")));
    setFixedSize(kWidth, kHeight);

    m_title = new QLabel(Text(635));
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setTextFormat(Qt::PlainText);  // the box's name is the box's own text
    m_icon = new QLabel();
    m_icon->setObjectName(QStringLiteral("SenderIcon"));
    m_icon->setFixedSize(kIconWidth, kIconHeight);
    m_movie = new QMovie(QStringLiteral(":/login_cast_icon.gif"), QByteArray(), this);
    m_icon->setMovie(m_movie);
    m_movie->jumpToFrame(0);
    m_button = new QPushButton(Text(637));
    m_button->setObjectName(QStringLiteral("SenderBtn"));
    KRTheme::SizeButton(m_button, KRTheme::ButtonSize::Large);
    m_button->setCheckable(true);
    m_button->setChecked(false);
    // A button icon, not a background picture: the style draws icon and text centred as one.
    QIcon icon(QStringLiteral(":/sender_btn.png"));
    icon.addFile(QStringLiteral(":/sender_btn_stop.png"), QSize(), QIcon::Normal, QIcon::On);
    m_button->setIcon(icon);
    m_button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 47, 0, 74);
    row->setSpacing(24);
    row->addStretch();
    row->addWidget(m_button);
    row->addStretch();
    column->addLayout(row);

    connect(m_button, &QPushButton::clicked, this, &SenderWidget::OnOrvantaClicked);
}

void SenderWidget::OnLoginCtrlBtnClicked() {
    if (m_callback) m_callback->OnCastToCtrl();
}

void SenderWidget::OnOrvantaClicked(bool checked) {
    if (m_callback) {
        if (checked) {
            m_callback->OnCastStart();
        } else {
            m_callback->OnCastStop();
        }
    }
    // The button shows the box's state: it changes when the box says so (UpdateState).
    m_button->setChecked(!checked);
}

void SenderWidget::SetBoxName(const QString& name) {
    const bool shown = m_title->text() == CastingTitle() || m_title->toolTip() == CastingTitle();
    m_boxName = text_bound::Name(name);
    if (shown) SetTitle(CastingTitle());
}

void SenderWidget::SetTitle(const QString& text) {
    // A long box name is cut at the end of the line; the whole line stays in the tool tip.
    m_title->ensurePolished();
    const QString shown =
        QFontMetrics(m_title->font()).elidedText(text, Qt::ElideRight, kWidth - 2 * kTitleSideRoom);
    m_title->setText(shown);
    m_title->setToolTip(shown == text ? QString() : text);
}

QString SenderWidget::CastingTitle() const {
    if (m_boxName.isEmpty()) return Text(635);
    // A text without a place for the name (the ids of a test run) takes it at its end.
    const QString text = Text(kCastingOnBox);
    return text.contains(QLatin1String("%1")) ? text.arg(m_boxName) : text + QLatin1Char(' ') + m_boxName;
}

void SenderWidget::UpdateState(bool casting, bool reachable) {
    m_button->setChecked(casting);
    if (casting) {
        m_movie->start();
        m_button->setText(Text(638));
    } else {
        m_movie->stop();
        m_button->setText(Text(637));
    }
    m_button->setEnabled(reachable);
    if (reachable) {
        SetTitle(casting ? CastingTitle() : QString());
    } else {
        SetTitle(Text(491));
    }
}

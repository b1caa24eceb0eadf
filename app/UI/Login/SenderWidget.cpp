#include "SenderWidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

#include "CastWidgetCallback.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
using kr::Text;
constexpr int kIconWidth = 204;
constexpr int kIconHeight = 181;
constexpr int kButtonIconSize = 24;
}  // namespace

SenderWidget::SenderWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("SenderWidget"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("login_sender_widget.qss")));
    setFixedSize(kWidth, kHeight);

    m_title = new QLabel(Text(635));
    m_title->setObjectName(QStringLiteral("Title"));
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
        m_title->setText(casting ? Text(635) : QString());
    } else {
        m_title->setText(Text(491));
    }
}

/*
 * Lays out the welcome theme dialog, with an icon, a text, a row of two buttons and a group button
 * below, and turns clicks into signals. It keeps no theme state and sends no request:
 * WelcomeThemeWidgetController handles the signals and sets the buttons through the getters.
 */
#include "WelcomeThemeWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
using kr::Text;
}

WelcomeThemeWidget::WelcomeThemeWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setObjectName(QStringLiteral("WelcomeThemeWidget"));
    setTitle(Text(1176));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("welcome_theme_widget.qss")));

    m_main = new QWidget();
    m_main->setObjectName(QStringLiteral("main-widget"));
    m_main->setAttribute(Qt::WA_StyledBackground, true);
    m_main->setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(m_main);
    // Of the 451 pixels of height the margins leave 335; the fixed gaps of 17, 44 and 20 take 81
    // more, so 254 remain for the icon, the text and the buttons.
    column->setContentsMargins(0, 58, 0, 58);
    column->setSpacing(0);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("welcome-icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(17);
    auto* text = new QLabel(Text(1177));
    text->setObjectName(QStringLiteral("welcome-text"));
    column->addWidget(text);
    column->addSpacing(44);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    // This stretch and the one after the buttons share the spare width equally, which keeps the
    // pair centred.
    row->addStretch();
    m_musicButton = new QPushButton(Text(1178));
    m_musicButton->setObjectName(QStringLiteral("music-btn"));
    m_musicButton->setCheckable(true);
    // A toggle beside the dialog's one action, leaving the theme.
    m_musicButton->setProperty("role", QStringLiteral("secondary"));
    row->addWidget(m_musicButton);
    m_exitButton = new QPushButton(Text(1180));
    m_exitButton->setObjectName(QStringLiteral("exit-btn"));
    row->addWidget(m_exitButton);
    for (QPushButton* button : {m_musicButton, m_exitButton})
        KRTheme::SizeButton(button, KRTheme::ButtonSize::Large);
    row->addStretch();
    // The row had no parent widget until now; adding it to the column makes its buttons children
    // of m_main.
    column->addLayout(row);
    column->addSpacing(20);
    m_groupButton = new QPushButton(Text(1347));
    m_groupButton->setObjectName(QStringLiteral("group-show-btn"));
    m_groupButton->setCheckable(true);
    column->addWidget(m_groupButton, 0, Qt::AlignHCenter);
    setWidget(m_main);

    // Connected to clicked, not toggled: setChecked() from the controller emits no clicked, so
    // showing a new status does not send a request back. The signal carries the state after the
    // click, true when the button has just become checked.
    connect(m_musicButton, &QPushButton::clicked, this, &WelcomeThemeWidget::playMusic);
    connect(m_exitButton, &QPushButton::clicked, this, &WelcomeThemeWidget::exitTheme);
    connect(m_groupButton, &QPushButton::clicked, this, &WelcomeThemeWidget::showToGroup);
}

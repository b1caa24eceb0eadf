/*
 * Puts a bar with back and forward buttons above the page and keeps the buttons in step with the
 * page's history. A click moves through Go(), and historyChanged leads back to
 * HandleWebActionChanged(), which asks CanGo() for both directions.
 */
#include "WebMenuWidget.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRQssReader.h"

WebMenuWidget::WebMenuWidget(QWidget* parent, Qt::WindowFlags flags) : WebBaseWidget(parent, flags) {}

void WebMenuWidget::BuildMenu() {
    // A second call would add another bar and connect everything twice.
    if (m_bar) return;
    QWidget* view = GetWebView();
    m_bar = new QFrame(this);
    auto* barLayout = new QVBoxLayout(m_bar);
    barLayout->setContentsMargins(0, 8, 0, 0);
    barLayout->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    m_back = new QPushButton(m_bar);
    m_back->setObjectName(QStringLiteral("back-btn"));
    m_forward = new QPushButton(m_bar);
    m_forward->setObjectName(QStringLiteral("forward-btn"));
    row->addWidget(m_back);
    row->addWidget(m_forward);
    row->addStretch();
    barLayout->addLayout(row);
    auto* line = new QFrame(m_bar);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    barLayout->addWidget(line);
    // Index 0 puts the bar above the page view even when that is already in the layout.
    MainLayout()->insertWidget(0, m_bar);
    // Appended to the present style sheet, since setStyleSheet() replaces the whole text.
    setStyleSheet(styleSheet() + KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
                                     QStringLiteral("web_menu_widget.qss")));

    connect(m_back, &QPushButton::clicked, this, [this, view]() {
        Go(-1);
        // The click may have moved the focus to the button; this gives it back to the page.
        view->setFocus(Qt::OtherFocusReason);
    });
    connect(m_forward, &QPushButton::clicked, this, [this, view]() {
        Go(1);
        view->setFocus(Qt::OtherFocusReason);
    });
    connect(this, &WebBaseWidget::historyChanged, this, &WebMenuWidget::HandleWebActionChanged);
    HandleWebActionChanged();
}

// Needs BuildMenu() to have run, as that makes both buttons.
void WebMenuWidget::HandleWebActionChanged() {
    m_back->setEnabled(CanGo(-1));
    m_forward->setEnabled(CanGo(1));
}

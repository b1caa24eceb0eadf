/*
 * Builds the confirmation box for ending or leaving a lesson: a wrapped message above a centred
 * row with cancel and finish. The constructor makes the whole content and reads the lesson type
 * once for the finish button's label; the message stays empty until SetMessageText() is called.
 * Pressing finish only emits logout() and does not itself close the box, while cancel rejects the
 * dialog.
 */
#include "OLCRFinishClassWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
constexpr int kLedElsewhere = 2;
constexpr int kGap = 20;
constexpr int kButtonSpacing = 10;
}  // namespace

OLCRFinishClassWidget::OLCRFinishClassWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setObjectName(QStringLiteral("OLCRFinishClassWidget"));
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("finish-class-content"));
    m_content->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, kGap, 0, 0);
    column->setSpacing(0);
    m_message = new QLabel(m_content);
    m_message->setObjectName(QStringLiteral("msg-label"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, kGap, 0, kGap);
    row->setSpacing(kButtonSpacing);
    // Type 2 labels the button with text 952 and every other type with 951; the label does not
    // follow a type that changes while the box exists.
    const int kind = AppManager::DefaultManager()->GetDataCenter()->GetHDKTLessonHeaderData().GetType();
    m_finish = new QPushButton(kr::Text(kind == kLedElsewhere ? 952 : 951), m_content);
    m_finish->setObjectName(QStringLiteral("standard"));
    m_finish->setProperty("role", QStringLiteral("destructive"));
    m_cancel = new QPushButton(kr::Text(3), m_content);
    m_cancel->setObjectName(QStringLiteral("standard"));
    m_cancel->setProperty("role", QStringLiteral("secondary"));
    for (QPushButton* button : {m_finish, m_cancel}) KRTheme::SizeButton(button);
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addWidget(m_finish);
    row->addStretch(1);
    column->addLayout(row);
    connect(m_finish, &QPushButton::clicked, this, &OLCRFinishClassWidget::logout);
    connect(m_cancel, &QPushButton::clicked, this, &KRMessageBox::reject);
    setWidget(m_content);
    setTitle(kr::Text(951));
    // The roles and object names are set before this, because Qt does not re-evaluate style sheet
    // selectors when a dynamic property changes later.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("online_classroom_finish_class_widget.qss")));
}

void OLCRFinishClassWidget::SetMessageText(const QString& text) { m_message->setText(text); }

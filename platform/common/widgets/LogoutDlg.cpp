/*
 * Builds a message box with a stand-by and a logout button and turns a click on either into the
 * result of exec(). The constructor sets the title, the default question and both buttons; a
 * caller can then switch the question with SetLessonRunning before it runs the box.
 */
#include "LogoutDlg.h"

#include <QPushButton>

#include "KRLocalization.h"

namespace {
// Common's own texts.
const int kTextTitle = 90001;
const int kTextMessage = 90002;
const int kTextLogout = 90003;
const int kTextStandBy = 90004;
const int kTextMessageInLesson = 90006;
}

LogoutDlg::LogoutDlg(QWidget* parent)
    : KRMessageBox(TYPE_MESSAGE, QMessageBox::NoButton, parent)
{
    setObjectName(QStringLiteral("logout-dialog"));
    KRLocalization* texts = KRLocalization::ShareInstance();
    setTitle(texts->krString(kTextTitle));
    setMessage(texts->krString(kTextMessage));
    // Answers other than accept and reject: each ends the box with its own code.
    m_standBy = addButton(texts->krString(kTextStandBy), QMessageBox::NRoles);
    m_standBy->setObjectName(QStringLiteral("reject-btn"));
    m_logout = addButton(texts->krString(kTextLogout), QMessageBox::NRoles);
    m_logout->setObjectName(QStringLiteral("accept-btn"));
    m_logout->setProperty("role", QStringLiteral("primary"));
    m_logout->setDefault(true);
    connect(m_logout, &QPushButton::clicked, this, [this]() { done(Logout); });
    connect(m_standBy, &QPushButton::clicked, this, [this]() { done(StandBy); });
}

LogoutDlg::~LogoutDlg() = default;

// Picks one of two whole texts, so it can be called again with either value: false brings back the
// question the constructor set.
void LogoutDlg::SetLessonRunning(bool running) {
    setMessage(KRLocalization::ShareInstance()->krString(running ? kTextMessageInLesson : kTextMessage));
}

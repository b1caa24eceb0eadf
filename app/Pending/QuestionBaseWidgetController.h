/*
 * Keeps the last member and question it was given and hands the name of each action to Record, so
 * the calls can be followed although no question is drawn. Subclasses supply the title.
 */
#pragma once

#include "CommonApi.h"
#include "PendingWindowController.h"

// The question windows, standing here until the question items build them.
class QuestionBaseWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    QuestionBaseWidgetController(const QString& title, QWidget* parent, QObject* owner)
        : PendingWindowController(title, parent, owner) {}
    void SetMember(const OLCRAttendClass& member) {
        m_member = member;
        Record(QStringLiteral("SetMember"));
    }
    void SetQuestionData(const HDKTLessonQuestionData& question) {
        m_question = question;
        Record(QStringLiteral("SetQuestionData"));
    }
    void LoadQuestion() { Record(QStringLiteral("LoadQuestion")); }
    void ShowWindow() {
        // Recorded before Show, so the entry is already there when the window appears.
        Record(QStringLiteral("ShowWindow"));
        Show();
    }
    // The uuid is only recorded, as in "SetMemberSelected abc"; Member() still returns what
    // SetMember stored.
    void SetMemberSelected(QString eduUuid) { Record(QStringLiteral("SetMemberSelected ") + eduUuid); }
    OLCRAttendClass Member() const { return m_member; }
    HDKTLessonQuestionData Question() const { return m_question; }

private:
    OLCRAttendClass m_member;
    HDKTLessonQuestionData m_question;
};

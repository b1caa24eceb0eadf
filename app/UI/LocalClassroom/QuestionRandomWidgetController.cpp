/*
 * Runs the window in which one student's answer is marked, from building it to settling the mark.
 * The window's result signal leads to SendConfirm, which fills and loads m_confirm and then covers
 * the window with a loading display; replies and pushed notices come back through
 * OnCallApiDidSuccess. m_confirmedMark changes only there, so RestoreAfterRefusal can return the
 * window to the last mark that held. Calls that need the window go through Widget() first, which
 * builds it on demand.
 */
#include "QuestionRandomWidgetController.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "KRQssReader.h"
#include "RandomSelectedWidget.h"

namespace {
// The marks that a pushed notice may set; with another value the window and m_confirmedMark stay
// as they are.
constexpr int kMarkRight = 1;
constexpr int kMarkWrong = 2;
}  // namespace

QuestionRandomWidgetController::QuestionRandomWidgetController(QWidget* parentWidget, QObject* parent)
    : QuestionBaseWidgetController(parentWidget, parent) {}

QuestionRandomWidgetController::~QuestionRandomWidgetController() {
    // m_frame points at the same window as m_window, so it is cleared before the delete and the
    // base destructor, which runs after this body, finds no stale pointer.
    m_frame = nullptr;
    // When the parent has already deleted the window the QPointer is null, and delete does
    // nothing.
    delete m_window;
    delete m_confirm;
    delete m_confirmNotify;
}

// Builds the window once and returns the same one afterwards. If the window was deleted from
// outside, the QPointer is null again and the next call builds a new one. WidgetConnect comes last
// because it connects to m_window.
QWidget* QuestionRandomWidgetController::Widget() {
    if (!m_window) {
        // A window of its own: the classroom's windows come and go beneath it.
        m_window = new QuestionRandomWidget(nullptr, kWindowFlags);
        m_window->setLayout(m_window->MainLayout());
        m_window->setObjectName(QStringLiteral("QuestionRandomWidget"));
        m_window->setStyleSheet(
            KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("question_random_widget.qss")));
        m_window->ShowWaiting(1064);
        m_window->SetStatus(true, 0);
        m_window->setMinimumSize(862, 636);
        m_frame = m_window;
        SetWidget(m_window);
        WidgetConnect();
    }
    return m_window;
}

void QuestionRandomWidgetController::LoadQuestion() {
    QuestionBaseWidgetController::LoadQuestion();
    Manager(m_confirmNotify)->LoadData();
}

// Widget() has to run before m_window is used, since this may be the first call to need the
// window. The window is given m_question, the member that SendConfirm later reads its ids from,
// not the argument.
void QuestionRandomWidgetController::SetQuestionData(const HDKTLessonQuestionData& question) {
    QuestionBaseWidgetController::SetQuestionData(question);
    Widget();
    m_window->SetQuestionData(m_question);
}

bool QuestionRandomWidgetController::HasAllMemberSegment() { return false; }

void QuestionRandomWidgetController::WidgetConnect() {
    QuestionBaseWidgetController::WidgetConnect();
    connect(m_window, &QuestionRandomWidget::result, this, &QuestionRandomWidgetController::SendConfirm);
}

void QuestionRandomWidgetController::OnStudentAnswer(const HDKTStudentAnswerData& answer) {
    Widget();
    m_window->ShowStudent(answer);
}

// Called through the window's result signal. The request is complete before LoadData starts it,
// and m_confirmedMark is left alone until the reply, so that a refusal still has the old mark to
// go back to.
void QuestionRandomWidgetController::SendConfirm(const HDKTStudentAnswerData& student, int isright) {
    HDKTQuestionConfirmData data;
    data.SetInteractiveLessonId(m_question.GetInteractiveLessonId());
    data.SetInteractiveQuestionId(m_question.GetLessonQuestionId());
    data.SetStudentAccountType(student.GetStudentAccountType());
    data.SetStudentAccountId(student.GetStudentAccountId());
    data.SetIsRight(isright);
    HDKTQuestionConfirmManager* confirm = Manager(m_confirm);
    confirm->SetData(data);
    confirm->OnDataChanged();
    confirm->LoadData();
    m_window->ShowLoading();
}

void QuestionRandomWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_confirmNotify) {
        // The cast relies on the manager comparison above: the response type belongs to that
        // manager.
        auto* push = static_cast<HDKTQuestionConfirmNotifyResponse*>(response);
        if (push->GetPushed() && m_window) {
            const int mark = push->GetData().GetIsRight();
            if (mark == kMarkRight || mark == kMarkWrong) {
                m_confirmedMark = mark;
                m_window->Selected()->SetMark(mark);
            }
        }
    } else if (manager == m_confirm) {
        // The loading display ends whatever the result says; only result 0 turns the mark that was
        // sent into the confirmed one.
        if (m_window) m_window->DismissLoading();
        if (response->GetResult() == 0) m_confirmedMark = m_confirm->GetData().GetIsRight();
    }
    QuestionBaseWidgetController::OnCallApiDidSuccess(manager, response);
}

// As the frame's own requests: a mark that got no answer must not leave the window blocked.
bool QuestionRandomWidgetController::ShowsFailureOf(ApiManager* manager) const {
    return manager == m_confirm || QuestionBaseWidgetController::ShowsFailureOf(manager);
}

void QuestionRandomWidgetController::RestoreAfterRefusal(ApiManager* manager) {
    // With mark 1 confirmed and a change to 2 refused, m_confirmedMark is still 1 and is shown
    // again. Before a first confirmation it is 0.
    if (manager == m_confirm && m_window) m_window->Selected()->SetMark(m_confirmedMark);
    QuestionBaseWidgetController::RestoreAfterRefusal(manager);
}

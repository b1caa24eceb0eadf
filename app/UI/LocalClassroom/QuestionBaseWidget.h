#pragma once

#include <QPointer>

#include "CommonApi.h"
#include "KRMessageBox.h"
#include "ModalBaseWidget.h"

class ClassSegmentWidget;
class CustomSegmentWidget;
class DownloadProgressBar;

class KRWidget;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The three flags of the running lesson that decide what a question window offers.
struct QuestionLessonFlags {
    bool online = false;      // an online lesson with member classrooms
    bool leading = false;     // this classroom leads it
    bool mayOperate = false;  // not online, or leading
    static QuestionLessonFlags Read();
};

// The frame of every running question: a body that each kind fills, the bottom bar with the commit
// count and the operations, and, in an online lesson, the member and class segment bars.
class QuestionBaseWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    // Ours: the class segment shows at most this many classes of a classroom.
    static constexpr int kMaxClassButtons = 100;
    QuestionBaseWidget(QWidget* parent, Qt::WindowFlags flags);
    ~QuestionBaseWidget() override;

    virtual void SetStatus(bool running, int status);
    virtual void SetQuestionData(const HDKTLessonQuestionData& question);
    virtual void SetSegments(const QStringList& titles);
    virtual void ShowMemberClasses(OLCRAttendClass member);
    virtual KRWidget* BodyWidget();
    virtual QPushButton* CancelButton();

    QVBoxLayout* MainLayout();
    KRWidget* BottomContainer();
    QHBoxLayout* BottomLayout();
    QLabel* CommitCountLabel();
    DownloadProgressBar* ProgressBar();
    QLabel* PercentLabel();
    QPushButton* ScreenSwitchButton();
    QPushButton* ScreenButton();
    QPushButton* StopButton();
    QPushButton* RedoButton();
    QPushButton* FinishButton();
    QPushButton* ShowDetailButton();
    CustomSegmentWidget* MemberSegment();
    ClassSegmentWidget* ClassSegment();
    QFrame* ClassSegmentContainer();
    QFrame* ClassSegmentBottomContainer();
    QLabel* SchoolNameLabel();
    QLabel* ClassCountLabel();

    void SetCommitCount(int committed, int total);
    void SetMemberCommitText(int answered, int total, OLCRAttendClass member);
    void SelectMemberSegment(int index);

    // The cancel confirmation while it is open (null otherwise); the stop push closes it.
    KRMessageBox* CancelConfirmation() const { return m_cancelBox; }
    void DeleteCancelConfirmation();

    HDKTLessonQuestionData Question() const { return m_question; }
    int Status() const { return m_status; }
    bool Running() const { return m_running; }
    bool IsOnlineLesson() const { return m_flags.online; }
    bool IsLeading() const { return m_flags.leading; }
    bool MayOperate() const { return m_flags.mayOperate; }
    bool HasSeveralClasses() const { return m_severalClasses; }

signals:
    void showDetail();
    void operate(int type);
    void hideWidget(int type);
    void segmentClicked(int id);
    void childSegmentClicked(int id);

protected:
    // Asks before the question is cancelled (operate(2) on the answer); an earlier box goes first.
    void OpenCancelConfirmation();

private:
    QPushButton* MakeButton(QPushButton*& member, const char* name, int textId);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    CustomSegmentWidget* m_memberSegment = nullptr;
    ClassSegmentWidget* m_classSegment = nullptr;
    QFrame* m_classSegmentContainer = nullptr;
    QFrame* m_classSegmentBottomContainer = nullptr;
    QLabel* m_schoolNameLabel = nullptr;
    QLabel* m_classCountLabel = nullptr;
    KRWidget* m_bodyWidget = nullptr;
    KRWidget* m_bottomContainer = nullptr;
    QLabel* m_commitCountLabel = nullptr;
    QPushButton* m_screenButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    DownloadProgressBar* m_progressBar = nullptr;
    QLabel* m_percentLabel = nullptr;
    QPushButton* m_screenSwitchButton = nullptr;
    QPushButton* m_redoButton = nullptr;
    QPushButton* m_finishButton = nullptr;
    QPushButton* m_showDetailButton = nullptr;
    QPointer<KRMessageBox> m_cancelBox;
    HDKTLessonQuestionData m_question;
    int m_status = 0;
    bool m_running = true;
    QuestionLessonFlags m_flags;
    bool m_severalClasses = false;
};

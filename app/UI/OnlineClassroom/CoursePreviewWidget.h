#pragma once

#include <QPointer>

#include "KRWidget.h"

class DownloadProgressBar;
class QFontMetrics;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The lesson statistics' summary strip: the class, the number of questions, the sign-ins (a block
// that may lead to the sign-in screen) and the two rates as bars. A temporary lesson (no class
// roster) shows neither the class nor the sign-in rate.
class CoursePreviewWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 200;
    static constexpr int kBarWidth = 130;
    static constexpr int kBarHeight = 11;

    explicit CoursePreviewWidget(QWidget* parent);

    void SetPreviewData(QString title, int signedIn, int students, float signInRate, float secondRate);
    void SetJumpEnabled(bool enabled) { m_jumpEnabled = enabled; }
    bool JumpEnabled() const { return m_jumpEnabled; }
    bool IsTemporary() const { return m_temporary; }

    // A rate in percent as a whole number, rounded; 0 for a rate of 0 or less.
    static int WholePercent(float rate);
    // The title on at most two lines of `width` pixels, broken at a blank; the rest elided at the right.
    static QString TitleLines(const QString& title, const QFontMetrics& metrics, int width);

    QLabel* ClassNameLabel();
    QLabel* CountLabel();
    QLabel* SignInLabel();
    QLabel* ArrowLabel();
    QFrame* SignInFrame();
    DownloadProgressBar* SignInRateBar();
    DownloadProgressBar* SecondRateBar();
    QLabel* SignInRateLabel();
    QLabel* SecondRateLabel();

signals:
    void jumpSignin();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* Label(QPointer<QLabel>& label, const QString& name);
    DownloadProgressBar* Bar(QPointer<DownloadProgressBar>& bar, const char* colour);
    QLabel* PreLabel(int textId);
    QFrame* Separator();
    QVBoxLayout* Block();
    QVBoxLayout* RateBlock(int textId, DownloadProgressBar* bar, QLabel* percent);
    QVBoxLayout* QuestionBlock();

    bool m_temporary = false;
    bool m_jumpEnabled = false;
    QPointer<QLabel> m_className;
    QPointer<QLabel> m_count;
    QPointer<QLabel> m_signIn;
    QPointer<QLabel> m_arrow;
    QPointer<QFrame> m_signInFrame;
    QPointer<DownloadProgressBar> m_signInBar;
    QPointer<DownloadProgressBar> m_secondBar;
    QPointer<QLabel> m_signInPercent;
    QPointer<QLabel> m_secondPercent;
};

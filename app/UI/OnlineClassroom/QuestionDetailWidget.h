#pragma once

#include <QPixmap>
#include <QPointer>

#include "CommonApi.h"
#include "ModalBaseWidget.h"

class QFrame;
class QLabel;

// One finished question: the picture of its stem and, for a random pick or a rush answer, the
// student, the student's classroom in an online lesson and whether the answer was right.
class QuestionDetailWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    static constexpr int kHeadSide = 48;

    QuestionDetailWidget(QWidget* parent, Qt::WindowFlags flags);

    void SetResult(const HDKTLessonQuestionData& question);
    // The head shows text (marked as a classroom), or the visitor picture when text is empty.
    void SetHeadText(QString text);
    // The head shows the visitor picture.
    void SetVisitorHead();
    // The stem picture, kept for resizing (null: the default picture).
    void SetStemPicture(const QPixmap& picture);
    QPixmap StemPicture() const { return m_stem; }

    QFrame* TopFrame();
    QFrame* BottomFrame();
    QLabel* QuestionImageLabel();
    QLabel* HeadIcon();
    QLabel* NameLabel();
    QLabel* ClassLabel();
    QLabel* ResultLabel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* Label(QPointer<QLabel>& label, const QString& name);
    void ShowStem();

    QPixmap m_stem;
    QPointer<QFrame> m_top;
    QPointer<QFrame> m_bottom;
    QPointer<QLabel> m_image;
    QPointer<QLabel> m_head;
    QPointer<QLabel> m_name;
    QPointer<QLabel> m_class;
    QPointer<QLabel> m_result;
};

/*
 * A dialog whose parts depend on the question type given at construction: the text label and the
 * handwriting view are alternatives. The accessors lend out the parts so that a controller can
 * size, hide and fill them.
 */
#pragma once

#include "CommonApi.h"
#include "KRMessageBox.h"

class HandwritingWidget;
class QFrame;
class QLabel;
class QPushButton;

// One student's answer, large: the handwriting (write board) or the text (short answer), the
// student's badge and name, and a cast button.
class WriteDetailWidget : public KRMessageBox {
    Q_OBJECT
public:
    WriteDetailWidget(int questionType, QWidget* parent);

    void SetAnswer(const HDKTStudentAnswerData& answer);
    HDKTStudentAnswerData Answer() const { return m_answer; }
    HandwritingWidget* HandwritingView();
    void SetBackground(const QPixmap& background);
    // Just remembered here; the container's size and the view's own orientation are set by the
    // controller.
    void SetOrientation(int orientation) { m_orientation = orientation; }
    int Orientation() const { return m_orientation; }

    QLabel* DetailIcon() const { return m_icon; }
    QLabel* NameLabel() const { return m_name; }
    QPushButton* CastButton() const { return m_castButton; }
    QFrame* Container() const { return m_container; }
    // Null unless the type is kShortAnswer, as the constructor makes the label for that type
    // alone.
    QLabel* MessengerText() const { return m_text; }

signals:
    void castDevice(HDKTStudentAnswerData data);

private:
    HDKTStudentAnswerData m_answer;
    int m_questionType = 8;
    int m_orientation = 0;
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_castButton = nullptr;
    QFrame* m_line = nullptr;
    QFrame* m_container = nullptr;
    HandwritingWidget* m_handwriting = nullptr;
    QLabel* m_text = nullptr;
};

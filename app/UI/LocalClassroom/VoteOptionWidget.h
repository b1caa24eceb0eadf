#pragma once

#include <QList>

#include "CommonApi.h"
#include "KRMessageBox.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The vote's options before it starts: how many (2 to 6) and whether several may be chosen,
// between a lower and an upper bound. The opener reads them when the box is accepted.
class VoteOptionWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kMinOptions = 2;
    static constexpr int kMaxOptions = 6;
    static constexpr int kInitialOptions = 4;

    explicit VoteOptionWidget(QWidget* parent = nullptr);

    int OptionCount() const { return m_optionCount; }
    HDKTVoteExtData VoteExtData();
    void SetOptionCount(int count);

    QPushButton* ReduceButton();
    QPushButton* PlusButton();
    QLabel* CountLabel();
    QRadioButton* SwitchButton();
    QWidget* MultipleRow();
    QComboBox* LowerBound();
    QComboBox* UpperBound();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* Body();
    void OnLowerChanged(int index);
    // Gives the rows' titles one width once the style sheet has set their font.
    void AlignTitles();
    void OnUpperChanged(int index);

    QWidget* m_body = nullptr;
    QPushButton* m_reduce = nullptr;
    QPushButton* m_plus = nullptr;
    QLabel* m_count = nullptr;
    QList<QLabel*> m_titles;  // the rows' titles: options, multiple choice, lower bound
    QRadioButton* m_switch = nullptr;
    QWidget* m_multipleRow = nullptr;
    QComboBox* m_lower = nullptr;
    QComboBox* m_upper = nullptr;
    int m_optionCount = kMinOptions;
};

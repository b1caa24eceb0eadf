// Operations of the question records: answer statistics per answer record, and a student's answer
// landing in its record.
#include "CommonApi.h"

namespace {
// A record counts the students of a lesson; anything beyond this is not an answer record of ours.
constexpr int kMaxAnswerRecords = 64;
}  // namespace

// Counted record by record: the items already counted keep their totals.
void HDKTAnswerStatistics::Init(int recordCount, int total) {
    const int n = qBound(0, recordCount, kMaxAnswerRecords);
    if (m_StatisticsList.size() != n) {
        m_StatisticsList.clear();
        for (int i = 0; i < n; ++i) m_StatisticsList.append(HDKTAnswerStatisticsItem());
        m_FilledCount = 0;
    }
    for (int i = qMax(0, m_FilledCount); i < n; ++i) m_StatisticsList[i].SetTotal(qMax(0, total));
}

void HDKTAnswerStatistics::SetItemCount(int index, int count) {
    if (index < 0 || index >= m_StatisticsList.size()) return;
    m_StatisticsList[index].SetCount(qMax(0, count));
    m_FilledCount = qMax(m_FilledCount, index + 1);
}

void HDKTLessonQuestionData::UpdateStudentAnswer(int recordIndex, const HDKTStudentAnswerData& answer) {
    if (recordIndex < 0 || recordIndex >= m_AnswerRecords.size()) return;
    QList<HDKTStudentAnswerData> answers = m_AnswerRecords[recordIndex].GetStudentAnswers();
    bool replaced = false;
    for (HDKTStudentAnswerData& existing : answers) {
        if (existing.GetStudentAccountId() == answer.GetStudentAccountId()) {
            existing = answer;
            replaced = true;
            break;
        }
    }
    if (!replaced) answers.append(answer);
    m_AnswerRecords[recordIndex].SetStudentAnswers(answers);
}

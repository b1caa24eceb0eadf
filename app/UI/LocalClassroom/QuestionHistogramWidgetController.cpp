/*
 * Turns the box's question data into bars and a filtered student list, and sends the teacher's
 * choices back. SetQuestionData, OnStudentAnswer and OnMemberChanged all end in the same two
 * steps: RebuildAnswerModel makes the rows from m_question, then UpdateStatisticsResult counts the
 * bars. That order matters for number questions, where the counting pass rewrites the rows' answer
 * keys. Pressing bars only changes the filter pattern, in OnSelectHistogram. The teacher's changes
 * are sent without touching the stored values, which follow when a push arrives in
 * OnCallApiDidSuccess.
 */
#include "QuestionHistogramWidgetController.h"

#include <QListView>
#include <QMap>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <QtDebug>
#include <algorithm>

#include "AnswerSelectModel.h"
#include "CommonTool.h"
#include "DataCenter.h"
#include "HistogramButton.h"
#include "HistogramWidget.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "QuestionTypes.h"
#include "OVManager.h"
#include "QuestionHistogramWidget.h"

namespace {
using namespace question_type;
// Slots 0 to 5 hold the options, followed by the invalid and the uncommitted slot, so this must
// stay above the highest index below.
constexpr int kEntries = 8;
constexpr int kOptions = 6;
// Number questions use this slot for the answers that get no bar of their own.
constexpr int kInvalidEntry = 6;
constexpr int kUncommittedEntry = 7;
// Number bars fill the slots from 0, so this must not exceed kInvalidEntry.
constexpr int kShownNumbers = 4;
constexpr int kLessonModeAlone = 0;
// Ours: what the box sends is bounded before it is counted or listed. A lesson has at most a few
// hundred students and a question a few answer records; an answer holds at most the options.
constexpr int kMaxAnswerRecords = 16;
constexpr int kMaxAnswersPerRecord = 2000;
constexpr int kMaxAnswerItems = 26;
constexpr int kMaxAnswerItemLength = 32;
constexpr int kMaxStemCount = 26;
const QString kTitle = QStringLiteral("title");
const QString kStudentPrefix = QStringLiteral("student--");
// This key and kOther share a role with the option letters; they stay distinct because the counted
// letters end at F.
const QString kUncommitted = QStringLiteral("U");
const QString kOther = QStringLiteral("O");

bool IsCountedType(int type) { return type == kSingle || type == kMultiple || type == kVote; }

// Works on its own copy. An empty item list stays empty, so the student still counts as
// uncommitted.
HDKTStudentAnswerData Bounded(HDKTStudentAnswerData answer) {
    QStringList items = answer.GetAnswerItemList().mid(0, kMaxAnswerItems);
    for (QString& item : items) item.truncate(kMaxAnswerItemLength);
    answer.SetAnswerItemList(items);
    return answer;
}

// The latest records and the first students of each, items cut to size.
HDKTLessonQuestionData Bounded(HDKTLessonQuestionData question) {
    QList<HDKTAnswerRecordData> records = question.GetAnswerRecords();
    // The last record is the latest, so the front is cut: of 20 records, those at index 4 to 19
    // stay.
    if (records.size() > kMaxAnswerRecords) records = records.mid(records.size() - kMaxAnswerRecords);
    for (HDKTAnswerRecordData& record : records) {
        QList<HDKTStudentAnswerData> answers = record.GetStudentAnswers().mid(0, kMaxAnswersPerRecord);
        for (HDKTStudentAnswerData& a : answers) a = Bounded(a);
        record.SetStudentAnswers(answers);
    }
    // The lists above are local copies, so each level has to be written back or the cuts are lost.
    question.SetAnswerRecords(records);
    return question;
}

// The items A and C become the key "AC", the form that the patterns in OnSelectHistogram are
// written for.
QString Joined(const HDKTStudentAnswerData& answer) { return answer.GetAnswerItemList().join(QString()); }
}  // namespace

QuestionHistogramWidgetController::QuestionHistogramWidgetController(QWidget* parentWidget, QObject* parent)
    : QuestionBaseWidgetController(parentWidget, parent) {}

// m_frame points to the same window and is cleared before that goes. If the parent has already
// deleted the window, the QPointer is null and the last delete does nothing. The models are also
// children of this object; deleting them here takes them off its child list, so they are not
// deleted twice.
QuestionHistogramWidgetController::~QuestionHistogramWidgetController() {
    m_frame = nullptr;
    delete m_stemCountUpdate;
    delete m_stemCountNotify;
    delete m_rightAnswerUpdate;
    delete m_rightAnswerNotify;
    delete m_model;
    delete m_filter;
    delete m_window;
}

// Builds the window on the first call and returns the same one afterwards. Many methods call it
// just to make sure that m_window is set before they use it.
QWidget* QuestionHistogramWidgetController::Widget() {
    if (!m_window) {
        m_window = new QuestionHistogramWidget(m_parentWidget, kWindowFlags);
        m_window->setLayout(m_window->MainLayout());
        m_window->setObjectName(QStringLiteral("QuestionHistogramWidget"));
        m_window->setStyleSheet(
            KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("question_single_widget.qss")));
        m_window->ListContainer()->ShowWidget(m_window->HintPage());
        m_window->SetStatus(true, 0);
        // The view reads through the filter, so rows added to the answer model show up only if
        // their key matches the pattern.
        m_window->StudentList()->setModel(FilterModel());
        m_window->setMinimumSize(862, 630);
        m_frame = m_window;
        SetWidget(m_window);
        // Needs m_window to be set, since the connections go to its histogram.
        WidgetConnect();
    }
    return m_window;
}

void QuestionHistogramWidgetController::LoadQuestion() {
    QuestionBaseWidgetController::LoadQuestion();
    // The notify managers have to be running for pushes to arrive; OnCallApiDidSuccess recognises
    // them by comparing these same pointers.
    Manager(m_stemCountNotify)->LoadData();
    Manager(m_rightAnswerNotify)->LoadData();
}

// The base call comes first because the later steps read m_question. The stem count is set before
// the right answers, since SetRightAnswers already counts and needs the right set of invalid
// letters. The count at the end is still required: it works on the rows just rebuilt.
void QuestionHistogramWidgetController::SetQuestionData(const HDKTLessonQuestionData& question) {
    QuestionBaseWidgetController::SetQuestionData(Bounded(question));
    Widget();
    m_window->Histogram()->SetOperateEnable(m_mayOperate);
    m_window->SetQuestionData(m_question);
    SetStemCount(m_question.GetStemItemCount());
    SetRightAnswers(m_question.GetRightAnswerList());
    RebuildAnswerModel();
    UpdateStatisticsResult();
}

bool QuestionHistogramWidgetController::HasAllMemberSegment() { return true; }

void QuestionHistogramWidgetController::SetSegments(const QStringList& titles) {
    if (!m_window) return;
    m_window->SetSegments(titles);
    // A member index past the new titles falls back to the first segment: with index 2 and two
    // titles, segment 0 is selected. m_memberIndex is not changed here.
    m_window->SelectMemberSegment(m_memberIndex < titles.size() ? m_memberIndex : 0);
}

void QuestionHistogramWidgetController::WidgetConnect() {
    QuestionBaseWidgetController::WidgetConnect();
    HistogramWidget* histogram = m_window->Histogram();
    connect(histogram, &HistogramWidget::setAnswerCount, this, &QuestionHistogramWidgetController::SendStemCount);
    connect(histogram, &HistogramWidget::selectRightAnswer, this, [this](QStringList items) {
        qDebug() << "right answer: " << items;
        SendRightAnswers(items);
    });
    connect(histogram, &HistogramWidget::setMathAnswer, this, [this](QString answer) {
        qDebug() << "right answer: " << answer;
        // An empty text is sent as an empty list, meaning no right answer, and not as a list
        // holding one empty item.
        SendRightAnswers(answer.isEmpty() ? QStringList() : QStringList{answer});
    });
    connect(histogram, &HistogramWidget::selectHistogram, this, &QuestionHistogramWidgetController::OnSelectHistogram);
}

// Only sends the count. m_stemCount keeps its value until the push comes back, and the loading
// state ends in OnCallApiDidSuccess.
void QuestionHistogramWidgetController::SendStemCount(int count) {
    HDKTStemCountUpdateData data;
    data.SetInteractiveLessonId(m_question.GetInteractiveLessonId());
    data.SetInteractiveQuestionId(m_question.GetLessonQuestionId());
    data.SetStemItemCount(count);
    HDKTStemCountUpdateManager* manager = Manager(m_stemCountUpdate);
    manager->SetData(data);
    manager->OnDataChanged();
    manager->LoadData();
    m_window->ShowLoading();
}

// Leaves m_rightAnswers alone, so that RestoreAfterRefusal can still go back to it.
void QuestionHistogramWidgetController::SendRightAnswers(const QStringList& items) {
    HDKTRightAnswerUpdateData data;
    data.SetInteractiveLessonId(m_question.GetInteractiveLessonId());
    data.SetInteractiveQuestionId(m_question.GetLessonQuestionId());
    data.SetRightAnswerItem(items);
    HDKTRightAnswerUpdateManager* manager = Manager(m_rightAnswerUpdate);
    manager->SetData(data);
    manager->OnDataChanged();
    manager->LoadData();
    m_window->ShowLoading();
}

// Clamps the count, so -1 becomes 0 and 30 becomes 26, and puts the hint back in place of a list
// that belonged to the old bars. It does not recount; callers run UpdateStatisticsResult
// afterwards.
void QuestionHistogramWidgetController::SetStemCount(int count) {
    m_stemCount = qBound(0, count, kMaxStemCount);
    Widget();
    m_window->ListContainer()->ShowWidget(m_window->HintPage());
    // The bars of a number question depend on the distinct answers, so UpdateStatisticsResult sets
    // their count.
    if (m_question.GetQuestionType() != kNumber) m_window->Histogram()->SetBarCount(m_stemCount);
}

void QuestionHistogramWidgetController::SetRightAnswers(QStringList answers) {
    m_rightAnswers = answers.mid(0, kMaxAnswerItems);
    Widget();
    // value(0) gives an empty text when there is no right answer, which clears the field instead
    // of reading past the list.
    if (m_question.GetQuestionType() == kNumber) m_window->Histogram()->SetMathAnswer(m_rightAnswers.value(0));
    m_window->SetHasRightAnswer(!m_rightAnswers.isEmpty());
    // The status itself stays the same; it is applied again because the right answer flag has just
    // changed.
    m_window->SetStatus(m_window->Running(), m_window->Status());
    UpdateStatisticsResult();
}

AnswerSelectModel* QuestionHistogramWidgetController::AnswerModel() {
    if (!m_model) m_model = new AnswerSelectModel(this);
    return m_model;
}

QSortFilterProxyModel* QuestionHistogramWidgetController::FilterModel() {
    if (!m_filter) {
        m_filter = new QSortFilterProxyModel(this);
        m_filter->setSourceModel(AnswerModel());
        // The filter looks at the answer key and not at the item text, which holds the title
        // marker or the student id.
        m_filter->setFilterRole(AnswerSelectModel::kAnswerRole);
        // Rows are checked again when their data changes. Keys are rewritten after the pattern is
        // set, both for the title rows and for number answers.
        m_filter->setDynamicSortFilter(true);
    }
    return m_filter;
}

// Takes one pushed answer into the latest record, then rebuilds and recounts everything. The
// answer is cut to size first, like those of a whole question.
void QuestionHistogramWidgetController::OnStudentAnswer(const HDKTStudentAnswerData& pushed) {
    const HDKTStudentAnswerData answer = Bounded(pushed);
    const QList<HDKTAnswerRecordData> records = m_question.GetAnswerRecords();
    const int latest = records.size() - 1;
    if (latest >= 0) {
        bool known = false;
        const QList<HDKTStudentAnswerData> answers = records.at(latest).GetStudentAnswers();
        for (const HDKTStudentAnswerData& a : answers) known = known || a.GetStudentAccountId() == answer.GetStudentAccountId();
        // A full record still accepts a changed answer from a student it already has; only new
        // students are turned away.
        if (!known && answers.size() >= kMaxAnswersPerRecord) return;
    }
    m_question.UpdateStudentAnswer(latest, answer);
    const QList<QStandardItem*> rows =
        AnswerModel()->findItems(kStudentPrefix + answer.GetStudentAccountId(), Qt::MatchExactly);
    if (!rows.isEmpty()) {
        rows.last()->setData(Joined(answer), AnswerSelectModel::kAnswerRole);
        rows.last()->setData(QVariant::fromValue(answer), AnswerSelectModel::kDataRole);
    }
    // This clears the model and deletes the items found above, so the pointers in rows must not be
    // used after it.
    RebuildAnswerModel();
    // The new title rows have neither key nor caption. Only OnSelectHistogram writes those, so the
    // selection has to be applied again after each rebuild.
    m_window->Histogram()->ReapplySelection();
    UpdateStatisticsResult();
}

void QuestionHistogramWidgetController::OnMemberChanged() {
    RebuildAnswerModel();
    Widget();
    m_window->Histogram()->ReapplySelection();
    UpdateStatisticsResult();
}

void QuestionHistogramWidgetController::RefreshAnswers() { OnMemberChanged(); }

// Fills the model from the latest record back to the oldest: one title row per record, then its
// students of the selected class. Other methods rely on this order, as the first title found is
// that of the latest record.
void QuestionHistogramWidgetController::RebuildAnswerModel() {
    AnswerSelectModel* model = AnswerModel();
    model->clear();
    const QList<HDKTAnswerRecordData> records = m_question.GetAnswerRecords();
    DataCenter* data = OVManager::ShareInstance()->GetDataCenter();
    for (int r = records.size() - 1; r >= 0; --r) {
        auto* title = new QStandardItem(kTitle);
        // Marks the row as a title, so that UpdateStatisticsResult does not read a student's
        // answer from it.
        title->setData(1, AnswerSelectModel::kTitleRole);
        model->appendRow(title);
        for (const HDKTStudentAnswerData& answer : records.at(r).GetStudentAnswers()) {
            if (!IsAnswerInSelectedClass(answer)) continue;
            const QString id = answer.GetStudentAccountId();
            auto* row = new QStandardItem(kStudentPrefix + id);
            // Uncommitted students get their own key, so pressing that bar can find them. For
            // number questions the joined text is only provisional, until UpdateStatisticsResult
            // replaces it.
            row->setData(answer.GetAnswerItemList().isEmpty() ? kUncommitted : Joined(answer),
                         AnswerSelectModel::kAnswerRole);
            row->setData(QVariant::fromValue(answer), AnswerSelectModel::kDataRole);
            QPixmap picture = data->GetHDKTAvatar(id);
            // Without a stored avatar a download is started if there is an address, and the
            // student photo fills the gap until SetStudentAvatar replaces it.
            if (picture.isNull()) {
                if (!answer.GetHeadimgurl().isEmpty()) StartDownloadAvatar(id, answer.GetHeadimgurl());
                picture = StudentPhoto(id, answer.GetStudentPhoto());
            }
            row->setData(picture, Qt::DecorationRole);
            model->appendRow(row);
        }
    }
}

// The letters beyond the current option count: with 4 options these are E and F, with 6 or more
// there are none.
QStringList QuestionHistogramWidgetController::InvalidLetters() const {
    QStringList letters;
    for (int i = m_stemCount; i < kOptions; ++i) letters << QString(QChar('A' + i));
    return letters;
}

// Counts each record into the slots and hands them to the histogram. Column k runs opposite to the
// record index: with three records, record 2 goes to column 0 and record 0 to column 2. With no
// records or no window it returns early and the last statistics stay as they were.
void QuestionHistogramWidgetController::UpdateStatisticsResult() {
    const QList<HDKTAnswerRecordData> records = m_question.GetAnswerRecords();
    if (records.isEmpty() || !m_window) return;
    const int type = m_question.GetQuestionType();
    const int n = records.size();
    const QStringList invalidLetters = IsCountedType(type) ? InvalidLetters() : QStringList();
    QVector<HDKTAnswerStatistics> entries(kEntries);
    // The latest record must come first, because it decides which numbers get a bar and the older
    // records are counted against that choice.
    for (int r = n - 1; r >= 0; --r) {
        const int k = n - 1 - r;
        const QList<HDKTStudentAnswerData> answers = FilterAnswersBySelectedClass(records.at(r).GetStudentAnswers());
        const int total = answers.size();
        int committed = 0;
        int invalid = 0;
        QMap<QString, int> counts;
        for (const HDKTStudentAnswerData& answer : answers) {
            const QStringList items = answer.GetAnswerItemList();
            if (items.isEmpty()) continue;
            ++committed;
            for (const QString& item : items) counts[item] += 1;
            // An answer counts as invalid once, however many invalid letters it has. With 4
            // options, the answer A, E, F adds one to A and one to the invalid slot, not two.
            for (const QString& item : items) {
                if (invalidLetters.contains(item)) {
                    ++invalid;
                    break;
                }
            }
        }
        // The commit count shown is that of the latest record, within the selected class.
        if (r == n - 1) m_window->SetCommitCount(committed, total);
        if (IsCountedType(type)) {
            for (int i = 0; i < kOptions; ++i) {
                const QString letter(QChar('A' + i));
                entries[i].Init(n, total);
                entries[i].SetAnswerName(letter);
                entries[i].SetItemCount(k, counts.value(letter));
                entries[i].SetIsRight(m_rightAnswers.contains(letter));
            }
            entries[kInvalidEntry].Init(n, total);
            entries[kInvalidEntry].SetItemCount(k, invalid);
        } else if (type == kTrueFalse) {
            // The order fixes the slots: "1" is bar 0 and "0" is bar 1.
            const QStringList values{QStringLiteral("1"), QStringLiteral("0")};
            for (int i = 0; i < values.size(); ++i) {
                entries[i].Init(n, total);
                entries[i].SetAnswerName(values.at(i));
                entries[i].SetItemCount(k, counts.value(values.at(i)));
                entries[i].SetIsRight(m_rightAnswers.contains(values.at(i)));
            }
        } else if (type == kNumber) {
            if (r == n - 1) {
                const QString right = m_rightAnswers.value(0);
                // The right answer takes part with a count of 0, so it gets a bar even if no
                // student gave it.
                if (!right.isEmpty() && !counts.contains(right)) counts.insert(right, 0);
                QList<QPair<QString, int>> pairs;
                for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) pairs << qMakePair(it.key(), it.value());
                // The most frequent answers come first, and equal counts are ordered by the larger
                // number. Counts of 5 for "7" and 3 each for "9" and "12" give 7, 12, 9.
                std::stable_sort(pairs.begin(), pairs.end(), [](const QPair<QString, int>& a, const QPair<QString, int>& b) {
                    if (a.second != b.second) return a.second > b.second;
                    return a.first.toDouble() > b.first.toDouble();
                });
                // A right answer outside the first four changes places with the fourth, so it is
                // always shown. If it is at index 5, it moves to index 3, and the number it
                // replaces is counted in the rest.
                for (int i = kShownNumbers; i < pairs.size(); ++i) {
                    if (!right.isEmpty() && pairs.at(i).first == right) {
                        pairs.swapItemsAt(i, kShownNumbers - 1);
                        break;
                    }
                }
                // Kept beyond this pass: the older records and the row keys below use the same
                // choice of numbers.
                m_shownNumbers.clear();
                int rest = 0;
                for (int i = 0; i < pairs.size(); ++i) {
                    if (i < kShownNumbers) {
                        entries[i].Init(n, total);
                        entries[i].SetAnswerName(pairs.at(i).first);
                        entries[i].SetItemCount(k, pairs.at(i).second);
                        entries[i].SetIsRight(m_rightAnswers.contains(pairs.at(i).first));
                        m_shownNumbers << pairs.at(i).first;
                    } else {
                        rest += pairs.at(i).second;
                    }
                }
                entries[kInvalidEntry].Init(n, total);
                entries[kInvalidEntry].SetItemCount(k, rest);
                // After a recount a bar may stand for another number, so the list gives way to the
                // hint.
                m_window->ListContainer()->ShowWidget(m_window->HintPage());
                m_window->Histogram()->SetBarCount(qMin(int(pairs.size()), kShownNumbers));
            } else {
                // Starts from all committed answers and takes off those with a bar: of 10
                // committed with 6 on shown numbers, 4 are left for the rest.
                int other = committed;
                for (int i = 0; i < m_shownNumbers.size(); ++i) {
                    if (!counts.contains(m_shownNumbers.at(i))) continue;
                    entries[i].SetItemCount(k, counts.value(m_shownNumbers.at(i)));
                    other -= counts.value(m_shownNumbers.at(i));
                }
                entries[kInvalidEntry].SetItemCount(k, other);
            }
            // Rewrites the student rows' keys to match the bars: a shown number keeps its own
            // text, any other becomes kOther. A rebuild puts the joined texts back, so it has to
            // be followed by this count. Rows without an answer keep the uncommitted key.
            AnswerSelectModel* model = AnswerModel();
            for (int row = 0; row < model->rowCount(); ++row) {
                QStandardItem* item = model->item(row);
                if (item->data(AnswerSelectModel::kTitleRole).toInt() == 1) continue;
                const auto answer = item->data(AnswerSelectModel::kDataRole).value<HDKTStudentAnswerData>();
                const QStringList items = answer.GetAnswerItemList();
                if (items.isEmpty()) continue;
                item->setData(m_shownNumbers.contains(items.first()) ? items.first() : kOther,
                              AnswerSelectModel::kAnswerRole);
            }
        }
        qDebug() << "record" << r << "answerCountMap: " << counts;
        entries[kUncommittedEntry].Init(n, total);
        entries[kUncommittedEntry].SetAnswerName(kUncommitted);
        entries[kUncommittedEntry].SetItemCount(k, total - committed);
    }
    m_lastStatistics = entries;
    m_window->Histogram()->SetStatistics(entries);
    UpdateClassCommitCounts();
}

QuestionHistogramWidgetController::AnswerCount QuestionHistogramWidgetController::CountOf(const HDKTStudentAnswerData& answer) const {
    return !answer.GetAnswerItemList().isEmpty() ? AnswerCount::Answered : AnswerCount::Pending;
}

void QuestionHistogramWidgetController::SetStudentAvatar(const QString& studentAccountId, const QPixmap& avatar) {
    const QList<QStandardItem*> rows = AnswerModel()->findItems(kStudentPrefix + studentAccountId, Qt::MatchExactly);
    // Rows are added from the latest record on, so the first match is the student's row in the
    // newest record that has one.
    if (!rows.isEmpty()) rows.first()->setData(avatar, Qt::DecorationRole);
}

// Shows the list for the pressed bars, or the hint if none is pressed. Uncommitted takes
// precedence over invalid, and invalid over the options. The choice becomes a pattern on the
// answer keys, and the title rows get a key that passes it.
void QuestionHistogramWidgetController::OnSelectHistogram(QStringList answerItemList, bool bInvalid, bool bUncommit) {
    const int type = m_question.GetQuestionType();
    const bool showList = !answerItemList.isEmpty() || bInvalid || bUncommit;
    m_window->ListContainer()->ShowWidget(showList ? static_cast<QWidget*>(m_window->StudentList())
                                                   : m_window->HintPage());
    QStringList values;
    QString caption;
    if (bUncommit) {
        values << kUncommitted;
        caption = kr::Text(1074);
    } else if (bInvalid) {
        if (type == kNumber) {
            values << kOther;
            caption = kr::Text(1073);
        } else {
            values = InvalidLetters();
            caption = kr::Text(1072);
        }
    } else {
        values = answerItemList;
        caption = values.join(QString());
        if (type == kTrueFalse) caption = kr::Text(caption == QLatin1String("1") ? 1067 : 1068);
    }
    // The values are the students' own texts: each is matched literally.
    QStringList escaped;
    // Without escaping, the dot in "3.5" would match any character and let "375" through.
    for (const QString& v : values) escaped << QRegularExpression::escape(v);
    QString pattern;
    if (type == kNumber) {
        // A number has to match as a whole, so that "12" does not also list "112".
        pattern = QStringLiteral("^") + escaped.join(QString()) + QStringLiteral("$");
    } else if (bInvalid) {
        // One invalid letter anywhere is enough: with 4 options the key "AF" matches and "AB" does
        // not.
        pattern = QStringLiteral("^\\w*[") + escaped.join(QStringLiteral("|")) + QStringLiteral("]\\w*$");
    } else {
        // Each pressed letter must occur, in the order given, with others allowed between. A and C
        // give ^\w*A\w*C\w*$, which finds "AC" and "ABC" but not "AB".
        pattern = QStringLiteral("^\\w*") + escaped.join(QStringLiteral("\\w*")) + QStringLiteral("\\w*$");
    }
    FilterModel()->setFilterRegularExpression(QRegularExpression(pattern));
    qDebug() << "filter string: " << pattern;
    const QList<QStandardItem*> titles = AnswerModel()->findItems(kTitle, Qt::MatchExactly);
    for (int i = 0; i < titles.size(); ++i) {
        // The title takes the pressed values as its key, otherwise the filter would hide it along
        // with the rows that do not match.
        titles.at(i)->setData(values.join(QString()), AnswerSelectModel::kAnswerRole);
        QString text;
        if (titles.size() == 1) {
            text = kr::Text(1069).arg(caption);
        } else {
            // With several records, the first title belongs to the latest one and gets a different
            // text from the earlier ones.
            text = kr::Text(i == 0 ? 1071 : 1070).arg(caption);
        }
        // In title rows this role holds the caption, in student rows the answer itself.
        titles.at(i)->setData(text, AnswerSelectModel::kDataRole);
    }
}

// In the kLessonModeAlone mode a push counts for any question id; in other modes it has to name
// the question shown here.
bool QuestionHistogramWidgetController::PushCounts(const QString& questionId) const {
    const int mode = OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData().GetLessonMode();
    return mode == kLessonModeAlone || questionId == m_question.GetLessonQuestionId();
}

// The manager pointer tells which response type has arrived, so each cast is valid only inside its
// own branch. The base class gets every response afterwards, including those handled here.
void QuestionHistogramWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_stemCountNotify) {
        auto* push = static_cast<HDKTStemCountUpdateNotifyResponse*>(response);
        if (push->GetPushed() && PushCounts(push->GetData().GetInteractiveQuestionId())) {
            SetStemCount(push->GetData().GetStemItemCount());
            // SetStemCount does not recount by itself, unlike SetRightAnswers below, and the set
            // of invalid letters has changed.
            UpdateStatisticsResult();
        }
    } else if (manager == m_rightAnswerNotify) {
        auto* push = static_cast<HDKTRightAnswerUpdateNotifyResponse*>(response);
        if (push->GetPushed() && PushCounts(push->GetData().GetInteractiveQuestionId()))
            SetRightAnswers(push->GetData().GetRightAnswerItem());
    } else if (manager == m_stemCountUpdate || manager == m_rightAnswerUpdate) {
        if (m_window) m_window->DismissLoading();
    }
    QuestionBaseWidgetController::OnCallApiDidSuccess(manager, response);
}

bool QuestionHistogramWidgetController::ShowsFailureOf(ApiManager* manager) const {
    return manager == m_stemCountUpdate || manager == m_rightAnswerUpdate || QuestionBaseWidgetController::ShowsFailureOf(manager);
}

// The right answer buttons and the bars' colours go back to the answer the box holds.
void QuestionHistogramWidgetController::RestoreAfterRefusal(ApiManager* manager) {
    // Sending never changed m_rightAnswers, so setting it again is enough to undo what the teacher
    // pressed.
    if (manager == m_rightAnswerUpdate && m_window) SetRightAnswers(m_rightAnswers);
    QuestionBaseWidgetController::RestoreAfterRefusal(manager);
}

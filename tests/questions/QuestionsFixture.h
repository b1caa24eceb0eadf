#pragma once

// What the question tests share: a question as the box holds it, the lesson header, the room of an
// online lesson and the rows of the student list.
#include <QJsonArray>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QStringList>

#include "AnswerSelectModel.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "OVManager.h"

namespace questions {

inline DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Lesson kind 1 leads, 2 follows; mode 2 is an online lesson, 0 a lesson of this classroom.
inline void SetHeader(int kind, int mode) {
    HDKTLessonHeaderData header;
    header.SetType(kind);
    header.SetLessonMode(mode);
    header.SetLessonId(QStringLiteral("L-1"));
    Data()->UpdateHDKTLessonHeaderData(header);
}

// One answer: "s<n>" of class classId; items as typed ("" in the list: none at all).
inline QJsonObject Answer(const QString& id, const QStringList& items, const QString& classId = QStringLiteral("class-a")) {
    return QJsonObject{{"StudentAccountId", id},     {"StudentName", id},
                       {"ClassId", classId},         {"EduUuid", QStringLiteral("master")},
                       {"AnswerItemList", QJsonArray::fromStringList(items)}, {"TerminalType", 3},
                       {"UserNumber", 1}};
}

// Records of answers, the first record first; each answer is its items joined by "," ("" none).
inline QJsonObject Question(int type, int stems, const QList<QStringList>& records, const QStringList& rights = {},
                            int status = 0) {
    QJsonArray recordArray;
    int student = 0;
    for (const QStringList& record : records) {
        QJsonArray answers;
        int inRecord = 0;
        for (const QString& a : record) {
            ++inRecord;
            const QStringList items = a.isEmpty() ? QStringList() : a.split(QLatin1Char(','));
            answers.append(Answer(QStringLiteral("s%1").arg(inRecord), items));
        }
        student = qMax(student, inRecord);
        recordArray.append(QJsonObject{{"StudentAnswers", answers}});
    }
    return QJsonObject{{"LessonQuestionId", QStringLiteral("Q-1")}, {"InteractiveLessonId", QStringLiteral("L-1")},
                       {"QuestionType", type},  {"CurrentStatus", status},
                       {"StemItemCount", stems}, {"RightAnswerList", QJsonArray::fromStringList(rights)},
                       {"AnswerRecords", recordArray}};
}

inline HDKTLessonQuestionData Record(const QJsonObject& question) {
    HDKTLessonQuestionData q;
    q.SetPropertyWithJsonObject(question);
    return q;
}

// A room of three classrooms: the master with the classes a and b, member-1 with c, member-2 with none.
inline QJsonObject Room() {
    auto cls = [](const QString& id) { return QJsonObject{{"ClassId", id}, {"ClassName", QStringLiteral("Class ") + id}, {"GradeName", QStringLiteral("Grade 3 ")}}; };
    auto member = [](const QString& uuid, int identity, const QJsonArray& classes) {
        return QJsonObject{{"EduUuid", uuid}, {"LessonIdentityType", identity}, {"ClassList", classes},
                           {"UserName", QStringLiteral("teacher of ") + uuid},
                           {"School", QJsonObject{{"SchoolName", QStringLiteral("North School ")}}}};
    };
    const QJsonArray members{member(QStringLiteral("master"), 1, QJsonArray{cls("class-a"), cls("class-b")}),
                             member(QStringLiteral("member-1"), 2, QJsonArray{cls("class-c")}),
                             member(QStringLiteral("member-2"), 2, QJsonArray())};
    return QJsonObject{{"MemberList", members}, {"SlaveClasses", QJsonArray{members.at(1), members.at(2)}}};
}

// The student rows the filter lets through, by account id, and the title rows' captions.
inline QStringList ListedStudents(QSortFilterProxyModel* filter) {
    QStringList out;
    for (int i = 0; i < filter->rowCount(); ++i) {
        const QModelIndex index = filter->index(i, 0);
        if (index.data(AnswerSelectModel::kTitleRole).toInt() == 1) continue;
        out << index.data(AnswerSelectModel::kDataRole).value<HDKTStudentAnswerData>().GetStudentAccountId();
    }
    return out;
}

inline QStringList TitleCaptions(QSortFilterProxyModel* filter) {
    QStringList out;
    for (int i = 0; i < filter->rowCount(); ++i) {
        const QModelIndex index = filter->index(i, 0);
        if (index.data(AnswerSelectModel::kTitleRole).toInt() == 1) out << index.data(AnswerSelectModel::kDataRole).toString();
    }
    return out;
}

}  // namespace questions

/*
 * Builds the JSON that describes one lesson question with its student answers, parses it into the
 * program's data types, and writes the lesson header into the shared data center. Student makes
 * one answer entry and Question wraps a list of them, while Record and Answer parse such objects,
 * so a test can hand the same object to the simulated box and to a controller. The ids L-1 and Q-1
 * are fixed here, and the tests expect to find them again in the requests.
 */
#pragma once

// What the write-board tests and pictures share: questions as the box holds them and the lesson header.
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "CommonApi.h"
#include "DataCenter.h"
#include "OVManager.h"

namespace write_board {

inline DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Lesson kind 1 leads, 2 follows; mode 2 is an online lesson, 0 a lesson of this classroom.
inline void SetHeader(int kind, int mode) {
    HDKTLessonHeaderData header;
    header.SetType(kind);
    header.SetLessonMode(mode);
    header.SetLessonId(QStringLiteral("L-1"));
    Data()->UpdateHDKTLessonHeaderData(header);
}

// An empty deviceId becomes "dev-" plus the id, so Student("s1") sits on device dev-s1.
inline QJsonObject Student(const QString& id, const QString& classId = QStringLiteral("class-a"),
                           const QString& deviceId = QString(), qint64 stamp = 0) {
    return QJsonObject{{"StudentAccountId", id},
                       {"StudentAccountType", 1},
                       {"StudentName", QStringLiteral("Student ") + id},
                       {"ClassId", classId},
                       {"DeviceId", deviceId.isEmpty() ? QStringLiteral("dev-") + id : deviceId},
                       {"EduUuid", QStringLiteral("master")},
                       {"AnswerItemList", QJsonArray()},
                       {"TerminalType", 2},
                       {"UserNumber", 1},
                       {"AnsweredStamp", stamp}};
}

inline QJsonObject Question(int type, const QJsonArray& answers, int status = 1, bool withRecord = true) {
    QJsonObject q{{"LessonQuestionId", QStringLiteral("Q-1")}, {"InteractiveLessonId", QStringLiteral("L-1")},
                  {"QuestionType", type}, {"CurrentStatus", status}};
    // Without the record the key is missing altogether, which differs from a record whose answer
    // list is empty.
    if (withRecord) q.insert("AnswerRecords", QJsonArray{QJsonObject{{"StudentAnswers", answers}}});
    return q;
}

inline HDKTLessonQuestionData Record(const QJsonObject& question) {
    HDKTLessonQuestionData q;
    q.SetPropertyWithJsonObject(question);
    return q;
}

inline HDKTStudentAnswerData Answer(const QJsonObject& json) {
    HDKTStudentAnswerData a;
    a.SetPropertyWithJsonObject(json);
    return a;
}

}  // namespace write_board

// Pictures of a running single-choice question with a pressed bar and its students, and of a
// number question with its right answer. Run under Xvfb:
//   questions_shots [--address ip] [--out docs]
#include <QApplication>
#include <QBuffer>
#include <QPainter>

#include "BoxClassroom.h"
#include "BoxSimulator.h"
#include "HistogramButton.h"
#include "HistogramWidget.h"
#include "KRTheme.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "QuestionHistogramWidget.h"
#include "QuestionHistogramWidgetController.h"
#include "QuestionsFixture.h"
#include "SchoolDay.h"

namespace {
using picture_tool::kWaitMs;
using picture_tool::WaitFor;

// A small round picture as a student's photo (Base64 PNG): the student's initial on one light colour
// for the whole class, so that no colour reads as a group (neither grey, which reads as someone
// absent, nor red or green, which read as a wrong or right answer). The dark initial stands at 7:1
// or more on it.
QString Photo(const QString& name) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(KRTheme::Color("accent-muted"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, 48, 48);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(KRTheme::Color("dark"));
    painter.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, name.left(1));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QJsonObject WithStudents(QJsonObject question, const QStringList& names) {
    QJsonArray records = question.value("AnswerRecords").toArray();
    QJsonArray answers = records.last().toObject().value("StudentAnswers").toArray();
    for (int i = 0; i < answers.size(); ++i) {
        QJsonObject a = answers.at(i).toObject();
        a.insert("StudentName", names.value(i));
        a.insert("StudentPhoto", Photo(names.value(i)));
        answers.replace(i, a);
    }
    records.replace(records.size() - 1, QJsonObject{{"StudentAnswers", answers}});
    question.insert("AnswerRecords", records);
    return question;
}

int Show(BoxClassroom* classroom, const QJsonObject& question, const QString& folder, const QString& file,
         int pressBar) {
    classroom->SetQuestion(question);
    QuestionHistogramWidgetController controller(nullptr, nullptr);
    controller.SetQuestionData(questions::Record(question));
    controller.LoadQuestion();
    controller.ShowWindow();
    QuestionHistogramWidget* window = controller.Window();
    window->move(20, 20);
    window->resize(862, 660);
    if (!WaitFor([window] { return window->isVisible(); })) return 4;
    WaitFor([] { return false; });
    if (pressBar >= 0) window->Histogram()->Bar(pressBar)->click();
    WaitFor([] { return false; });
    picture_tool::Save(window, folder, file);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/questions_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out();
    const BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    questions::SetHeader(0, 0);
    BoxClassroom* classroom = BoxClassroom::Of(&box);
    // The students who signed in for today's lesson answer.
    QStringList names;
    for (int i : school_day::Present()) names << school_day::kStudents.at(i);

    // Six say A, three B, three C, and three have not answered yet: 80 % answered.
    QJsonObject single = questions::Question(
        1, 4, {{"A", "B", "A", "C", "A", "B", "", "A", "C", "A", "", "B", "C", "A", ""}}, {}, 0);
    if (int rc = Show(classroom, WithStudents(single, names), folder, "questions-single.png", 0)) return rc;

    // How many stages the water cycle has: nine say four, three say three and three say five.
    QJsonObject number = questions::Question(
        4, 4, {{"4", "4", "3", "4", "5", "4", "4", "3", "4", "5", "4", "5", "4", "4", "3"}}, {"4"}, 1);
    if (int rc = Show(classroom, WithStudents(number, names), folder, "questions-number.png", -1)) return rc;
    return 0;
}

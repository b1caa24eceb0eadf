// Pictures of a random pick with its student, the write-board grid, compare mode with two answers
// selected, the handwriting detail and a short-answer grid. Run under Xvfb:
//   write_board_shots [--address ip] [--out docs]
#include <QApplication>
#include <QListView>
#include <QPushButton>

#include "BoxClassroom.h"
#include "BoxQuestions.h"
#include "BoxSimulator.h"
#include "BoxWriteBoard.h"
#include "HandwritingWidget.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "QuestionRandomWidget.h"
#include "QuestionRandomWidgetController.h"
#include "QuestionWriteModel.h"
#include "QuestionWriteWidget.h"
#include "QuestionWriteWidgetController.h"
#include "SchoolDay.h"
#include "WriteBoardFixture.h"
#include "WriteDetailWidget.h"
#include "WriteDetailWidgetController.h"

namespace {
using picture_tool::kWaitMs;
using picture_tool::WaitFor;

// The students who signed in for today's lesson, with their roll numbers.
QJsonArray Students(BoxSimulator* box) {
    QJsonArray students;
    // The number i indexes the full class list, while ids count from one: i = 0 gives "s1" and
    // "pad-1", i = 4 gives "s5" and "pad-5". A student who is not present is skipped without
    // renumbering the others.
    for (int i : school_day::Present()) {
        QJsonObject s = BoxWriteBoard::MakeStudent(QStringLiteral("s%1").arg(i + 1), school_day::kStudents.at(i),
                                                   "class-a", QStringLiteral("pad-%1").arg(i + 1));
        s.insert("ClassrollNumber", school_day::RollNumber(i));
        students.append(s);
    }
    BoxWriteBoard::Of(box)->SetStudents(students);
    // The list is read back through BoxQuestions instead of returning the local array, so the
    // questions built from it use the box's own student records.
    return BoxQuestions::Of(box)->Students();
}

// What each student wrote for "What happens to water in the water cycle?"
const QStringList kShortAnswers{"The sun heats the sea and the water rises as vapour.",
                                "Vapour cools high up and turns into clouds.",
                                "When the drops in a cloud get heavy, it rains.",
                                "Rain runs into rivers and the rivers take it back to the sea.",
                                "Puddles dry up because the water evaporates.",
                                "Clouds are tiny drops of water, not smoke.",
                                "Snow is precipitation too, only frozen.",
                                "Some rain soaks into the ground and plants drink it.",
                                "The water goes round and round, it never runs out.",
                                "Condensation is when vapour turns back into water.",
                                "Lakes collect the water before it flows on.",
                                "Warm air can hold more water than cold air.",
                                "Mist on a cold window is condensation.",
                                "Evaporation, condensation, precipitation, collection.",
                                "The sun gives the energy that moves the water."};

// Takes the array by value, so the caller's student list stays unstamped and can serve for the
// next question type.
QJsonObject Answered(QJsonArray answers, int type) {
    for (int i = 0; i < answers.size(); ++i) {
        QJsonObject a = answers.at(i).toObject();
        // Stamps rise with position, 100, 101, 102 and so on, so no two answers share one.
        a.insert("AnsweredStamp", 100 + i);
        // Texts are matched by position, not by student. value() yields an empty string past the
        // fifteenth entry, where at() would be out of range.
        if (type == 9) a.insert("AnswerItemList", QJsonArray{kShortAnswers.value(i)});
        // at() handed out a copy, so the edited object has to be written back.
        answers.replace(i, a);
    }
    return write_board::Question(type, answers, 0);
}
}  // namespace

// Each step that can fail has its own exit code, from 2 for the box not starting to 8 for the
// short-answer window not showing, so the status tells how far the run got.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Set before the simulator and OVManager are created, so a read of this variable from there on
    // finds the temporary path.
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/write_board_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"), {},
                                         QStringLiteral("docs"));
    const QString folder = line.Out();
    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    write_board::SetHeader(0, 0);
    // This is a local copy: the new compare limit takes effect only through UpdateFeatureSupport,
    // and the other feature values are passed back as they were.
    FeatureSupport feature = write_board::Data()->GetFeatureSupport();
    feature.SetCompareLimit(4);
    write_board::Data()->UpdateFeatureSupport(feature);
    BoxClassroom* classroom = BoxClassroom::Of(&box);
    const QJsonArray students = Students(&box);

    {
        QJsonArray answers = students;
        // Only the second student gets a stamp here. The list must hold at least two students,
        // since replace() needs an existing position.
        QJsonObject picked = answers.at(1).toObject();
        picked.insert("AnsweredStamp", 5);
        answers.replace(1, picked);
        const QJsonObject question = write_board::Question(5, answers, 0);
        classroom->SetQuestion(question);
        // Lives only inside this block, so it is destroyed before the write board is set up.
        QuestionRandomWidgetController random(nullptr, nullptr);
        random.SetQuestionData(write_board::Record(question));
        random.LoadQuestion();
        random.ShowWindow();
        random.Window()->move(20, 20);
        random.Window()->resize(862, 636);
        if (!WaitFor([&] { return random.Window()->isVisible(); })) return 4;
        picture_tool::Save(random.Window(), folder, "write_board-random.png");
    }

    const QJsonObject board = Answered(students, 8);
    classroom->SetQuestion(board);
    QuestionWriteWidgetController write(nullptr, nullptr);
    write.SetQuestionData(write_board::Record(board));
    write.LoadQuestion();
    write.ShowWindow();
    QuestionWriteWidget* window = write.Window();
    window->move(20, 20);
    window->resize(960, 700);
    // Thumbnails are requested only once the window is up, a stream client is connected and the
    // orientation has become 1.
    if (!WaitFor([&] { return window->isVisible() && box.StreamClientCount() > 0 && write.Orientation() == 1; })) return 5;
    write.OnThumbnailTimeout();
    // Waits for exactly one cached thumbnail per student, so the grid is not saved half filled.
    if (!WaitFor([&] { return write.CachedThumbnails() == students.size(); })) return 6;
    write.RefreshAnswers();
    picture_tool::Pump(300);
    picture_tool::Save(window, folder, "write_board-grid.png");

    window->CompareButton()->click();
    window->OnCellClicked(write.Model()->index(0, 0));
    // Rows 0 and 2 make two selections, within the limit of four set above; the grid needs at
    // least three answers.
    window->OnCellClicked(write.Model()->index(2, 0));
    // The condition is never true, so this is a plain delay lasting the whole wait limit, and its
    // false result is no failure.
    WaitFor([] { return false; });
    picture_tool::Save(window, folder, "write_board-compare.png");
    window->CancelButton()->click();

    write.OpenAnswerDetail(write_board::Answer(students.at(0).toObject()));
    WriteDetailWidget* detail = write.Detail()->Window();
    // The background stays null until an image is set, so visibility alone would not be enough for
    // this picture.
    if (!WaitFor([&] { return !detail->HandwritingView()->Background().isNull(); })) return 7;
    picture_tool::Save(detail, folder, "write_board-detail.png");
    detail->close();

    const QJsonObject shortAnswer = Answered(students, 9);
    classroom->SetQuestion(shortAnswer);
    // A second controller is used while the first still exists; both last until main returns.
    QuestionWriteWidgetController cards(nullptr, nullptr);
    cards.SetQuestionData(write_board::Record(shortAnswer));
    cards.LoadQuestion();
    cards.ShowWindow();
    cards.Window()->move(20, 20);
    cards.Window()->resize(960, 700);
    if (!WaitFor([&] { return cards.Window()->isVisible(); })) return 8;
    picture_tool::Save(cards.Window(), folder, "write_board-short.png");
    return 0;
}

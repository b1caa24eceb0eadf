// Pictures of the sign-in window of a lesson and of an online lesson, the in-class panel of an
// online lesson and the end-of-class box. Run under Xvfb:
//   sign_in_shots [--address ip] [--out docs]
#include <QApplication>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "BoxClassroom.h"
#include "BoxSignIn.h"
#include "BoxSimulator.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HavingClassInfoWidget.h"
#include "HavingClassWidgetController.h"
#include "HomeWidgetController.h"
#include "LiveDisplayLogin.h"
#include "OLCRFinishClassWidgetController.h"
#include "OLCRHavingClassWidget.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SignInFixture.h"
#include "SignInItemModel.h"
#include "SignInWidgetController.h"

namespace {
using picture_tool::kWaitMs;
using picture_tool::Pump;
using picture_tool::WaitFor;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// A round photo of a student: a coloured disc with an initial.
QString Photo(const QColor& colour, const QString& initial) {
    QImage image(72, 72, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(image.rect());
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, initial);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

const QStringList kNames{"Mia", "Jonas", "Amara", "Leo", "Sofia", "Ravi", "Elin", "Tom", "Yara", "Niko", "Hannah", "Omar",
                         "Lucia", "Ben", "Ingrid", "Kofi", "Ellie", "Mateo", "Aisha", "Finn", "Greta", "Sami", "Nell", "Yuki"};

QJsonArray Students(const QString& classId, int count, int offset, bool visitors) {
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        const QString name = kNames.value((i + offset) % kNames.size());
        QJsonObject s = BoxSignIn::MakeStudent(QStringLiteral("%1-%2").arg(classId).arg(i), classId,
                                               QStringLiteral("2024%1").arg(i + 1 + offset, 3, 10, QLatin1Char('0')),
                                               i % 3 == 2 ? 0 : 1700000000000LL + i);
        s.insert(QStringLiteral("StudentName"), name);
        if (visitors && i == count - 1) s.insert(QStringLiteral("ClassrollNumber"), QString());
        if (i == 1) {
            s.insert(QStringLiteral("DeviceType"), 3);
            s.insert(QStringLiteral("StudentPhoto"), Photo(QColor(0x00, 0x78, 0xFF), name.left(1)));
        }
        out.append(s);
    }
    return out;
}

// The online lesson's room with names that read like one: my classroom's classes 7B and 7C, and
// three classrooms of other schools, each with its teacher and one class.
QJsonObject ShotRoom() {
    struct Place { const char* school; const char* teacher; const char* grade; const char* className; };
    static const Place places[] = {{"Northfield School", "Maya Chen", "Grade 7 ", ""},
                                   {"Riverside Primary", "Leo Fischer", "Grade 7 ", "A"},
                                   {"Hillview School", "Amara Okafor", "Grade 8 ", "D"},
                                   {"Lakeside Academy", "Noah Petrov", "Grade 7 ", "E"}};
    QJsonObject room = signin::RoomJson({QStringLiteral("class-a"), QStringLiteral("class-b")}, 3);
    const QHash<QString, QString> myClasses{{QStringLiteral("class-a"), QStringLiteral("B")},
                                            {QStringLiteral("class-b"), QStringLiteral("C")}};
    auto named = [&](QJsonObject member, int number) {
        const Place& place = places[number];
        member.insert("School", QJsonObject{{"SchoolId", QStringLiteral("school-%1").arg(number)},
                                            {"SchoolName", QString::fromLatin1(place.school)}});
        member.insert("UserName", QString::fromLatin1(place.teacher));
        QJsonArray classes = member.value("ClassList").toArray();
        for (int i = 0; i < classes.size(); ++i) {
            QJsonObject c = classes.at(i).toObject();
            const QString id = c.value("ClassId").toString();
            c.insert("ClassName", myClasses.value(id, QString::fromLatin1(place.className)));
            c.insert("GradeName", QString::fromLatin1(place.grade));
            classes.replace(i, c);
        }
        member.insert("ClassList", classes);
        return member;
    };
    QJsonArray all = room.value("MemberList").toArray();
    for (int i = 0; i < all.size(); ++i) all.replace(i, named(all.at(i).toObject(), i));
    QJsonArray slaves = room.value("SlaveClasses").toArray();
    for (int i = 0; i < slaves.size(); ++i) slaves.replace(i, named(slaves.at(i).toObject(), i + 1));
    room.insert("MemberList", all);
    room.insert("SlaveClasses", slaves);
    return room;
}

bool Shot(QWidget* window, const QString& file) { return picture_tool::SaveFrame(*window, file); }
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/sign_in_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out() + '/';

    const BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    int failures = 0;
    manager->ShowHomeWidget();
    QWidget* window = manager->HomeController()->Widget();
    window->setGeometry(40, 40, 1280, 760);
    Pump(300);
    HDKTClassroomManager* classroom = manager->ClassroomManager();
    classroom->SetParentWidget(window);
    BoxClassroom* lesson = BoxClassroom::Of(&box);
    BoxSignIn* signIn = BoxSignIn::Of(&box);

    // A lesson of this classroom alone: the manager opens the sign-in when the box enters it.
    lesson->SetLessonHeader(signin::HeaderJson(1, 0));
    signIn->SetStudents(Students(QStringLiteral("class-a"), 22, 0, true));
    classroom->RenewSubscriptions();
    AppManager::DefaultManager()->StartStatusSync();
    if (!WaitFor([&] { return box.SubscriberCount(QStringLiteral("HDKTClassroomStatusNotify")) > 0; })) return 10;
    lesson->SetHDKTStatus(3);
    if (!WaitFor([&] {
            return classroom->SignInController() && classroom->SignInController()->Widget()->isVisible() &&
                   classroom->SignInController()->SignInModel()->rowCount() == 22;
        }))
        return 4;
    {
        QWidget* screen = classroom->SignInController()->Widget();
        screen->setGeometry(120, 80, 864, 630);
        Pump(300);
        failures += Shot(screen, folder + "sign_in-window.png") ? 0 : 1;
        classroom->SignInController()->Hide();
    }

    // An online lesson led here: my classroom of two classes and three member classrooms.
    const QJsonObject header = signin::HeaderJson(1, 2);
    lesson->SetLessonHeader(header);
    lesson->SetRoom(ShotRoom());
    QJsonArray all = Students(QStringLiteral("class-a"), 14, 0, false);
    for (const QJsonValue& v : Students(QStringLiteral("class-b"), 9, 14, false)) all.append(v);
    for (const QJsonValue& v : Students(QStringLiteral("member-1-c"), 12, 3, false)) all.append(v);
    for (const QJsonValue& v : Students(QStringLiteral("member-3-c"), 8, 5, false)) all.append(v);
    signIn->SetStudents(all);
    HDKTLessonHeaderData record;
    record.SetPropertyWithJsonObject(header);
    Data()->UpdateHDKTLessonHeaderData(record);
    classroom->LoadCourseInClass();
    Pump(500);
    {
        SignInWidgetController online(nullptr, nullptr);
        online.Show();
        if (!WaitFor([&] { return online.SignInModel()->rowCount() == 23; })) return 5;
        online.Widget()->setGeometry(120, 80, 864, 630);
        Pump(300);
        failures += Shot(online.Widget(), folder + "sign_in-online.png") ? 0 : 1;
    }

    // The in-class panel of that lesson, and its end-of-class box.
    lesson->SetHDKTStatus(4);
    Pump(500);
    Data()->UpdateHDKTLessonHeaderData(record);
    classroom->HavingClassroom();
    HavingClassWidgetController* panel = classroom->InClassPanel();
    if (!panel) return 6;
    auto* panelWindow = static_cast<OLCRHavingClassWidget*>(panel->Widget());
    if (!WaitFor([&] { return !panelWindow->LessonTime()->TitleLabel()->text().isEmpty(); })) return 7;
    panelWindow->move(200, 200);
    Pump(300);
    failures += Shot(panelWindow, folder + "sign_in-panel.png") ? 0 : 1;
    panelWindow->FinishButton()->click();
    if (!WaitFor([&] { return panel->FinishController() && panel->FinishController()->Widget()->isVisible(); })) return 8;
    failures += Shot(panel->FinishController()->Widget(), folder + "sign_in-end-of-class.png") ? 0 : 1;

    classroom->CloseAllWindows();
    manager->ResetToLogin();
    Pump(200);
    return failures == 0 ? 0 : 9;
}

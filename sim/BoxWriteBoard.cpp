/*
 * Plays the students' tablets for write-board questions. Each student gets a generated board of
 * handwritten strokes, which later drawing extends and which is rendered to PNG for thumbnails,
 * the detail view and the final pictures. Answers live in the classroom's current question:
 * UpdateAnswer copies it, changes one student's entry, stores it back and pushes the entry to
 * clients. The request handlers check their input and then push, stream or reply, while
 * OnAnswerSent starts the work that follows a reply. SetStudents has to run before there are
 * boards, and a question has to be set before answers can be recorded.
 */
#include "BoxWriteBoard.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>
#include <QtMath>
#include <cmath>

#include "BoxClassroom.h"
#include "BoxPictures.h"
#include "BoxQuestions.h"
#include "StreamTypes.h"

namespace {

// A pen line as a stylus leaves it: lighter where it lands and lifts, fuller on the way down than
// across or up.
void DrawInk(QPainter& painter, const QPolygonF& points, QRgb ink, qreal weight) {
    if (points.isEmpty()) return;
    QPen pen(QColor(ink), weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // One point gives no segments, so the loop below would draw nothing; the round cap makes it a
    // dot.
    if (points.size() == 1) {
        painter.setPen(pen);
        painter.drawPoint(points.first());
        return;
    }
    const int segments = points.size() - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF a = points.at(i);
        const QPointF b = points.at(i + 1);
        const qreal t = (i + 0.5) / segments;
        // The width climbs from 0.6 at both ends and is full from 0.16 of the way in. With 10
        // segments the first has t = 0.05 and gets 0.6 + 2.5 * 0.05 = 0.725; a single segment has
        // t = 0.5 and full width.
        const qreal ends = qMin(1.0, 0.6 + 2.5 * qMin(t, 1.0 - t));
        const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // y grows downwards, so down is 1 for a line straight down, 0 across and -1 straight up,
        // which makes the factor below 1.05, 0.85 or 0.65. Two equal points have length 0 and
        // count as level.
        const qreal down = length > 0 ? (b.y() - a.y()) / length : 0;
        pen.setWidthF(weight * ends * (0.85 + 0.2 * down));
        painter.setPen(pen);
        painter.drawLine(a, b);
    }
}
constexpr int kResultBadRequest = 1;
constexpr int kResultNoQuestion = 2;
constexpr int kRandomPick = 5;
constexpr int kRushAnswer = 6;
constexpr int kWriteBoard = 8;
constexpr int kFinished = 3;
constexpr int kShowClose = 1;
constexpr int kShowOpen = 2;
constexpr int kMaxConfirms = 1000;  // ours: what the log keeps
constexpr int kClassIdBytes = 64;
constexpr int kRuledLines = 10;  // the tablet's sheet
// The board's saved picture as the detail shows it.
constexpr int kDetailWidth = 800;
constexpr int kDetailHeight = 500;
constexpr int kDeviceIdBytes = 76;
const QString kId = QStringLiteral("StudentAccountId");
const QString kRecords = QStringLiteral("AnswerRecords");
const QString kAnswers = QStringLiteral("StudentAnswers");
const QString kQuestionId = QStringLiteral("LessonQuestionId");

QJsonObject Pushed(const QJsonObject& data) { return QJsonObject{{"Pushed", true}, {"Data", data}}; }

// DrawType 0 sets the pen down and 1 continues the line; Picture relies on this to separate lines.
QJsonObject Point(int drawType, int x, int y) { return QJsonObject{{"DrawType", drawType}, {"X", x}, {"Y", y}}; }

QByteArray Png(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Writes two bytes per UTF-16 unit, low byte first, and cuts off what does not fit: 64 bytes take
// 32 units. The rest of the field is left alone, so the caller provides the zeros that pad it.
void PutText(QByteArray* out, int offset, int bytes, const QString& text) {
    const int units = qMin(text.size(), bytes / 2);
    for (int i = 0; i < units; ++i) {
        const ushort unit = text.at(i).unicode();
        (*out)[offset + 2 * i] = char(unit & 0xFF);
        (*out)[offset + 2 * i + 1] = char(unit >> 8);
    }
}

// memcpy is used because the offset need not be aligned for an integer.
void PutInt(QByteArray* out, int offset, qint32 value) {
    const qint32 le = qToLittleEndian(value);
    memcpy(out->data() + offset, &le, sizeof(le));
}
}  // namespace

BoxWriteBoard::BoxWriteBoard(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxWriteBoard"));
    box->SetHandler(QStringLiteral("HDKTQuestionConfirm"), [this](const QJsonObject& r) { return Confirm(r); });
    box->SetHandler(QStringLiteral("HDKTQuestionWriteGet"), [this](const QJsonObject&) {
        // The question id is added on each request instead of being kept in m_setting, so the
        // reply names the current question.
        QJsonObject data = m_setting;
        const QJsonObject question = Question();
        data.insert(QStringLiteral("InteractiveQuestionId"), question.value(kQuestionId));
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", data}}};
    });
    box->SetHandler(QStringLiteral("HDKTQuestionWriteSet"), [this](const QJsonObject& r) { return WriteSet(r); });
    box->SetHandler(QStringLiteral("HDKTQuestionCast"), [this](const QJsonObject& r) { return Cast(r); });
    box->SetHandler(QStringLiteral("HDKTStudentWriteBoardAnswerThumbnailList"),
                    [this](const QJsonObject& r) { return Thumbnails(r); });
    box->SetHandler(QStringLiteral("HDKTStudentWriteBoardAnswerShow"), [this](const QJsonObject& r) { return Show(r); });
    // Picks and final pictures hang on this signal instead of a handler, so the client has its
    // reply before they follow.
    connect(box, &BoxSimulator::answerSent, this, &BoxWriteBoard::OnAnswerSent);
}

BoxWriteBoard* BoxWriteBoard::Of(BoxSimulator* box) {
    return box->findChild<BoxWriteBoard*>(QStringLiteral("BoxWriteBoard"), Qt::FindDirectChildrenOnly);
}

QJsonObject BoxWriteBoard::MakeStudent(const QString& id, const QString& name, const QString& classId,
                                       const QString& deviceId, int terminalType) {
    QJsonObject student = BoxQuestions::MakeStudent(id, name, QStringLiteral("master"), classId);
    student.insert(QStringLiteral("DeviceId"), deviceId);
    student.insert(QStringLiteral("TerminalType"), terminalType);
    student.insert(QStringLiteral("StudentAccountType"), 1);
    // 0 marks a student who has not answered. Draw, AnswerText and Pick raise it, and
    // PublishFinalPictures passes over those still at 0.
    student.insert(QStringLiteral("AnsweredStamp"), 0);
    return student;
}

void BoxWriteBoard::SetStudents(const QJsonArray& students) {
    BoxQuestions* questions = BoxQuestions::Of(m_box);
    if (!questions) return;
    questions->SetStudents(students);
    // The old boards go with the old class. The list is read back from BoxQuestions so that the
    // boards match the students it holds; the place in that list picks the text and the pen.
    m_boards.clear();
    int n = 0;
    for (const QJsonValue& s : questions->Students()) {
        const QString id = s.toObject().value(kId).toString();
        m_boards.insert(id, HandwrittenBoard(id, n++));
    }
}

BoxWriteBoard::Board BoxWriteBoard::HandwrittenBoard(const QString& studentId, int index) {
    // What each student wrote to "Draw the water cycle and label its four stages", the n-th student
    // the n-th answer, short enough for the board's strokes; some add a little drawing.
    enum Extra { None, Sun, Underline, Box, Cloud };
    const struct {
        const char* text;
        Extra extra;
    } answers[] = {
        {"evaporation\nthen rain", Cloud},
        {"Evaporation,\ncondensation", None},
        {"sun heats the sea\n= water vapour", Sun},
        {"EVAPORATE\nCONDENSE\nRAIN\nCOLLECT", Underline},
        {"sea - cloud - rain\n- river - sea!", None},
        {"condensation?", None},
        {"1 vapour\n2 clouds\n3 rain\n4 rivers", Box},
        {"rain, rivers", Underline},
        {"vapour, clouds,\nrain", Sun},
        {"evap, cond,\nprecip, collect", None},
    };
    const int count = int(sizeof(answers) / sizeof(answers[0]));
    // Ten texts are shared out in turn, so index 10 gets the first one again.
    const auto& answer = answers[index % count];
    // The hand: its own size, lean, spacing, steadiness, where it starts and how hard it presses,
    // from the student's place in the class and id (a name hashed the same way on every run).
    quint32 hash = 2166136261u;
    for (const QChar c : studentId) hash = (hash ^ c.unicode()) * 16777619u;
    // Gives a trait a fixed value: the salt names the trait, the hash and index the student, and
    // 16 bits of the mix become a share of the range, both ends included. Nothing is carried from
    // call to call, so the calls may change order without changing a board. A new trait needs an
    // unused salt, or it would rise and fall with another one; the lines below take 20 and 40
    // upwards.
    auto pick = [&](int salt, qreal from, qreal to) {
        const quint32 h = (hash ^ quint32(index * 7919 + salt * 104729)) * 2654435761u;
        return from + (to - from) * ((h >> 8) & 0xFFFF) / 65535.0;
    };
    // A pupil's hand on the tablet's ruled sheet: capitals and ascenders within one line gap, each
    // line of the answer written on a ruled line, the lines one under the other.
    constexpr qreal gap = qreal(kBoardHeight) / kRuledLines;
    box_pictures::Hand hand;
    hand.size = pick(1, 0.6 * gap, 0.76 * gap);
    hand.slant = pick(2, -0.06, 0.3);
    hand.spacing = pick(3, 0.9, 1.2);
    hand.wobble = pick(4, 0.11, 0.2);
    hand.tilt = pick(5, -1.2, 1.2);
    hand.width = pick(9, 0.85, 1.2);
    hand.body = pick(10, 0.85, 1.15);
    hand.seed = hash + quint32(index);
    const QStringList lines = QString::fromLatin1(answer.text).split(QLatin1Char('\n'));
    // Never off the board: a long line is written smaller.
    const qreal beside = answer.extra == Sun || answer.extra == Cloud ? 320 : 0;  // room for the drawing
    const qreal room = kBoardWidth - 2 * 120.0 - beside;
    // Holds hand by reference, so the second call measures the reduced size.
    auto widestLine = [&lines, &hand] {
        qreal widest = 0;
        for (const QString& text : lines) widest = qMax(widest, box_pictures::HandwritingSize(text, hand).width());
        return widest;
    };
    hand.size *= qMin(1.0, room / widestLine());
    const qreal widest = widestLine();
    // The first ruled line written on: a line free above it and below the last, for a box or an underline.
    const int lastFirst = qMax(2, kRuledLines - 1 - int(lines.size()));
    const int firstLine = qMin(lastFirst, int(pick(7, 2, lastFirst + 0.99)));
    // The inner qMax keeps the range's upper end above 110 even when the text takes all the room.
    const qreal left = pick(6, 110, qMax(111.0, kBoardWidth - 110 - beside - widest));
    QList<QPolygonF> strokes;
    for (int l = 0; l < lines.size(); ++l) {
        // Each line starts a little off the margin and sits a little off its ruled line.
        const QPointF origin(left + pick(20 + l, -18, 18), gap * (firstLine + l) + pick(40 + l, -5, 3));
        box_pictures::Hand lineHand = hand;
        lineHand.seed = hand.seed + quint32(l) * 7919u;
        strokes << box_pictures::Handwriting(lines.at(l), origin, lineHand);
    }
    // The bounds of the writing place the drawing. They start null, and Qt's union ignores a null
    // rectangle, so the corner at 0,0 does not get in.
    QRectF written;
    for (const QPolygonF& stroke : strokes) written |= stroke.boundingRect();
    auto line = [](const QVector<QPointF>& points) { return QPolygonF(points); };
    // An arc of 25 points with angles in degrees. As y grows downwards, 90 is the bottom, 180 the
    // left and 270 the top, so rising angles run clockwise on the sheet.
    auto ring = [](const QPointF& centre, qreal rx, qreal ry, qreal from, qreal to) {
        QPolygonF arc;
        for (int i = 0; i <= 24; ++i) {
            const qreal a = qDegreesToRadians(from + (to - from) * i / 24);
            arc << QPointF(centre.x() + rx * qCos(a), centre.y() + ry * qSin(a));
        }
        return arc;
    };
    switch (answer.extra) {
    case Sun: {
        // The centre keeps 170 from the right and top edges, since the rays reach 145 from it.
        const QPointF c(qMin(written.right() + 200, kBoardWidth - 170.0), qMax(170.0, written.top()));
        strokes << ring(c, 70, 70, 0, 350);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            strokes << line({c + QPointF(qCos(a) * 100, qSin(a) * 100), c + QPointF(qCos(a) * 145, qSin(a) * 145)});
        }
        break;
    }
    case Underline:
        strokes << line({QPointF(written.left(), written.bottom() + 40),
                             QPointF(written.center().x(), written.bottom() + 48), QPointF(written.right(), written.bottom() + 36)});
        break;
    case Box:
        // The corners miss a true rectangle by differing amounts, and the last point lies 10 below
        // the first, so the frame does not quite close.
        strokes << line({written.topLeft() + QPointF(-40, -40), written.topRight() + QPointF(40, -30),
                             written.bottomRight() + QPointF(45, 40), written.bottomLeft() + QPointF(-35, 45),
                             written.topLeft() + QPointF(-40, -30)});
        break;
    case Cloud: {
        // A cloud: three bumps over a flat base, and rain falling from it, about two lines high.
        constexpr qreal k = 0.7;
        // The right bump ends (85 + 60) * 0.7 = 101.5 from the centre, within the 150 kept to the
        // edge.
        const QPointF c(qMin(written.right() + 160, kBoardWidth - 150.0), written.center().y() - 20);
        auto at = [&](qreal x, qreal y) { return c + QPointF(x * k, y * k); };
        // The left bump runs from the bottom past the left to the top, the middle one over the
        // top, the right one from the top to the bottom. 450 is 90 plus a full turn, so that arc
        // passes the right side.
        strokes << ring(at(-90, 0), 60 * k, 55 * k, 90, 270) << ring(at(-20, -40), 75 * k, 70 * k, 180, 360)
                << ring(at(85, -5), 60 * k, 55 * k, 270, 450) << line({at(-90, 55), at(-5, 58), at(85, 50)});
        for (int i = -1; i <= 1; ++i) strokes << line({at(i * 60 - 5, 95), at(i * 60 - 22, 150)});
        break;
    }
    case None: break;
    }
    // Room left for what the student draws later.
    while (strokes.size() > kMaxStrokes - 16) strokes.removeLast();
    Board board;
    for (const QPolygonF& stroke : strokes) {
        QJsonArray points;
        for (int i = 0; i < stroke.size() && i < kMaxPointsPerStroke; ++i) {
            const QPointF at = stroke.at(i);
            // Rounded to whole units and held within the board, edges included.
            points.append(Point(i == 0 ? 0 : 1, qBound(0, qRound(at.x()), kBoardWidth), qBound(0, qRound(at.y()), kBoardHeight)));
        }
        board.strokes << points;
    }
    // Splits the board for Show: strokes before this index are in the tablet's saved picture, the
    // later ones go out as points. A board with no more than kUnsavedStrokes strokes has nothing
    // saved.
    board.saved = qMax(0, board.strokes.size() - kUnsavedStrokes);
    board.weight = pick(8, 0.8, 1.3);
    // Each student's own pen: blues, blacks and greens, neighbours never alike; one red pen in a class.
    static const QRgb pens[] = {0xFF1F3F99u, 0xFF222222u, 0xFF1E6B3Au, 0xFF2B2F6Eu, 0xFF3A3A3Au,
                                0xFF245A9Eu, 0xFF4A2D7Fu, 0xFF17494Du, 0xFF1B2A44u};
    const int penCount = int(sizeof(pens) / sizeof(pens[0]));
    // Only index 5 gets the red pen; index 14, which also maps to entry 5, gets the pen listed
    // there.
    board.ink = index == 5 ? 0xFFB3202Au : pens[index % penCount];
    return board;
}

// Returns a copy, empty without a classroom. A change to it takes effect only once it is handed to
// SetQuestion.
QJsonObject BoxWriteBoard::Question() const {
    BoxClassroom* classroom = BoxClassroom::Of(m_box);
    return classroom ? classroom->Question() : QJsonObject();
}

QJsonObject BoxWriteBoard::Student(const QString& studentId) const {
    BoxQuestions* questions = BoxQuestions::Of(m_box);
    if (!questions) return {};
    for (const QJsonValue& s : questions->Students()) {
        if (s.toObject().value(kId).toString() == studentId) return s.toObject();
    }
    return {};
}

// Question, record list, answer list and entry are each taken out as copies, so the way back has
// to put each level into the one above it. Gives false without a question or for a student found
// neither in the record nor in the class; then nothing is stored or pushed.
bool BoxWriteBoard::UpdateAnswer(const QString& studentId, const QJsonObject& fields, bool firstRecord) {
    QJsonObject question = Question();
    if (question.isEmpty()) return false;
    QJsonArray records = question.value(kRecords).toArray();
    // A question without records gets its first one here, and index is then 0 either way.
    if (records.isEmpty()) records.append(QJsonObject{{kAnswers, QJsonArray()}});
    const int index = firstRecord ? 0 : records.size() - 1;
    QJsonArray answers = records.at(index).toObject().value(kAnswers).toArray();
    QJsonObject answer;
    int at = -1;
    for (int i = 0; i < answers.size(); ++i) {
        if (answers.at(i).toObject().value(kId).toString() == studentId) {
            answer = answers.at(i).toObject();
            at = i;
        }
    }
    if (at < 0) {
        // No entry yet: the student's own object is the start, so the answer brings along fields
        // such as DeviceId, which Thumbnails reads.
        answer = Student(studentId);
        if (answer.isEmpty()) return false;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) answer.insert(it.key(), it.value());
    if (at < 0) {
        answers.append(answer);
    } else {
        answers.replace(at, answer);
    }
    records.replace(index, QJsonObject{{kAnswers, answers}});
    question.insert(kRecords, records);
    // A question was found, so the classroom exists. Storing comes before pushing, so a client
    // that asks as soon as it is notified gets the new answer.
    BoxClassroom::Of(m_box)->SetQuestion(question);
    m_box->Push(QStringLiteral("HDKTStudentAnswerNotify"), Pushed(answer));
    return true;
}

void BoxWriteBoard::SetPick(const QString& studentId, int delayMs) {
    m_pick = studentId;
    // The delay is held between 0 and one minute.
    m_pickDelayMs = qBound(0, delayMs, 60000);
}

// An empty id stands for the first student of the class. The pick goes into the first record,
// unlike drawings and text, which go into the last. The stamp is the next number in a shared
// count, so later answers have higher ones.
bool BoxWriteBoard::Pick(const QString& studentId) {
    QString id = studentId;
    if (id.isEmpty()) {
        BoxQuestions* questions = BoxQuestions::Of(m_box);
        if (!questions || questions->Students().isEmpty()) return false;
        id = questions->Students().first().toObject().value(kId).toString();
    }
    return UpdateAnswer(id, QJsonObject{{"AnsweredStamp", ++m_stamp}}, true);
}

void BoxWriteBoard::OnAnswerSent(const QString& api, int result) {
    if (result != 0) return;
    const QJsonObject question = Question();
    const int type = question.value(QStringLiteral("QuestionType")).toInt();
    if (api == QLatin1String("HDKTStartQuestion") && (type == kRandomPick || type == kRushAnswer)) {
        const QString questionId = question.value(kQuestionId).toString();
        QTimer::singleShot(m_pickDelayMs, this, [this, questionId] {
            // The question may change during the delay, and then the pick is dropped. m_pick is
            // read only now, so SetPick still has an effect while the timer runs.
            if (Question().value(kQuestionId).toString() == questionId) Pick(m_pick);
        });
    } else if (api == QLatin1String("HDKTQuestionOperation") && type == kWriteBoard &&
               question.value(QStringLiteral("CurrentStatus")).toInt() == kFinished) {
        PublishFinalPictures();
    }
}

// False without a board or points, or when the board is full. Otherwise the stroke is kept, and
// the result tells whether the answer was recorded: without a question it is false although the
// stroke is on the board.
bool BoxWriteBoard::Draw(const QString& studentId, const QList<QPoint>& points, bool joinLast) {
    if (!m_boards.contains(studentId) || points.isEmpty()) return false;
    Board& board = m_boards[studentId];
    if (board.strokes.size() >= kMaxStrokes) return false;
    QJsonArray stroke;
    for (int i = 0; i < points.size() && i < kMaxPointsPerStroke; ++i) {
        // With joinLast the first point is marked 1 too, so it continues the line before it.
        // Points beyond kMaxPointsPerStroke are dropped.
        stroke.append(Point(i == 0 && !joinLast ? 0 : 1, points.at(i).x(), points.at(i).y()));
    }
    board.strokes << stroke;
    if (m_openStudent == studentId) {
        // LatestPoints holds this stroke alone; whoever opened the board got the earlier ones from
        // Show.
        const QJsonObject drawing{{"BoardWidth", kBoardWidth}, {"BoardHeight", kBoardHeight}, {"LatestPoints", stroke}};
        m_box->Push(QStringLiteral("HDKTStudentWriteBoardAnswerShowNotify"),
                    Pushed(QJsonObject{{kId, studentId}, {"WriteBoardAnswer", drawing}}));
    }
    return UpdateAnswer(studentId, QJsonObject{{"AnsweredStamp", ++m_stamp}});
}

bool BoxWriteBoard::AnswerText(const QString& studentId, const QString& text) {
    return UpdateAnswer(studentId, QJsonObject{{"AnsweredStamp", ++m_stamp},
                                               {"AnswerItemList", QJsonArray{text}}});
}

QByteArray BoxWriteBoard::BoardPicture(const QString& studentId, const QSize& size) const {
    // -1 asks for all strokes. SavedPicture passes a count instead, where 0 gives an empty ruled
    // sheet.
    return Picture(studentId, size, -1);
}

QByteArray BoxWriteBoard::SavedPicture(const QString& studentId, const QSize& size) const {
    return Picture(studentId, size, m_boards.value(studentId).saved);
}

QByteArray BoxWriteBoard::Picture(const QString& studentId, const QSize& size, int strokes) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tablet's ruled sheet.
    painter.setPen(QPen(QColor(QStringLiteral("#DDDDDD")), qMax(1.0, size.height() / 250.0)));
    for (int i = 1; i < kRuledLines; ++i) {
        const qreal y = qreal(size.height()) * i / kRuledLines;
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    // An unknown student has no strokes and gets the ruled sheet alone.
    const Board board = m_boards.value(studentId);
    // A fine tablet pen: about 2 px on the 800 px sheet, at least 1.6 px on a thumbnail.
    const qreal weight = qMax(1.6, size.width() / 400.0 * board.weight);
    // Width and height scale separately, so a size with other proportions than the board stretches
    // the writing.
    const double sx = double(size.width()) / kBoardWidth;
    const double sy = double(size.height()) / kBoardHeight;
    const int drawn = strokes < 0 ? board.strokes.size() : qMin(strokes, board.strokes.size());
    for (int s = 0; s < drawn; ++s) {
        const QJsonArray& stroke = board.strokes.at(s);
        QPolygonF points;
        for (const QJsonValue& v : stroke) {
            const QJsonObject p = v.toObject();
            const QPointF at(p.value("X").toInt() * sx, p.value("Y").toInt() * sy);
            // A 0 inside a stroke lifts the pen: what was gathered is drawn and a new line begins.
            if (p.value("DrawType").toInt() == 0 && !points.isEmpty()) {
                DrawInk(painter, points, board.ink, weight);
                points.clear();
            }
            points << at;
        }
        DrawInk(painter, points, board.ink, weight);
    }
    painter.end();
    return Png(image);
}

QString BoxWriteBoard::FinalPicturePath(const QString& studentId) const {
    // Encoding turns a slash in an id into %2F, so the id cannot add a folder: a/b becomes
    // writeboard/a%2Fb.png.
    return QStringLiteral("writeboard/%1.png").arg(QString::fromLatin1(QUrl::toPercentEncoding(studentId)));
}

// Works on the last record, for students with both a stamp and a board. The question is stored
// once at the end, after the files are registered, so a link in an answer already has its picture
// behind it.
void BoxWriteBoard::PublishFinalPictures() {
    QJsonObject question = Question();
    QJsonArray records = question.value(kRecords).toArray();
    if (records.isEmpty()) return;
    QJsonArray answers = records.last().toObject().value(kAnswers).toArray();
    for (int i = 0; i < answers.size(); ++i) {
        QJsonObject answer = answers.at(i).toObject();
        const QString id = answer.value(kId).toString();
        if (answer.value(QStringLiteral("AnsweredStamp")).toVariant().toLongLong() <= 0 || !m_boards.contains(id)) continue;
        // The tablet keeps its final picture turned a quarter to the right, as it was held.
        QImage board = QImage::fromData(BoardPicture(id, QSize(800, 500)));
        BoxSimulator::FileAnswer file;
        // The turn makes the 800 by 500 picture 500 wide and 800 high.
        file.body = Png(board.transformed(QTransform().rotate(90)));
        file.contentType = "image/png";
        const QString path = FinalPicturePath(id);
        m_box->SetFileAnswer(path, file);
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(m_box->GetOptions().address);
        url.setPort(m_box->GetOptions().httpPort);
        url.setPath(QStringLiteral("/file"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("path"), path);
        url.setQuery(query);
        answer.insert(QStringLiteral("AnswerItems"), url.toString());
        answers.replace(i, answer);
    }
    records.replace(records.size() - 1, QJsonObject{{kAnswers, answers}});
    question.insert(kRecords, records);
    BoxClassroom::Of(m_box)->SetQuestion(question);
}

QByteArray BoxWriteBoard::ThumbnailMessage(const QString& classId, const QString& deviceId, const QByteArray& picture,
                                           int kind) {
    // 148 bytes come before the picture: kind at 0, class id at 4, device id at 68, picture size
    // at 144. Filling with zeros first pads ids that are shorter than their fields.
    QByteArray message(4 + kClassIdBytes + kDeviceIdBytes + 4, '\0');
    PutInt(&message, 0, kind);
    PutText(&message, 4, kClassIdBytes, classId);
    PutText(&message, 4 + kClassIdBytes, kDeviceIdBytes, deviceId);
    PutInt(&message, 4 + kClassIdBytes + kDeviceIdBytes, picture.size());
    return message + picture;
}

void BoxWriteBoard::SendThumbnail(const QString& classId, const QString& deviceId, const QByteArray& picture) {
    const QByteArray message = ThumbnailMessage(classId, deviceId, picture);
    // The range expression runs once, so the chunks of one picture share a frame number and the
    // next picture gets a new one.
    for (const QByteArray& chunk : BoxSimulator::ChunkFrame(stream_type::kWriteBoardThumbnail, ++m_frameId, message)) {
        m_box->SendStreamMessage(chunk);
    }
    ++m_thumbnailsSent;
}

void BoxWriteBoard::SetSetting(int size, int orientation, bool push) {
    m_setting = QJsonObject{{"ThumbnailSize", size}, {"Orientation", orientation}};
    if (!push) return;
    QJsonObject data = m_setting;
    data.insert(QStringLiteral("InteractiveQuestionId"), Question().value(kQuestionId));
    m_box->Push(QStringLiteral("HDKTQuestionWriteSetNotify"), Pushed(data));
}

BoxSimulator::Reply BoxWriteBoard::Confirm(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    // A missing or non-numeric mark becomes -1 and is refused, as are values above 2.
    const int mark = data.value(QStringLiteral("IsRight")).toInt(-1);
    if (mark < 0 || mark > 2 || data.value(kId).toString().isEmpty())
        return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("bad mark"), {}};
    // Turns away a mark for a question that has since been replaced.
    if (data.value(QStringLiteral("InteractiveQuestionId")).toString() != Question().value(kQuestionId).toString())
        return BoxSimulator::Reply{kResultNoQuestion, QStringLiteral("no such question"), {}};
    // Once the log is full, marks are still passed on but no longer kept.
    if (m_confirms.size() < kMaxConfirms) m_confirms << data;
    m_box->Push(QStringLiteral("HDKTQuestionConfirmNotify"), Pushed(data));
    return BoxSimulator::Reply{};
}

BoxSimulator::Reply BoxWriteBoard::WriteSet(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    // A missing value reads as 0, which lies below both ranges, so it is refused like a wrong one.
    const int size = data.value(QStringLiteral("ThumbnailSize")).toInt();
    const int orientation = data.value(QStringLiteral("Orientation")).toInt();
    if (size < 1 || size > 3 || orientation < 1 || orientation > 4)
        return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("bad setting"), {}};
    SetSetting(size, orientation);
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", m_setting}}};
}

BoxSimulator::Reply BoxWriteBoard::Cast(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    const QJsonArray ids = data.value(QStringLiteral("Projections")).toArray();
    if (ids.isEmpty() || ids.size() > kMaxProjections)
        return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("bad cast"), {}};
    m_lastCast.clear();
    for (const QJsonValue& id : ids) m_lastCast << id.toString();
    m_box->Push(QStringLiteral("HDKTQuestionCastNotify"), Pushed(data));
    return BoxSimulator::Reply{};
}

// The pictures leave through the stream while the request is handled; the reply carries none of
// them. An id without a board, or without an answer in the last record, is passed over silently,
// so a caller may receive fewer pictures than it asked for.
BoxSimulator::Reply BoxWriteBoard::Thumbnails(const QJsonObject& request) {
    const QJsonArray ids = request.value(QStringLiteral("Data")).toArray();
    if (ids.size() > kMaxThumbnailIds) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("too many"), {}};
    const QJsonObject question = Question();
    const QJsonArray records = question.value(kRecords).toArray();
    const QJsonArray answers = records.isEmpty() ? QJsonArray() : records.last().toObject().value(kAnswers).toArray();
    for (const QJsonValue& id : ids) {
        for (const QJsonValue& a : answers) {
            const QJsonObject answer = a.toObject();
            if (answer.value(kId).toString() != id.toString() || !m_boards.contains(id.toString())) continue;
            SendThumbnail(answer.value(QStringLiteral("ClassId")).toString(), answer.value(QStringLiteral("DeviceId")).toString(),
                          BoardPicture(id.toString(), QSize(320, 200)));
            break;
        }
    }
    return BoxSimulator::Reply{};
}

BoxSimulator::Reply BoxWriteBoard::Show(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    const int flag = data.value(QStringLiteral("OperatingFlag")).toInt();
    const QString id = data.value(kId).toString();
    if (flag == kShowClose) {
        // A close for another board is ignored, so a late close does not shut the one opened
        // since.
        if (m_openStudent == id) m_openStudent.clear();
        return BoxSimulator::Reply{};
    }
    if (flag != kShowOpen || !m_boards.contains(id))
        return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no such board"), {}};
    // From here on Draw pushes this student's new strokes. There is one open board at a time, so
    // opening another ends that for this one.
    m_openStudent = id;
    // The board so far: the picture its tablet saved (in the student's own pen) and the points of
    // the strokes written since.
    const QByteArray sheet = SavedPicture(id, QSize(kDetailWidth, kDetailHeight));
    const Board& board = m_boards[id];
    QJsonArray points;
    // Picture and points split at the same index, so a stroke is in one or the other. The strokes
    // run together in one list, where a point with DrawType 0 marks a new start.
    for (int s = board.saved; s < board.strokes.size(); ++s) {
        for (const QJsonValue& p : board.strokes.at(s)) points.append(p);
    }
    const QJsonObject drawing{{"BoardWidth", kBoardWidth},
                              {"BoardHeight", kBoardHeight},
                              {"PicCache", QString::fromLatin1(sheet.toBase64())},
                              {"PathPoints", points}};
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", QJsonObject{{kId, id}, {"WriteBoardAnswer", drawing}}}}};
}

// The box owns the new object. BoxClassroom and BoxQuestions are looked up at each use, so they
// may be installed after this.
void InstallWriteBoardBehaviour(BoxSimulator* box) { new BoxWriteBoard(box); }

// One repaint of a cell whose texts the box sent with 5 MB: the layout chooser's cell, the school
// card and the short-answer card, each painted from the record as the box's JSON fills it; and the
// box list's card of a box that announced names as long as a datagram holds (64,000 characters).
// Beside them, what laying out the whole name costs (the font measure and elision each of those
// cells ran on every repaint before names were cut where they come in).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QStandardItemModel>

#include "CommonApi.h"
#include "DeviceItemDelegate.h"
#include "LoginRoles.h"
#include "LayoutShotSelectDelegate.h"
#include "LayoutShotSelectModel.h"
#include "OLCRSchoolItemDelegate.h"
#include "OLCRSchoolItemModel.h"
#include "QuestionTypes.h"
#include "QuestionWriteItemDelegate.h"
#include "QuestionWriteModel.h"

namespace {

const QString& Huge() {
    static const QString text(5 * 1024 * 1024, QLatin1Char('w'));
    return text;
}

template <typename Record>
Record FromBox(const QJsonObject& json) {
    Record record;
    record.SetPropertyWithJsonObject(json);
    return record;
}

void Paint(benchmark::State& state, QAbstractItemDelegate& delegate, const QModelIndex& index, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.font = QApplication::font();
    for (auto _ : state) {
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
    }
}

void BM_LayoutCell(benchmark::State& state) {
    const auto item = FromBox<LayoutSnapshotItem>({{"SnapshotId", 3}, {"SnapshotName", Huge()}});
    QStandardItemModel model;
    auto* row = new QStandardItem(item.GetSnapshotName());
    row->setData(QVariant::fromValue(item), LayoutShotSelectModel::kItemRole);
    model.appendRow(row);
    LayoutShotSelectDelegate delegate;
    Paint(state, delegate, model.index(0, 0), QSize(LayoutShotSelectDelegate::kCellWidth, LayoutShotSelectDelegate::kCellHeight));
}

void BM_SchoolCard(benchmark::State& state) {
    const auto user = FromBox<EduUserModel>({{"Id", "c-1"}, {"Org", Huge()}, {"UserName", Huge()}});
    QStandardItemModel model;
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue(user), OLCRSchoolItemModel::kUserRole);
    model.appendRow(row);
    OLCRSchoolItemDelegate delegate;
    QStyleOptionViewItem option;
    Paint(state, delegate, model.index(0, 0), delegate.sizeHint(option, model.index(0, 0)));
}

void BM_ShortAnswerCard(benchmark::State& state) {
    const auto answer = FromBox<HDKTStudentAnswerData>(
        {{"StudentAccountId", "s1"}, {"StudentName", Huge().left(2 * 1024 * 1024)}, {"AnswerItemList", QJsonArray{Huge()}}});
    QStandardItemModel model;
    auto* row = new QStandardItem(answer.GetStudentAccountId());
    row->setData(QVariant::fromValue(answer), QuestionWriteModel::AnswerRole);
    model.appendRow(row);
    QuestionWriteItemDelegate delegate(question_type::kShortAnswer, 1);
    Paint(state, delegate, model.index(0, 0), QSize(270, 200 + 48));
}

const QString& Announced() {
    static const QString text(64000, QLatin1Char('w'));
    return text;
}

void BM_BoxCard(benchmark::State& state) {
    const auto device = FromBox<Device>({{"HWId", "HW-1"}, {"FriendName", Announced()}, {"Ipv4", "127.0.0.2"},
                                         {"Status", 2}, {"ClassTeacherName", Announced()}, {"TeacherKind", 1}});
    QStandardItemModel model;
    auto* row = new QStandardItem(device.GetHWId());
    row->setData(QVariant::fromValue(device), LoginRole::Data);
    row->setData(1, LoginRole::Kind);
    model.appendRow(row);
    DeviceItemDelegate delegate;
    Paint(state, delegate, model.index(0, 0), QSize(266, 156));
}

// The elision the box card ran on every repaint before, with a whole announced name.
void BM_WholeAnnouncedNameElided(benchmark::State& state) {
    const QFontMetrics metrics(QApplication::font());
    for (auto _ : state) benchmark::DoNotOptimize(metrics.elidedText(Announced(), Qt::ElideRight, 186));
}

// What each of those repaints did with a whole name before: measure it and elide it.
void BM_WholeNameMeasured(benchmark::State& state) {
    const QFontMetrics metrics(QApplication::font());
    for (auto _ : state) {
        benchmark::DoNotOptimize(metrics.horizontalAdvance(Huge()));
        benchmark::DoNotOptimize(metrics.elidedText(Huge(), Qt::ElideRight, 200));
    }
}

}  // namespace

BENCHMARK(BM_LayoutCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchoolCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortAnswerCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeAnnouncedNameElided)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeNameMeasured)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Pictures of the QR share dialog (progress, result with one photo and with several), the
// network-mode dialog, the group chooser and the send dialog with a failed row:
//   share_shots --out docs
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <cstdio>

#include "BoxPictures.h"
#include "ClippedText.h"
#include "PhotoModel.h"
#include "QRShareResultWidget.h"
#include "QRShareSelectNetworkWidget.h"
#include "QRShareWidget.h"
#include "SendGroupFileModel.h"
#include "ShareRecords.h"
#include "SendGroupFileWidget.h"
#include "SendGroupSelectWidget.h"
#include "SendGroupSelectWidgetController.h"

using sharetest::Member;

namespace {
// Runs the event loop instead of sleeping, so that layout, painting and finished loads are handled
// meanwhile. The wait can last a little longer than ms, as the clock is read only between rounds
// of events.
void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// True only if the check for clipped text passes and the picture is written. The check has to run
// while the widget is on screen; the picture is saved even when the check fails, so there is
// something to look at. Hiding the widget keeps it out of the next picture's check.
bool Save(QWidget* widget, const QString& folder, const QString& name) {
    widget->show();
    Wait(600);  // lay out, paint and load the thumbnails
    const bool fits = ClippedText::CheckShownWindows();
    const bool ok = widget->grab().save(QDir(folder).filePath(name)) && fits;
    widget->hide();
    return ok;
}

// The teacher's photos: saved as files, as the share reads them.
QString Saved(const QTemporaryDir& dir, const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

PhotoModel Local(const QString& path, int fileType = 2) {
    PhotoModel photo;
    photo.SetLoadType(1);
    photo.SetFilePath(path);
    photo.SetFileType(fileType);
    return photo;
}

// The paths name no real files, they only give the result its number of entries. The callers
// replace the list with real photos through SetPhotoList after ShowStatus.
QRShareStatus Finished(int files) {
    QRShareStatus status;
    status.SetKind(1);
    status.SetState(4);
    QList<FileInfo> list;
    for (int i = 0; i < files; ++i) {
        FileInfo file;
        file.SetPath(QStringLiteral("shared-%1.png").arg(i));
        list << file;
    }
    status.SetQRSharePath(list);
    return status;
}

// The name doubles as the UUID, so groups in one list need different names.
SurfaceItem Group(const QString& name, int state) {
    SurfaceItem item;
    item.SetName(name);
    item.SetType(8);
    item.SetState(state);
    item.SetUUID(name);
    return item;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Save the pictures in this folder."),
                           QStringLiteral("folder"), QStringLiteral("."));
    parser.addOption(out);
    parser.process(app);
    const QString folder = parser.value(out);
    // Has to outlive the dialogs below, which load their thumbnails from its files while events
    // run.
    QTemporaryDir dir;
    // Photos a class's phones take: the field trip, the board's sums, a pupil's worksheet and the
    // class's water-cycle drawing, each drawn at the size a phone sends.
    using box_pictures::Scene;
    auto photo = [&dir](const char* name, Scene scene) {
        return Saved(dir, QString::fromLatin1(name), box_pictures::SceneImage(scene, 960, 640));
    };
    const QString trip = photo("field-trip.png", Scene::FieldTrip);
    const QString board = photo("blackboard.png", Scene::Blackboard);
    const QString worksheet = photo("worksheet.png", Scene::Worksheet);
    const QString drawing = photo("water-cycle.png", Scene::WaterCycle);
    bool ok = true;
    {
        QRShareWidget dialog(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                          Qt::WindowCloseButtonHint);
        dialog.setMinimumSize(862, 445);
        QRShareStatus uploading;
        uploading.SetKind(1);
        uploading.SetState(1);
        dialog.ShowStatus(uploading);
        // Set after ShowStatus, which puts the progress back to 0%.
        dialog.SetProgress(42);
        // Save stands before "&& ok" so that it still runs after an earlier failure: one bad
        // picture does not keep the others from being made.
        ok = Save(&dialog, folder, QStringLiteral("qr_share-progress.png")) && ok;
        dialog.ShowStatus(Finished(1));
        dialog.ResultWidget()->SetPhotoList({Local(trip)});
        ok = Save(&dialog, folder, QStringLiteral("qr_share-result-one.png")) && ok;
        dialog.ShowStatus(Finished(4));
        dialog.ResultWidget()->SetPhotoList({Local(trip), Local(board), Local(worksheet), Local(drawing)});
        ok = Save(&dialog, folder, QStringLiteral("qr_share-result-several.png")) && ok;
    }
    {
        QRShareSelectNetworkWidget network(1, nullptr);
        ok = Save(&network, folder, QStringLiteral("qr_share-network.png")) && ok;
    }
    {
        SendGroupSelectWidget chooser(nullptr);
        QStandardItemModel model;
        for (const SurfaceItem& group : {Group(QStringLiteral("Room 102"), 0), Group(QStringLiteral("Room 103"), 0),
                                         Group(QStringLiteral("Room 104"), 1), Group(QStringLiteral("Room 105"), 0)}) {
            auto* row = new QStandardItem(group.GetName());
            row->setData(QVariant::fromValue(group), SendGroupSelectWidgetController::SurfaceRole);
            // A group in state 1 can be neither selected nor clicked, so its row is drawn as
            // disabled.
            if (group.GetState() == 1) row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            model.appendRow(row);
        }
        // The model goes in before the rows are selected, because setModel gives the view a new
        // selection model and an earlier selection would be lost.
        chooser.ListView()->setModel(&model);
        // Every group that can take files: Room 104 is busy.
        for (int row : {0, 1, 3})
            chooser.ListView()->selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select);
        // Selecting rows from code raises no click, so the chooser's click handler is called
        // directly to bring its look in line with the selection.
        chooser.OnItemClicked(model.index(0, 0));
        ok = Save(&chooser, folder, QStringLiteral("send_file-chooser.png")) && ok;
    }
    {
        SendGroupFileWidget dialog(nullptr);
        SendGroupFileModel model;
        // The groups chosen above: one still sending, one done, one whose device is full.
        const QList<QPair<QString, SendFileMemberInfo>> rows = {
            {QStringLiteral("Room 102"), Member(1, 0, {100, 100, 40})},
            {QStringLiteral("Room 103"), Member(2, 0, {100, 100, 100})},
            {QStringLiteral("Room 105"), Member(2, 110, {100, 100, 100})}};
        for (const auto& row : rows) {
            auto* item = new QStandardItem(row.first);
            item->setData(row.first, SendGroupFileModel::NameRole);
            item->setData(QVariant::fromValue(row.second), SendGroupFileModel::MemberRole);
            model.appendRow(item);
        }
        dialog.ListView()->setModel(&model);
        // Room 102 still sending: the retry comes only once every group is done.
        dialog.SetSendingLook(true);
        ok = Save(&dialog, folder, QStringLiteral("send_file-dialog.png")) && ok;
    }
    // Also reached when a picture was saved but its window did not pass the check for clipped
    // text, since Save folds both results into one.
    if (!ok) fprintf(stderr, "a picture could not be saved\n");
    return ok ? 0 : 1;
}

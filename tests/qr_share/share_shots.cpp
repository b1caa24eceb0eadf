// Pictures of the QR share dialog (progress, result with one photo and with several), the
// network-mode dialog, the group chooser and the send dialog with a failed row:
//   share_shots --out docs
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <cstdio>

#include "ClippedText.h"
#include "KRTheme.h"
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
void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget* widget, const QString& folder, const QString& name) {
    widget->show();
    Wait(600);  // lay out, paint and load the thumbnails
    const bool fits = ClippedText::CheckShownWindows();
    const bool ok = widget->grab().save(QDir(folder).filePath(name)) && fits;
    widget->hide();
    return ok;
}

// A picture of a landscape in the given colours, as a teacher's photo might look.
QString Photo(const QTemporaryDir& dir, const QString& name, const QColor& sky, const QColor& land) {
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), sky);
    painter.setBrush(land);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(140, 360), 260, 160);
    painter.drawEllipse(QPoint(400, 380), 220, 150);
    painter.setBrush(KRTheme::Color("warning"));
    painter.drawEllipse(QPoint(380, 80), 36, 36);
    painter.end();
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
    QTemporaryDir dir;
    const QString meadow = Photo(dir, QStringLiteral("meadow.png"), KRTheme::Color("accent-muted"), KRTheme::Color("green"));
    const QString dunes = Photo(dir, QStringLiteral("dunes.png"), KRTheme::Color("accent-soft"), KRTheme::Color("warning"));
    const QString lake = Photo(dir, QStringLiteral("lake.png"), KRTheme::Color("accent-muted"), KRTheme::Color("accent"));
    const QString dusk = Photo(dir, QStringLiteral("dusk.png"), KRTheme::Color("accent-pressed"), KRTheme::Color("dark"));
    bool ok = true;
    {
        QRShareWidget dialog(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                          Qt::WindowCloseButtonHint);
        dialog.setMinimumSize(862, 445);
        QRShareStatus uploading;
        uploading.SetKind(1);
        uploading.SetState(1);
        dialog.ShowStatus(uploading);
        dialog.SetProgress(42);
        ok = Save(&dialog, folder, QStringLiteral("qr_share-progress.png")) && ok;
        dialog.ShowStatus(Finished(1));
        dialog.ResultWidget()->SetPhotoList({Local(meadow)});
        ok = Save(&dialog, folder, QStringLiteral("qr_share-result-one.png")) && ok;
        dialog.ShowStatus(Finished(4));
        dialog.ResultWidget()->SetPhotoList({Local(meadow), Local(dunes), Local(lake), Local(dusk, 3)});
        ok = Save(&dialog, folder, QStringLiteral("qr_share-result-several.png")) && ok;
    }
    {
        QRShareSelectNetworkWidget network(1, nullptr);
        ok = Save(&network, folder, QStringLiteral("qr_share-network.png")) && ok;
    }
    {
        SendGroupSelectWidget chooser(nullptr);
        QStandardItemModel model;
        for (const SurfaceItem& group : {Group(QStringLiteral("Group 1"), 0), Group(QStringLiteral("Group 2"), 0),
                                         Group(QStringLiteral("Group 3"), 1), Group(QStringLiteral("Group 4"), 0)}) {
            auto* row = new QStandardItem(group.GetName());
            row->setData(QVariant::fromValue(group), SendGroupSelectWidgetController::SurfaceRole);
            if (group.GetState() == 1) row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            model.appendRow(row);
        }
        chooser.ListView()->setModel(&model);
        chooser.ListView()->selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select);
        chooser.ListView()->selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select);
        chooser.OnItemClicked(model.index(0, 0));
        ok = Save(&chooser, folder, QStringLiteral("send_file-chooser.png")) && ok;
    }
    {
        SendGroupFileWidget dialog(nullptr);
        SendGroupFileModel model;
        const QList<QPair<QString, SendFileMemberInfo>> rows = {
            {QStringLiteral("Group 1"), Member(1, 0, {100, 100, 40})},
            {QStringLiteral("Group 2"), Member(2, 0, {100, 100, 100})},
            {QStringLiteral("Group 3"), Member(2, 110, {100, 100, 100})},
            {QStringLiteral("Group 4"), Member(2, 5, {100, 100, 100})}};
        for (const auto& row : rows) {
            auto* item = new QStandardItem(row.first);
            item->setData(row.first, SendGroupFileModel::NameRole);
            item->setData(QVariant::fromValue(row.second), SendGroupFileModel::MemberRole);
            model.appendRow(item);
        }
        dialog.ListView()->setModel(&model);
        // Group 1 still sending: the retry comes only once every group is done.
        dialog.SetSendingLook(true);
        ok = Save(&dialog, folder, QStringLiteral("send_file-dialog.png")) && ok;
    }
    if (!ok) fprintf(stderr, "a picture could not be saved\n");
    return ok ? 0 : 1;
}

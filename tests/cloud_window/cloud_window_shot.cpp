// Pictures of the cloud space window against an in-process simulated box and cloud:
//   cloud_window_shot --out docs
#include <QPushButton>
#include <iterator>

#include "../cloud_files/CloudFilesFixture.h"
#include "CloudSimulator.h"
#include "CloudSpaceMainWidget.h"
#include "CloudSpaceMainWidgetController.h"
#include "CloudStorageMainWidget.h"
#include "CloudStorageWidgetController.h"
#include "CloudTransmitMainWidget.h"
#include "CloudTransmitWidgetController.h"

using namespace cloudfiles;

namespace {
// Makes one download as the box lists it. JSON numbers are doubles, hence the casts, which keep
// whole numbers exact up to 2^53. A speed is given for status 1 alone, and a path for status 5
// alone, as a file has no final place until it is finished.
QJsonObject Download(const QString& id, const QString& name, int type, qint64 size, qint64 done, int status,
                     qint64 time = 0) {
    return QJsonObject{{"ID", id},         {"Name", name},           {"Type", type},
                       {"Size", double(size)}, {"Transferred", double(done)}, {"Speed", status == 1 ? 356000.0 : 0.0},
                       {"Status", status}, {"FileTime", double(time)},
                       {"Path", status == 5 ? "Hard disk/Cloud files/" + name : QString()}};
}

// The box's finished downloads of the demo tree, each downloaded whole.
QJsonArray DemoDownloads() {
    // The ids count up from the list's present length, "f1", "f2" and so on. Bytes done equal the
    // size, and the time goes from milliseconds to seconds.
    QJsonArray list;
    for (const CloudSimulator::DemoDownload& d : CloudSimulator::kDemoDownloads)
        list.append(Download(QStringLiteral("f%1").arg(list.size() + 1), QString::fromLatin1(d.name), d.fileType,
                             d.kib * 1024LL, d.kib * 1024LL, 5, CloudSimulator::DemoDownloadMs(d) / 1000));
    return list;
}

// An upload names its kind "FileType" where a download has "Type", so the two builders cannot be
// swapped.
QJsonObject Upload(const QString& id, const QString& name, int type, qint64 size, qint64 done, int status) {
    return QJsonObject{{"ID", id},           {"Name", name},     {"FileType", type}, {"Size", double(size)},
                       {"Transferred", double(done)}, {"Speed", 128000.0}, {"Status", status}};
}
}  // namespace

int main(int argc, char** argv) {
    return RunShotTool(argc, argv, 12, [](CloudFilesWorld& world, const QString& folder) {
        // With code 0 and a data object the box gives this as a normal answer, not an error. It
        // has to be set before the window asks for its lists.
        world.box->RefuseRequest(
            "CloudDownloadsGet", 0, QString(),
            // Files of the cloud's own tree, at their sizes there.
            QJsonObject{{"DownloadingList",
                         QJsonArray{Download("d1", "Cloud in a jar.mp4", 2, CloudSimulator::kDemoClipBytes[1],
                                             CloudSimulator::kDemoClipBytes[1] * 38 / 100, 1),
                                    Download("d2", "Evaporation animation.mp4", 2, CloudSimulator::kDemoClipBytes[0],
                                             CloudSimulator::kDemoClipBytes[0] * 37 / 100, 3)}},
                        {"DownloadedList", DemoDownloads()}},
            false);
        world.box->RefuseRequest(
            "CloudUploadsGet", 0, QString(),
            // A lesson plan on its way; two files of the tree that came from here.
            QJsonObject{{"UploadingList", QJsonArray{Upload("u1", "Lesson plan.docx", 4, 560000, 120000, 2)}},
                        {"UploadedList",
                         QJsonArray{Upload("u2", "Water cycle.pdf", 4, 180 * 1024, 180 * 1024, 5),
                                    Upload("u3", "Timetable.xlsx", 4, 24 * 1024, 24 * 1024, 5)}}},
            false);
        bool ok = true;
        {
            // The inner block ends the window's life before the function returns, while the
            // simulated box and cloud it talks to are still there.
            CloudSpaceMainWidgetController cloud;
            cloud.Window()->resize(1000, 680);
            cloud.ShowMain();
            // The file list and the transfer count arrive separately; the first picture needs
            // both. The result of the wait is not looked at, so after a timeout the picture is
            // taken as things stand.
            RunUntil([&] { return !cloud.StorageController()->Listing().isEmpty() && cloud.TransmitController()->TransmitCount() > 0; },
                     kWaitMs);
            // SaveShot stands before "&& ok", so a failed picture does not stop the later ones,
            // yet still makes the run fail.
            ok = SaveShot(cloud.Window(), folder, QStringLiteral("cloudspace-window-rows.png")) && ok;
            cloud.StorageController()->Page()->StyleButton()->click();
            ok = SaveShot(cloud.Window(), folder, QStringLiteral("cloudspace-window-cells.png")) && ok;
            cloud.Window()->SelectMenu(CloudMenu::kTransferList);
            // Waits for the full finished list, so that the picture does not show it half filled.
            RunUntil([&] { return cloud.TransmitController()->FinishedDownloads().size() == int(std::size(CloudSimulator::kDemoDownloads)); }, kWaitMs);
            ok = SaveShot(cloud.Window(), folder, QStringLiteral("cloudspace-transfers-downloads.png")) && ok;
            cloud.TransmitController()->Page()->UploadButton()->click();
            ok = SaveShot(cloud.Window(), folder, QStringLiteral("cloudspace-transfers-uploads.png")) && ok;
        }
        return ok;
    });
}

// Pictures the cloud space's dialogs against an in-process simulated box and cloud:
//   cloud_space_window --out docs
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <iterator>

#include "ClippedText.h"
#include "BoxWithCloud.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CloudDirSelectModel.h"
#include "CloudDirSelectWidget.h"
#include "CloudSimulator.h"
#include "CloudTransmitDelegate.h"
#include "CloudTransmitMainWidget.h"
#include "CloudTransmitModel.h"
#include "ConnectManager.h"
#include "EditCloudFileWidget.h"
#include "TestNet.h"
#include "api_cloudspace.h"

namespace {
// Longest wait for a folder listing to reach the picker.
constexpr int kWaitMs = 15000;
const char kAccount[] = "room101";

// False if the picture could not be written or if a text is cut off in a shown window, so the
// widget has to be shown first. The picture is saved before the clipping result counts, so a
// failed run still leaves it to look at.
bool Save(QWidget* widget, const QString& folder, const QString& name) {
    RunUntil([] { return false; }, 300);  // let the dialog lay out and paint
    const bool fits = ClippedText::CheckShownWindows();
    return widget->grab().save(QDir(folder).filePath(name)) && fits;
}
// Builds one row of the transfer list. The name doubles as the id, so two rows need different
// names. As used below, status 1 is running, 3 paused and 5 finished.
CloudDownloadModel Download(const QString& name, int type, qlonglong size, qlonglong done, double speed, int status) {
    CloudDownloadModel d;
    d.SetID(name);
    d.SetName(name);
    d.SetPath(QStringLiteral("Hard disk/Cloud files/") + name);
    d.SetType(type);
    d.SetSize(size);
    d.SetTransferred(done);
    d.SetSpeed(speed);
    d.SetStatus(status);
    return d;
}

// Heads a group of rows: status 0 for the unfinished, 1 for the finished. The count is given by
// hand and has to match the rows appended after it.
CloudTransmitDataModel Group(int status, int count, bool transmitting) {
    CloudTransmitDataModel g;
    g.SetStatus(status);
    g.SetDataCount(count);
    g.SetHasTransmitting(transmitting);
    return g;
}

// The transfer page with a running and a finished group of downloads, filled here as its controller would.
bool SaveTransferPage(const QString& folder) {
    CloudTransmitMainWidget page;
    page.resize(760, 640);  // room for every finished download
    CloudTransmitModel* model = page.Model();
    // The downloads of the cloud space window's transfer page, files of the cloud's demo tree.
    model->AppendHeader(Group(0, 2, true));
    // The first runs; the second is paused.
    model->AppendDownload(Download(QStringLiteral("Cloud in a jar.mp4"), 2, CloudSimulator::kDemoClipBytes[1],
                                   CloudSimulator::kDemoClipBytes[1] * 38 / 100, 356000, 1));
    // Multiplies before dividing, because integer division first would lose the remainder: 250 *
    // 37 / 100 is 92, but 250 / 100 * 37 is 74.
    model->AppendDownload(Download(QStringLiteral("Evaporation animation.mp4"), 2, CloudSimulator::kDemoClipBytes[0],
                                   CloudSimulator::kDemoClipBytes[0] * 37 / 100, 0, 3));
    // The finished ones as the box lists them.
    model->AppendHeader(Group(1, int(std::size(CloudSimulator::kDemoDownloads)), false));
    // Finished means that size and transferred are equal and the speed is 0. The header's count
    // comes from the same array, so the two agree.
    for (const CloudSimulator::DemoDownload& d : CloudSimulator::kDemoDownloads)
        model->AppendDownload(Download(QString::fromLatin1(d.name), d.fileType, d.kib * 1024, d.kib * 1024, 0, 5));
    // The rows went straight into the model, so the page has to be told that it is not empty.
    page.ShowEmpty(false);
    page.show();
    return Save(&page, folder, QStringLiteral("cloudspace-transfer-list.png"));
}
}  // namespace

// Starts the cloud, then the box, then takes the three pictures in turn. Each step that fails ends
// the run with its own exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Save the pictures in this folder."), QStringLiteral("folder"),
                           QStringLiteral("."));
    parser.addOption(out);
    parser.process(app);
    const QString folder = parser.value(out);

    // Declared before the cloud, and the cloud before the box, so that they are destroyed in the
    // reverse order.
    QTemporaryDir tmp;
    CloudSimulator::Options cloudOptions;
    cloudOptions.sandbox = tmp.filePath(QStringLiteral("cloud"));
    CloudSimulator cloud(cloudOptions);
    // Made up for this run from the process id: 4321 gives "4321-pictures". The cloud and the box
    // must get the same one.
    const QString password = QString::fromLatin1(QByteArray::number(qint64(QCoreApplication::applicationPid())) + "-pictures");
    if (!cloud.Start() || !cloud.AddAccount(kAccount, password))
        return 1;
    cloud.SeedDemoTree(kAccount);

    QString error;
    std::unique_ptr<BoxSimulator> box =
        StartBoxWithCloud(testnet::Address(3), &cloud, kAccount, password, QString(), &error);
    if (!box)
        return 2;

    CloudDirSelectWidget picker(0);
    // open returns at once, unlike exec, so the code below can drive the dialog.
    picker.open();
    auto rows = [&picker] { return picker.Model()->rowCount(); };
    if (!RunUntil([&] { return rows() > 0; }, kWaitMs))
        return 4;
    // Stays -1 if the folder is not in the list.
    int unitRow = -1;
    for (int row = 0; row < rows(); ++row)
        if (picker.Model()->FolderAt(row).GetName() == QLatin1String("Unit 3.1"))
            unitRow = row;
    if (unitRow < 0)
        return 5;
    picker.OnListViewClicked(picker.Model()->index(unitRow, 0));
    // The rows of the top level may still be there after the click, so a row count alone would not
    // do; the wait ends when the first row is the subfolder. The count is tested first so that row
    // 0 exists.
    if (!RunUntil([&] { return rows() > 0 && picker.Model()->FolderAt(0).GetName() == QLatin1String("Worksheets"); }, kWaitMs))
        return 6;
    if (!Save(&picker, folder, QStringLiteral("cloudspace-folder-picker.png")))
        return 7;
    // Closes the picker so that the next Save does not check its texts again.
    picker.reject();

    EditCloudFileWidget editor;
    // Filled by hand: the editor is pictured with this item, not with one fetched from the cloud.
    CloudFileItem file;
    file.SetID(QStringLiteral("picture"));
    // A file of the cloud's top folder, as the cloud space window lists it.
    file.SetName(QStringLiteral("Field trip.jpg"));
    file.SetExtension(QStringLiteral("jpg"));
    file.SetFileType(CloudSimulator::KindPicture);
    editor.SetFileItem(file);
    editor.open();
    if (!Save(&editor, folder, QStringLiteral("cloudspace-name-editor.png")))
        return 8;
    if (!SaveTransferPage(folder))
        return 9;
    std::printf("saved the picker, the name editor and the transfer page in %s\n", qPrintable(folder));
    return 0;
}

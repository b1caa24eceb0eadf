// Pictures the cloud space's dialogs against an in-process simulated box and cloud:
//   cloud_space_window --out docs
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "../cloud_sim/BoxWithCloud.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CloudDirSelectModel.h"
#include "CloudDirSelectWidget.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"
#include "EditCloudFileWidget.h"
#include "api_cloudspace.h"

namespace {
constexpr int kWaitMs = 15000;
const char kAccount[] = "room101";

bool Save(QWidget* widget, const QString& folder, const QString& name) {
    RunUntil([] { return false; }, 300);  // let the dialog lay out and paint
    return widget->grab().save(QDir(folder).filePath(name));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Save the pictures in this folder."), QStringLiteral("folder"),
                           QStringLiteral("."));
    parser.addOption(out);
    parser.process(app);
    const QString folder = parser.value(out);

    QTemporaryDir tmp;
    CloudSimulator::Options cloudOptions;
    cloudOptions.sandbox = tmp.filePath(QStringLiteral("cloud"));
    CloudSimulator cloud(cloudOptions);
    const QString password = QString::fromLatin1(QByteArray::number(qint64(QCoreApplication::applicationPid())) + "-pictures");
    if (!cloud.Start() || !cloud.AddAccount(kAccount, password))
        return 1;
    cloud.SeedDemoTree(kAccount);

    QString error;
    std::unique_ptr<BoxSimulator> box =
        StartBoxWithCloud(BoxSimulator::ProcessLoopbackAddress(3), &cloud, kAccount, password, QString(), &error);
    if (!box)
        return 2;

    CloudDirSelectWidget picker(0);
    picker.open();
    auto rows = [&picker] { return picker.Model()->rowCount(); };
    if (!RunUntil([&] { return rows() > 0; }, kWaitMs))
        return 4;
    int unitRow = -1;
    for (int row = 0; row < rows(); ++row)
        if (picker.Model()->FolderAt(row).GetName() == QLatin1String("Unit 3.1"))
            unitRow = row;
    if (unitRow < 0)
        return 5;
    picker.OnListViewClicked(picker.Model()->index(unitRow, 0));
    if (!RunUntil([&] { return rows() > 0 && picker.Model()->FolderAt(0).GetName() == QLatin1String("Worksheets"); }, kWaitMs))
        return 6;
    if (!Save(&picker, folder, QStringLiteral("cloudspace-folder-picker.png")))
        return 7;
    picker.reject();

    EditCloudFileWidget editor;
    CloudFileItem file;
    file.SetID(QStringLiteral("picture"));
    file.SetName(QStringLiteral("Experiment results.mp4"));
    file.SetExtension(QStringLiteral("mp4"));
    file.SetFileType(2);
    editor.SetFileItem(file);
    editor.open();
    if (!Save(&editor, folder, QStringLiteral("cloudspace-name-editor.png")))
        return 8;
    std::printf("saved the picker and the name editor in %s\n", qPrintable(folder));
    return 0;
}

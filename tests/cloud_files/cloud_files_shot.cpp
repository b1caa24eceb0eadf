// Pictures of the cloud file page and the viewer against an in-process simulated box and cloud:
//   cloud_files_shot --out docs
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QListView>

#include "CloudFilesFixture.h"
#include "CloudStorageDeleget.h"
#include "CloudStorageMainWidget.h"
#include "CloudStorageModel.h"
#include "CloudStorageWidgetController.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "PhotoDetailsWidgetController.h"

using namespace cloudfiles;

int main(int argc, char** argv) {
    return RunShotTool(argc, argv, 11, [](CloudFilesWorld& world, const QString& folder) {
        // The program's windows carry the theme; so do the pages shown here on their own.
        qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
        bool ok = true;
        {
            CloudStorageWidgetController files(0);
            // The cloud space window names this list by its side menu's entry.
            files.SetTitle(KRLocalization::ShareInstance()->krString(1593));
            // The room the page has in the cloud space window at its smallest, 960 x 660: less the side
            // column and the title bar.
            files.Page()->resize(800, 620);
            files.Show();
            RunUntil([&] { return !files.Listing().isEmpty(); }, kWaitMs);
            ok = SaveShot(files.Page(), folder, QStringLiteral("cloudspace-files-rows.png")) && ok;
            files.Page()->SetListMode(false);
            ok = SaveShot(files.Page(), folder, QStringLiteral("cloudspace-files-cells.png")) && ok;
            files.Page()->SetListMode(true);
            // Three files in sight ticked, the last by its own tick box.
            const auto row = [&files](const char* name) {
                const QList<CloudFileItem> listing = files.Listing();
                for (int i = 0; i < listing.size(); ++i)
                    if (listing.at(i).GetName() == QLatin1String(name)) return i;
                return -1;
            };
            files.Page()->GetModel()->setData(files.Page()->GetModel()->index(row("Anthem.mp3"), 0), true,
                                              CloudStorageModel::kTickedRole);
            files.Page()->GetModel()->setData(files.Page()->GetModel()->index(row("Blackboard.png"), 0), true,
                                              CloudStorageModel::kTickedRole);
            emit files.Page()->Delegate()->btnClicked(files.Page()->GetModel()->index(row("Field trip.jpg"), 0));
            ok = SaveShot(files.Page(), folder, QStringLiteral("cloudspace-files-edit.png")) && ok;
            files.Page()->ClearSelection();
            // A video the teacher has not saved in the cloud. She clicks into the field and types,
            // so the field holds the focus: none moves there from the hidden list, selecting the word.
            files.Page()->SearchEdit()->setFocus(Qt::MouseFocusReason);
            files.Page()->SearchEdit()->setText(QStringLiteral("glacier"));
            emit files.Page()->SearchEdit()->returnPressed();
            RunUntil([&] { return files.Listing().isEmpty(); }, kWaitMs);
            ok = SaveShot(files.Page(), folder, QStringLiteral("cloudspace-files-no-result.png")) && ok;
        }
        {
            CloudStorageWidgetController pictures(1);
            pictures.SetTitle(QStringLiteral("Pictures"));
            pictures.Show();
            RunUntil([&] { return !pictures.Listing().isEmpty(); }, kWaitMs);
            CloudFileItem sunset;
            for (const CloudFileItem& item : pictures.Listing())
                if (item.GetName() == QLatin1String("Sunset.png")) sunset = item;
            pictures.OpenFile(sunset);
            if (pictures.Viewer()) {
                pictures.Viewer()->Widget()->resize(720, 520);
                ok = SaveShot(pictures.Viewer()->Widget(), folder, QStringLiteral("cloudspace-viewer.png")) && ok;
            } else {
                ok = false;
            }
        }
        return ok;
    });
}

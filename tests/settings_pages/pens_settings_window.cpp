// The smart-pen page and its windows in real windows against a simulated box: the page, the port
// dialog, the teacher-pen list with checked pens, the class import inside a folder of the USB disk
// and the result of an import with failed rows. Saves each picture when --out names a folder.
//   pens_settings_window [--address ip] [--out docs]
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QListView>
#include <QPushButton>
#include <cstdio>
#include <iterator>

#include "BoxNetwork.h"
#include "BoxPens.h"
#include "ClippedText.h"
#include "KRForm.h"
#include "KRFormItem.h"
#include "KRProgressHUD.h"
#include "PictureTool.h"
#include "WQLBDeviceListWidget.h"
#include "WQLBDeviceListWidgetController.h"
#include "WQLBImportFileModel.h"
#include "WQLBImportFileWidget.h"
#include "WQLBImportFileWidgetController.h"
#include "WQLBPortSetWidget.h"
#include "WQLBSettingsWidget.h"
#include "WQLBSettingsWidgetController.h"
#include "WQLBStudentPenModel.h"
#include "WQLBTableView.h"

using namespace picture_tool;

namespace {
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Year 8 Class B as the school's office exports it, one pen per pupil.
QByteArray ClassList() {
    static const char* const names[] = {"Mia Weber", "Leo Kraus", "Amara Silva", "Jonas Brandt", "Sofia Novak",
                                        "Elias Hoffmann", "Hana Yilmaz", "Noah Fischer", "Lena Costa", "Ben Okafor",
                                        "Clara Wagner", "Finn Petersen", "Ida Lindqvist", "Omar Haddad", "Nora Schulz",
                                        "Paul Meyer", "Yuki Tanaka", "Emma Roth", "Luca Moretti", "Zoe Becker",
                                        "Adam Nowak", "Lina Berger"};
    QByteArray csv = "class,name,pen id\n";
    const auto penOf = [](int i) { return QByteArray("A7C4") + QByteArray::number(1000 + i * 37, 16).toUpper(); };
    for (int i = 0; i < int(std::size(names)); ++i) {
        QByteArray pen = penOf(i);
        if (i == 8) pen = "A7C4-" + penOf(i).mid(4);  // typed with a dash
        if (i == 15) pen = penOf(6);                  // Hana Yilmaz's pen once more
        csv += "8B," + QByteArray(names[i]) + "," + pen + "\n";
    }
    return csv;
}

QModelIndex Entry(WQLBImportFileModel* model, const QString& name) {
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == name) return model->index(row, 0);
    return QModelIndex();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Session session;
    if (const int failed = session.Start(app)) return failed;
    // The box's disks reach the program as after a login to the main window.
    OVManager::ShareInstance()->StartStatusSync();
    BoxPens* pens = BoxPens::Of(session.box.get());
    const QString folder = session.folder;
    // The box as it starts, in route mode with its own access point (the route and access-point
    // pictures): the receivers reach it at its wired address or at the access point's, each on a port
    // of its own. Shown as text only; nothing connects to them.
    BoxNetwork::Of(session.box.get())->SetWorkingMode(0);
    const QStringList names{"Ms Keller", "Mr Novak", "Ms Duarte", "Mr Okafor", "Ms Lind"};
    // Pen ids as printed on the pens: eight hex digits with no pattern between them.
    const QStringList penIds{"7F3A90C2", "B41E07D9", "2C8D5A16", "E0917F4B", "5AD3C268"};
    QJsonArray teachers;
    for (int i = 0; i < names.size(); ++i)
        teachers.append(QJsonObject{{"UUID", penIds.at(i)},
                                    {"Name", names.at(i)},
                                    {"State", i % 3 == 1 ? 0 : 1}});
    pens->SetTeachers(teachers);
    const QString disk = pens->UDiskFolder();
    // The class list of 22: one pen id typed with a dash and one pen given twice fail.
    Write(disk + "/Year 8 Class B/year-8-class-b.csv", ClassList());
    Write(disk + "/Year 8 Class B/year-8-class-b-old.csv", "class,name,pen id\n");
    QDir().mkpath(disk + "/Year 8 Class B/Archive");
    QDir().mkpath(disk + "/Year 8 Class A");

    WQLBSettingsWidgetController controller;
    auto* page = static_cast<WQLBSettingsWidget*>(controller.Widget());
    page->resize(560, 640);
    page->move(20, 20);
    page->show();
    if (!WaitFor([&] { return page->Forms().size() == 4 && controller.GetData(141).toInt() == names.size() &&
                              !KRProgressHUD::HUDForWidget(page); }))
        return 4;
    Save(page, folder, "settings-pens.png");

    page->FindItem(WQLBSettingsWidget::kPort2Key)->EditButton()->click();
    WQLBPortSetWidget* port = page->PortDialog();
    if (!port || !WaitFor([&] { return port->isVisible(); })) return 5;
    Save(port, folder, "settings-pens-port.png");
    port->reject();

    page->FindItem(WQLBSettingsWidget::kTeacherPensKey)->TriggerButton()->click();
    WQLBDeviceListWidgetController* list = controller.TeacherList();
    if (!list || !WaitFor([&] { return list->Model()->rowCount() == names.size(); })) return 6;
    auto* listWindow = static_cast<WQLBDeviceListWidget*>(list->Widget());
    listWindow->resize(815, 510);
    listWindow->Table()->ToggleRow(list->Model()->index(1, 1));
    listWindow->Table()->ToggleRow(list->Model()->index(3, 1));
    WaitFor([] { return true; });
    Save(listWindow, folder, "settings-pens-teachers.png");

    listWindow->ImportButton()->click();
    WQLBImportFileWidgetController* import = list->ImportController();
    if (!import || !WaitFor([&] { return import->CurrentPath() == "/"; })) return 7;
    auto* importWindow = static_cast<WQLBImportFileWidget*>(import->Widget());
    importWindow->resize(802, 500);
    import->OpenFolder(QStringLiteral("/Year 8 Class B"));
    if (!WaitFor([&] { return import->CurrentPath() == "/Year 8 Class B/" && !KRProgressHUD::HUDForWidget(importWindow->body()); }))
        return 8;
    Save(importWindow, folder, "settings-pens-import.png");

    importWindow->OnListViewClicked(Entry(import->Model(), QStringLiteral("year-8-class-b.csv")));
    if (!WaitFor([&] { return importWindow->Dialog() && importWindow->Dialog()->isVisible(); })) return 10;
    Save(importWindow->Dialog(), folder, "settings-pens-import-result.png");
    std::printf("pens: %d teachers, import dialog shown\n", list->Model()->rowCount());
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}

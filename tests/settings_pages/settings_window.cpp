// The settings window of the program in a real window: a simulated box, the program's manager logged
// in to it, the settings window opened through the manager (its menu on the first page), each page
// chosen by a click on its entry, then the administrator password dialog refusing a wrong password. Prints one line per
// page once the box's answers have built it, and saves a picture of each when --out names a folder.
//   settings_window [--address ip] [--out docs]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <functional>

#include "KRQssReader.h"
#include "ClippedText.h"
#include "AppDetailWidget.h"
#include "AppDetailWidgetController.h"
#include "AppManageSettingsWidget.h"
#include "Base64Pictures.h"
#include "AppManageSettingsWidgetController.h"
#include "BoxAdminPassword.h"
#include "BoxSettings.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "CastSettingsWidget.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PasswordWidget.h"
#include "PersonalSettingsWidget.h"
#include "PictureTool.h"
#include "SchoolDay.h"
#include "SettingsMenu.h"
#include "SettingsMenuController.h"

using namespace picture_tool;

namespace {
// The menu position of the entry with this text id, -1 when the menu has none.
int PositionOf(SettingsMenu* menu, int textId) {
    const QString text = KRLocalization::ShareInstance()->krString(textId);
    for (QPushButton* button : menu->Buttons())
        if (button->text() == text) return menu->Buttons().indexOf(button);
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    BoxSimulator& box = *session.box;
    const QString folder = session.folder;
    SetQuizIcon(&box, true);  // every app of the pictures with its own icon
    OVManager* manager = OVManager::ShareInstance();

    // The home screen opens with the box's first built-in layout, as the personal page's picture shows.
    // The menu offers the pages by the box's features, read as after a login.
    manager->StartStatusSync();
    if (!WaitFor([&] { return manager->GetDataCenter()->GetFeatureSupport().GetApps(); })) return 12;
    manager->ShowSettings(QString());
    SettingsMenuController* settings = manager->SettingsController();
    if (!settings || !WaitFor([&] { return settings->Widget()->isVisible(); })) return 4;
    QWidget* window = settings->Widget();
    window->move(20, 20);

    SettingsMenu* menu = settings->Menu();
    // The window as it opens: the page menu with its first entry chosen and that page built.
    auto* first = settings->PageController(0) ? dynamic_cast<PersonalSettingsWidget*>(settings->PageController(0)->Widget()) : nullptr;
    if (!first || !WaitFor([&] { return menu->ShownPage() == first && first->LabelForm() && !KRProgressHUD::HUDForWidget(first); }))
        return 13;
    std::printf("menu entries %d on entry %d\n", int(menu->Buttons().size()), menu->CheckedPosition());
    // The window tall enough for the whole menu: the pictures show every entry, none cut at the bottom.
    if (auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("menu-scroll"))) {
        const int missing = scroll->widget()->sizeHint().height() - scroll->viewport()->height();
        if (missing > 0) window->resize(window->width(), window->height() + missing);
        if (!WaitFor([&] { return scroll->verticalScrollBar()->maximum() == 0; })) return 14;
    }
    Save(window, folder, "settings-menu.png");

    const int castEntry = PositionOf(menu, 94);
    const int appsEntry = PositionOf(menu, 101);
    if (castEntry < 0 || appsEntry < 0) return 9;
    QTest::mouseClick(menu->Button(castEntry), Qt::LeftButton);
    auto* cast = qobject_cast<CastSettingsWidget*>(settings->PageController(castEntry) ? settings->PageController(castEntry)->Widget() : nullptr);
    if (!cast || !WaitFor([&] { return cast->PolicyForm() && cast->PolicyForm()->isVisible(); })) return 5;
    std::printf("cast rows %d checked %d\n", cast->PolicyForm()->Items().size(), cast->PolicyForm()->CheckedId());
    Save(window, folder, "settings-cast-policy.png");

    QTest::mouseClick(menu->Button(appsEntry), Qt::LeftButton);
    auto* appsController = static_cast<AppManageSettingsWidgetController*>(settings->PageController(appsEntry));
    auto* apps = appsController ? static_cast<AppManageSettingsWidget*>(appsController->Widget()) : nullptr;
    if (!apps || !WaitFor([&] { return apps->ListForm() && apps->ListForm()->isVisible() && !apps->Icons()->IsBusy(); }))
        return 6;
    std::printf("apps rows %d shown %d\n", apps->ListForm()->Items().size(), menu->ShownPage() == apps);
    Save(window, folder, "settings-apps.png");

    QTest::mouseClick(apps->ListForm()->Items().at(0)->TriggerButton(), Qt::LeftButton);
    auto detailBuilt = [&] {
        AppDetailWidgetController* detail = appsController->DetailController();
        if (!detail || apps->CurrentWidget() != detail->Widget()) return false;
        KRFormItem* update = static_cast<AppDetailWidget*>(detail->Widget())->FindItem(74);
        return update && update->isVisible() && box.LoggedApis().contains("ThirdAppCheckUpdate");
    };
    if (!WaitFor(detailBuilt)) return 7;
    // The update check's answer comes before the answer of a request sent after it (one ordered connection).
    struct Marker : ApiManagerCallback {
        bool done = false;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
    } marker;
    GetCastPolicyManager markerRequest;
    markerRequest.SetCallback(&marker);
    markerRequest.LoadData();
    if (!WaitFor([&] { return marker.done; })) return 8;
    auto* detail = static_cast<AppDetailWidget*>(appsController->DetailController()->Widget());
    std::printf("detail %s badge %d\n", qPrintable(detail->Header()->NameLabel()->text()),
                detail->FindItem(74)->ItemData().badge);
    WaitFor([&] { return !detail->Header()->Icons()->IsBusy(); });
    Save(window, folder, "settings-app-detail.png");

    // The gate: the box's administrator password on, a wrong one typed, the box's refusal shown.
    SetAdminPassword(&box, QStringLiteral("right"), school_day::kAdminPasswordTip);
    manager->ShowSettings(QString());
    PasswordWidget* dialog = nullptr;
    if (!WaitFor([&] { return (dialog = settings->PasswordDialog()) && dialog->isVisible(); })) return 10;
    dialog->move(80, 120);
    QTest::keyClicks(dialog->InputWithTag(PasswordWidget::kCurrentTag)->lineEdit(), QStringLiteral("wrong"));
    QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
    KRInput* input = dialog->InputWithTag(PasswordWidget::kCurrentTag);
    if (!WaitFor([&] { return !input->error().isEmpty() && !input->tip().isEmpty(); })) return 11;
    std::printf("admin dialog refused %d\n", box.LoggedApis().count("CheckAdminPassword"));
    Save(dialog, folder, "settings-admin-password.png");
    std::fflush(stdout);
    manager->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}

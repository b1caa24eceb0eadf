// Pictures of the cloud login form with its saved-account list open and of the school chooser.
// Run under Xvfb:
//   cloud_account_shots [--address ip] [--out docs]
#include <QApplication>
#include <QListView>

#include "KRInput.h"
#include "KRLineEdit.h"
#include "LiveDisplayLogin.h"
#include "OLCRLoginWidget.h"
#include "OLCRLoginWidgetController.h"
#include "OLCRSchoolChooseWidget.h"
#include "OLCRSchoolChooseWidgetController.h"
#include "HttpNetworkManager.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SchoolDay.h"
#include "SQLManager.h"

namespace {
using picture_tool::kWaitMs;
using picture_tool::WaitFor;

NamePwdInfo Saved(const QString& name) {
    NamePwdInfo info;
    info.SetName(name);
    info.SetLoginType(1);
    return info;
}

EduUserModel School(const QString& id, const QString& school, const QString& account) {
    EduUserModel user;
    user.SetId(id);
    user.SetOrg(school);
    user.SetUserName(account);
    return user;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/cloud_account_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out() + '/';
    const BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    int failures = 0;
    SQLManager* sql = manager->GetSQLManager();
    // The saved accounts of the picture live in a folder of the tool's own.
    if (!sql->IsOpen() && !sql->Open(QStringLiteral("/tmp/cloud_account_shots_data"))) return 8;
    // The teachers who log in at this room's station, and no one an earlier run left.
    for (const NamePwdInfo& old : sql->GetLoginAccount()) sql->UpdateLoginDeleteFlag(old.GetName(), true);
    for (const char* name : {"tomas.novak", "ana.duarte", "jo.okafor", "maria.keller"}) {
        sql->UpdateLoginInfo(Saved(QString::fromLatin1(name)));
    }
    {
        OLCRLoginWidgetController login(nullptr, nullptr);
        login.SetVisitorVisible(true);
        login.Show();
        OLCRLoginWidget* form = login.Form();
        form->move(80, 60);
        form->ReloadAccounts();
        // No window manager under Xvfb: the form is made the active window, then its field takes the focus.
        if (!WaitFor([&] { return form->isVisible(); })) return 6;
        // The cloud answers its checks, as at school: the form offers the login and the visitor.
        picture_tool::Pump(200);
        manager->GetHttpNetworkManager()->StopCheckServer();
        manager->GetDataCenter()->UpdateEduCloudServerStatus(1);
        form->RefreshServerState();
        QApplication::setActiveWindow(form);
        form->InputWithTag(OLCRLoginWidget::kAccountTag)->lineEdit()->setFocus(Qt::MouseFocusReason);
        if (form->AccountList()->model()->rowCount() == 0) return 7;
        form->ShowAccountList();
        if (!WaitFor([&] { return form->AccountList()->isVisible(); })) return 4;
        failures += picture_tool::SaveFrame(*form, folder + "cloud_account-login.png") ? 0 : 1;
    }
    {
        OLCRSchoolChooseWidgetController chooser(nullptr, nullptr);
        // The teacher also teaches at two schools nearby; each of them gave her an account of its
        // own, named by its own scheme.
        chooser.SetAccounts({School("c-1", school_day::kSchool, school_day::kTeacherAccount),
                             School("c-2", "Riverside School", "mkeller"),
                             School("c-3", "Westbrook School", "keller.m")});
        chooser.Show();
        chooser.Dialog()->move(80, 60);
        if (!WaitFor([&] { return chooser.Dialog()->isVisible(); })) return 5;
        failures += picture_tool::SaveFrame(*chooser.Dialog(), folder + "cloud_account-school-chooser.png") ? 0 : 1;
    }
    manager->ResetToLogin();
    return failures;
}

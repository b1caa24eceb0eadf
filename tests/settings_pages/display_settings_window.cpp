// The display page in a real window against a simulated box, once for a box with the second HDMI
// output and its inputs and once for a box without them. Saves both pictures when --out names a
// folder.
//   display_settings_window [--address ip] [--out docs]
#include <cstdio>

#include "KRQssReader.h"
#include "ClippedText.h"
#include "DataCenter.h"
#include "DisplaySettingsWidget.h"
#include "DisplaySettingsWidgetController.h"
#include "KRProgressHUD.h"
#include "PictureTool.h"

using namespace picture_tool;

namespace {
void SetSecondOutput(bool on) {
    DataCenter* center = OVManager::ShareInstance()->GetDataCenter();
    FeatureSupport f = center->GetFeatureSupport();
    const qlonglong bit = qlonglong(1) << 3;
    f.SetFeature1(on ? (f.GetFeature1() | bit) : (f.GetFeature1() & ~bit));
    center->UpdateFeatureSupport(f);
}

// Shows the page and saves it once its forms are built; 0 on success.
int Shoot(bool secondOutput, const QString& folder, const char* name) {
    SetSecondOutput(secondOutput);
    DisplaySettingsWidgetController controller;
    auto* page = static_cast<DisplaySettingsWidget*>(controller.Widget());
    page->resize(620, secondOutput ? 640 : 360);
    page->move(20, 20);
    page->show();
    if (!WaitFor([&] { return page->PowerPolicyForm() && !KRProgressHUD::HUDForWidget(page); })) return 4;
    std::printf("display forms: inputs %d second output %d\n", page->InputStatusForm() != nullptr,
                page->HDMI2OutputForm() != nullptr);
    Save(page, folder, name);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    if (const int failed = Shoot(true, session.folder, "settings-display.png")) return failed;
    if (const int failed = Shoot(false, session.folder, "settings-display-single-output.png")) return failed;
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}

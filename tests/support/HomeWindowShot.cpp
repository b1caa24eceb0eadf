#include "HomeWindowShot.h"

#include <QWidget>

#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "PictureTool.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "YUVRenderWidget.h"

namespace picture_tool {

bool ShowHome(HomeWidgetController& home, int panelPage) {
    home.ShowHome();
    home.Widget()->setWindowTitle(QStringLiteral("Orvanta"));
    home.SwitchScreenMode(1, 0);
    YUVRenderWidget* render = home.PlayerController()->GetPlayerWidget()->GetRenderWidget();
    if (!WaitFor([render] { return render->FramesShown() >= kHomeFrames; })) return false;
    home.ShowRightPanel(true);
    home.GetHomeWidget()->ShowSubPage(panelPage);
    return true;
}

}  // namespace picture_tool

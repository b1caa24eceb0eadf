/*
 * Brings the home window into the state a picture needs, then waits on what the window itself
 * holds. ShowHome waits for rendered frames; the cast functions change the simulated box and wait
 * until the change has reached the window's source list or layout.
 */
#include "HomeWindowShot.h"

#include <QJsonArray>
#include <QPixmap>
#include <QStandardItemModel>
#include <QWidget>

#include "BoxHome.h"
#include "BoxSources.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "PictureTool.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "SourceCastWidgetController.h"
#include "SourceMenuController.h"
#include "SourceRoles.h"
#include "YUVRenderWidget.h"

namespace picture_tool {

bool ShowHome(HomeWidgetController& home, int panelPage) {
    home.ShowHome();
    home.Widget()->setWindowTitle(QStringLiteral("Orvanta"));
    home.SwitchScreenMode(1, 0);
    YUVRenderWidget* render = home.PlayerController()->GetPlayerWidget()->GetRenderWidget();
    if (!WaitFor([render] { return render->FramesShown() >= kHomeFrames; })) return false;
    // Reached only once the frames came, so a failed wait returns before the panel is opened.
    home.ShowRightPanel(true);
    home.GetHomeWidget()->ShowSubPage(panelPage);
    return true;
}

bool ShowLaptopCast(BoxSimulator* box, HomeWidgetController& home) {
    SetCastSources(box, {SurfaceJson(kLaptopSurface, QStringLiteral("Teacher laptop"))}, {}, {}, {}, {});
    QStandardItemModel* model = home.SourceMenu()->ListController(0)->Model();
    // The row count is tested first because item(0) is null in an empty model; the thumbnail may
    // come later than its row.
    if (!WaitFor([model] {
            return model->rowCount() == 1 && !model->item(0)->data(SourceRole::Thumbnail).value<QPixmap>().isNull();
        }))
        return false;
    return ShowLaptopAlone(box, home);
}

bool ShowLaptopAlone(BoxSimulator* box, HomeWidgetController& home) {
    ShowAloneOnScreen(box, kLaptopSurface);
    return WaitFor([&home] { return home.GetSwitchIdList() == QList<int>{kLaptopSurface}; });
}

}  // namespace picture_tool

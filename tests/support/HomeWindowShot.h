#pragma once

// For the picture tools that show a page of the main window's right panel: the main window as the
// program shows it after a control login, the box's lesson slide on its live picture.
class HomeWidgetController;

namespace picture_tool {

// Ours: enough frames for the live picture to have settled.
constexpr int kHomeFrames = 30;

// Shows the home window with the live picture and the right panel open at the given page; false
// when the picture did not come. The box must stream (BoxLiveStream) and the program be logged in.
bool ShowHome(HomeWidgetController& home, int panelPage);

}  // namespace picture_tool

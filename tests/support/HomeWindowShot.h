#pragma once

// For the picture tools that show a page of the main window's right panel: the main window as the
// program shows it after a control login, the box's lesson slide on its live picture.
class BoxSimulator;
class HomeWidgetController;

namespace picture_tool {

// Ours: enough frames for the live picture to have settled.
constexpr int kHomeFrames = 30;
// The teacher laptop's cast as the box numbers its surface.
constexpr int kLaptopSurface = 21;

// Shows the home window with the live picture and the right panel open at the given page; false
// when the picture did not come. The box must stream (BoxLiveStream) and the program be logged in.
bool ShowHome(HomeWidgetController& home, int panelPage);

// The live picture's slide is the teacher laptop's cast: the box lists that cast (pinned), the
// home window's cast panel shows it with its thumbnail and it fills the box's one window (see
// ShowLaptopAlone); false when the row or the layout did not come.
bool ShowLaptopCast(BoxSimulator* box, HomeWidgetController& home);
// The teacher laptop's cast (surface kLaptopSurface, listed already) alone in the box's one window,
// so that the live picture's window carries its name; false when the layout did not come.
bool ShowLaptopAlone(BoxSimulator* box, HomeWidgetController& home);

}  // namespace picture_tool

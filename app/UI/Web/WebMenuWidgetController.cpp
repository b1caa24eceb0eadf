/*
 * Gives the controller a window with the history bar, while SetUpWindow() of the base class does
 * the common set-up.
 */
#include "WebMenuWidgetController.h"

#include "WebMenuWidget.h"

QWidget* WebMenuWidgetController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* window = new WebMenuWidget(ParentWidget(), WindowFlags());
        SetUpWindow(window);
        // Comes after SetUpWindow(), which puts the page view in the layout.
        window->BuildMenu();
    }
    return KRWidgetController::Widget();
}

WebMenuWidget* WebMenuWidgetController::MenuWindow() { return static_cast<WebMenuWidget*>(Widget()); }

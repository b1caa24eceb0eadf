/*
 * Creates a blank page on the first Widget() call and returns that same page afterwards. The
 * signals are declared for listeners to connect to, but nothing in this class emits them.
 */
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include "CommonApi.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"

// The source panel beside the live picture. It stands here, as an empty page, until its area
// builds it.
class SourceMenuController : public KRWidgetController {
    Q_OBJECT
public:
    explicit SourceMenuController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) {
            auto* page = new QWidget();
            // Named so that style sheets and findChild can reach the page.
            page->setObjectName("source-menu");
            SetWidget(page);
        }
        return KRWidgetController::Widget();
    }
    // Null for every index, so callers must test the result before using it.
    QWidget* WidgetAt(int) { return nullptr; }

signals:
    void sourceClicked(SurfaceItem surface, QRect rc, QPixmap pix);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);
    void swapShowRightPannel(bool show);
    void shareClicked(bool checked, QStringList uuidList);
    void showPhotos();
    void showCloudSpace();
    void saveRequestJson();
};

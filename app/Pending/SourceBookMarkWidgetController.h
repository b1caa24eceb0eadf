#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "CommonApi.h"
#include "KRWidgetController.h"

// The bookmarks page of the right panel. It stands here, as an empty page, until its area
// builds it.
class SourceBookMarkWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit SourceBookMarkWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void RefreshList() { ++m_refreshCount; }
    int RefreshCount() const { return m_refreshCount; }

signals:
    void closeBookMark();
    void sourceClicked(SurfaceItem surface, QRect rc, QPixmap pix);

private:
    int m_refreshCount = 0;
};

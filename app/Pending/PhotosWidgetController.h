#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"
#include "PhotoModel.h"

// The photo browser.
// It stands here, as an empty window, until its area builds it.
class PhotosWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit PhotosWidgetController(int mode, QObject* parent = nullptr) : KRWidgetController(parent), m_mode(mode) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    virtual void ShowPhotos() { Show(); }
    int Mode() const { return m_mode; }

signals:
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

private:
    int m_mode = 0;
};

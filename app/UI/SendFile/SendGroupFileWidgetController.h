#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"
#include "PhotoModel.h"

// Sends photos and screenshots to the box's groups. First form: takes the request and logs it;
// the upload comes with file sharing.
class SendGroupFileWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit SendGroupFileWidgetController(QWidget* parentWindow) : m_parentWindow(parentWindow) {}
    void SendGroupFile(QList<PhotoModel> list, bool allGroups);
    QWidget* ParentWindow() const { return m_parentWindow; }

private:
    QPointer<QWidget> m_parentWindow;
};

#pragma once

#include <QList>

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"

class CloudFileTransfers;

// The cloud space window. First form: an empty window; its pages come with the cloud space.
class CloudSpaceMainWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit CloudSpaceMainWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override;
    void ShowMain();
    // This computer's uploads and saves of the window: they outlive a category's page; closing the
    // window cancels them.
    CloudFileTransfers* Transfers();

signals:
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

private:
    CloudFileTransfers* m_transfers = nullptr;
};

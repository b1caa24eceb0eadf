#pragma once

#include "ApiManagerCallback.h"
#include "KRMessageBox.h"

class KRWidget;
class NetworkCellButton;
class QButtonGroup;
class QVBoxLayout;

// The share's network mode: two rows, one on. A click reports the mode at once; the dialog stays
// until the box has answered.
class QRShareSelectNetworkWidget : public KRMessageBox, public ApiManagerCallback {
    Q_OBJECT
public:
    QRShareSelectNetworkWidget(int mode, QWidget* parent);
    ~QRShareSelectNetworkWidget() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    NetworkCellButton* Cell(int mode) const;
    QButtonGroup* Group() const { return m_group; }

signals:
    void networkChanged(int mode);

private:
    KRWidget* m_body = nullptr;
    QVBoxLayout* m_layout = nullptr;
    NetworkCellButton* m_mode1 = nullptr;
    NetworkCellButton* m_mode2 = nullptr;
    QButtonGroup* m_group = nullptr;
};

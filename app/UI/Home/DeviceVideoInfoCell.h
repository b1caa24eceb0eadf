#pragma once

#include "KRWidget.h"

class QLabel;

// One row of the video stream popup: the kind's name over its upload and download texts.
class DeviceVideoInfoCell : public KRWidget {
    Q_OBJECT
public:
    DeviceVideoInfoCell(int kind, QWidget* parent = nullptr);

    int GetKind() const { return m_kind; }
    QLabel* TitleLabel();
    QLabel* UploadLabel();
    QLabel* DownloadLabel();

    // The button text id of a video segment or stream kind; 0 for another kind.
    static int KindTextId(int kind);

private:
    QLabel* DataLabel();

    const int m_kind;
    QLabel* m_title = nullptr;
    QLabel* m_upload = nullptr;
    QLabel* m_download = nullptr;
};

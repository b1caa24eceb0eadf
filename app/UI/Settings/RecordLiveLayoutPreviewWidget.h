#pragma once

#include <QList>
#include <QStringList>

#include "CameraItem.h"
#include "KRWidget.h"
#include "RecordAndLiveFormatData.h"
#include "SwitchRect.h"

class QLabel;

// A small picture of the recording layout: one label per picture of the box's layout, showing the
// latest thumbnail of the picture's camera (or that it has none, or that it is off line).
class RecordLiveLayoutPreviewWidget : public KRWidget {
    Q_OBJECT
public:
    // What a picture shows when it has no live thumbnail.
    static const char kNoCameraImage[];
    static const char kOfflineImage[];

    explicit RecordLiveLayoutPreviewWidget(QWidget* parent = nullptr);

    void SetData(RecordAndLiveFormatData data, QList<CameraItem> cameras);

    QList<QLabel*> Labels() const { return m_labels; }
    // For each label, in order: the image it shows (a resource name, or "thumbnail:<uuid>").
    QStringList Sources() const { return m_sources; }

public slots:
    void Refresh();

private:
    QString SourceOf(const QString& uuid, QPixmap* image) const;

    QList<SwitchRect> m_rects;
    QStringList m_uuids;
    QList<CameraItem> m_cameras;
    QList<QLabel*> m_labels;
    QStringList m_sources;
};

#pragma once

#include "KRWidget.h"

class QButtonGroup;
class QHBoxLayout;

// A row of exclusive segments; one is current.
class KRUIKIT_EXPORT KRSegmentControl : public KRWidget {
    Q_OBJECT
public:
    explicit KRSegmentControl(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KRSegmentControl() override;

    // Appends segments; the first segment ever added becomes current (without a signal).
    void addItems(const QStringList& items);
    void clear();
    int count() const;
    QString itemText(int index) const;

    // Changes the current segment; emits currentIndexChanged when it changed. Out of range: ignored.
    void setCurrentIndex(int index);
    // -1 while there is no segment.
    int getCurrentIndex() const;

signals:
    void currentIndexChanged(int index);

private:
    void Select(int index, bool notify);
    void UpdatePositions();

    QHBoxLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
    int m_current = -1;
};

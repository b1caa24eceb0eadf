#pragma once

#include "KRMessageBox.h"

class KRWidget;
class QLabel;
class QPushButton;

// The recording indicator's dialog: a red point, the title, the running time, pause (or resume)
// and stop.
class RecordWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit RecordWidget(QWidget* parent = nullptr);
    ~RecordWidget() override;

    void SetTime(const QString& text);
    // The pause button reads "resume" while paused.
    void SetPaused(bool paused);

    QLabel* TimeLabel() const { return m_timeLabel; }
    QPushButton* PauseButton() const { return m_pauseButton; }
    QPushButton* StopButton() const { return m_stopButton; }

signals:
    void pauseButtonClicked();
    void stopButtonClicked();

private:
    KRWidget* m_content = nullptr;
    QLabel* m_timeLabel = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_stopButton = nullptr;
};

#pragma once

#include <QLine>
#include <QList>

#include "KRWidget.h"

class PlayerWidgetCallback;
class QLabel;
class QPushButton;

// Delete target shown at the top of the live display during a long-press drag.
class RemoveWidget : public KRWidget {
    Q_OBJECT
public:
    explicit RemoveWidget(QWidget* parent = nullptr);
    void SetBackgroundColor(const QString& color);
    QString GetBackgroundColor() const { return m_color; }

private:
    QString m_color;
};

// Zoom button shown over a zoomed live display; a click shows the full view again.
class ScaleDisPlayWidget : public KRWidget {
    Q_OBJECT
public:
    explicit ScaleDisPlayWidget(QWidget* parent = nullptr);
    void SetCallback(PlayerWidgetCallback* callback) { m_callback = callback; }
    void SetText(const QString& text);
    QPushButton* GetButton() const { return m_button; }

public slots:
    void OnScaleBtnClicked();

private:
    QPushButton* m_button = nullptr;
    PlayerWidgetCallback* m_callback = nullptr;
};

// Lines in the 65536 x 65536 box space drawn over the live display, and a frame.
class GreenLineWidget : public KRWidget {
    Q_OBJECT
public:
    explicit GreenLineWidget(QWidget* parent = nullptr);
    void SetLines(const QList<QLine>& lines);
    QList<QLine> GetLines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QLine> m_lines;
};

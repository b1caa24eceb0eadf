#pragma once

#include <QString>

#include "KRWidget.h"

class CastWidgetCallback;
class QLabel;
class QMovie;
class QPushButton;

// The sender screen's content: a status line, the cast animation and the cast toggle. The toggle
// shows the box's cast state; a click only asks for the change.
class SenderWidget : public KRWidget {
    Q_OBJECT
public:
    explicit SenderWidget(QWidget* parent = nullptr);

    void SetCallback(CastWidgetCallback* callback) { m_callback = callback; }
    // The box the screen goes to, named in the casting line; empty: "the box".
    void SetBoxName(const QString& name);
    void UpdateState(bool casting, bool reachable);

    QLabel* TitleLabel() const { return m_title; }
    QPushButton* SenderButton() const { return m_button; }
    QMovie* Animation() const { return m_movie; }

    static constexpr int kWidth = 892;
    static constexpr int kHeight = 451;

public slots:
    void OnLoginCtrlBtnClicked();
    void OnOrvantaClicked(bool checked);

private:
    QString CastingTitle() const;
    void SetTitle(const QString& text);

    CastWidgetCallback* m_callback = nullptr;
    QString m_boxName;
    QLabel* m_title = nullptr;
    QLabel* m_icon = nullptr;
    QMovie* m_movie = nullptr;
    QPushButton* m_button = nullptr;
};

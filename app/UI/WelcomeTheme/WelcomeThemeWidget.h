#pragma once

#include "KRMessageBox.h"

class QPushButton;

// The welcome theme dialog: play or stop the theme's music, show it on the groups, end it.
class WelcomeThemeWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit WelcomeThemeWidget(QWidget* parent = nullptr);

    QWidget* MainWidget() const { return m_main; }
    QPushButton* MusicButton() const { return m_musicButton; }
    QPushButton* ExitButton() const { return m_exitButton; }
    QPushButton* GroupButton() const { return m_groupButton; }

    static constexpr int kWidth = 892;
    static constexpr int kHeight = 451;

signals:
    void playMusic(bool checked);
    void exitTheme();
    void showToGroup(bool checked);

private:
    QWidget* m_main = nullptr;
    QPushButton* m_musicButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_groupButton = nullptr;
};

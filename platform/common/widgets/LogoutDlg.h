#pragma once

#include "KRMessageBox.h"

// The question asked when the main window closes: log out of the box (answer 1), leave it on
// stand-by (answer 2), or stay (0, by the close button or Esc). Run with exec().
class COMMON_EXPORT LogoutDlg : public KRMessageBox {
    Q_OBJECT
public:
    enum Answer { Stay = 0, Logout = 1, StandBy = 2 };

    explicit LogoutDlg(QWidget* parent = nullptr);
    ~LogoutDlg() override;

    // While a lesson runs, the question says that logging out ends it and stand-by keeps it.
    void SetLessonRunning(bool running);

    QPushButton* LogoutButton() const { return m_logout; }
    QPushButton* StandByButton() const { return m_standBy; }

private:
    QPushButton* m_logout = nullptr;
    QPushButton* m_standBy = nullptr;
};

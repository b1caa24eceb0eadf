#pragma once

#include "KRMessageBox.h"

class AppRunWidgetCallback;
class QLabel;
class QPushButton;

// The window of the app the box runs: its icon and name, and buttons that return the box to its
// home screen or stop the app (in file mode, close the document).
class AppRunWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit AppRunWidget(QWidget* parent = nullptr);

    virtual void SetCallback(AppRunWidgetCallback* callback) { m_callback = callback; }

    void SetAppIcon(const QPixmap& icon);
    void SetAppName(const QString& name);
    void SetFileMode(bool fileMode);

    QSize sizeHint() const override;

public slots:
    void OnBtnSwitchHomeClicked();
    void OnBtnStopAppClicked();

private:
    AppRunWidgetCallback* m_callback = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_switchHome = nullptr;
    QPushButton* m_stopApp = nullptr;
};

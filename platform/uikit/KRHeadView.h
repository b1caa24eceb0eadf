#pragma once

#include "KRWidget.h"

class QLabel;
class QPushButton;
class QHBoxLayout;

// The title bar of a frameless window: title, an optional widget of the owner, and the
// minimise, maximise and close buttons. Dragging it moves the window.
class KRUIKIT_EXPORT KRHeadView : public KRWidget {
    Q_OBJECT
public:
    enum Button { MinimizeButton = 0, MaximizeButton = 1, CloseButton = 2 };

    explicit KRHeadView(QWidget* parent = nullptr);
    ~KRHeadView() override;

    void SetTitle(const QString& title);
    QString Title() const;
    // Puts a widget of the owner beside the window buttons (replaces the previous one).
    void SetWidget(QWidget* widget);
    QWidget* Widget() const { return m_widget; }
    // Shows (true) or hides (false) one of the window buttons (see Button).
    void SetButtonEnabled(int button, bool enabled);
    bool IsButtonEnabled(int button) const;
    QPushButton* ButtonAt(int button) const;

signals:
    void minimizeClicked();
    void maximizeClicked();
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QWidget* m_widget = nullptr;
    QPushButton* m_buttons[3] = {nullptr, nullptr, nullptr};
    bool m_dragging = false;
    QPoint m_dragOffset;
};

#pragma once

#include <QPushButton>

class QAction;
class QMenu;

// A file menu button; a right press on one that can unmount offers to unmount its disk.
class SourceDiskButton : public QPushButton {
    Q_OBJECT
public:
    explicit SourceDiskButton(bool canUnmount, QWidget* parent = nullptr);
    bool CanUnmount() const { return m_canUnmount; }
    // The menu of the last right press (null before the first).
    QMenu* UnmountMenu() const { return m_menu; }

signals:
    void unmount();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_canUnmount = false;
    QMenu* m_menu = nullptr;
    QAction* m_unmountAction = nullptr;
};

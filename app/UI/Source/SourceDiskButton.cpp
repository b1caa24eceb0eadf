/*
 * Adds a context menu to a push button, made on the first right press and reused, whose one action
 * emits unmount.
 */
#include "SourceDiskButton.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "KRLocalization.h"

namespace {
constexpr int kUnmountText = 587;
}

SourceDiskButton::SourceDiskButton(bool canUnmount, QWidget* parent) : QPushButton(parent), m_canUnmount(canUnmount) {}

void SourceDiskButton::mousePressEvent(QMouseEvent* event) {
    if (m_canUnmount && event->button() == Qt::RightButton) {
        if (!m_menu) {
            m_menu = new QMenu(this);
            m_unmountAction = m_menu->addAction(kr::Text(kUnmountText));
            connect(m_unmountAction, &QAction::triggered, this, &SourceDiskButton::unmount);
        }
        // popup returns at once, so the press still reaches QPushButton below while the menu is
        // open.
        m_menu->popup(event->globalPos());
    }
    QPushButton::mousePressEvent(event);
}

/*
 * Lays out one row per item of the test's mode and passes each incoming status to the row of its
 * type. The rows are built once, in the constructor, and the mode does not change afterwards.
 */
#include "ServerTestPopWidget.h"

#include <QDebug>
#include <QFrame>
#include <QVBoxLayout>

#include "ServerTestCellWidget.h"
#include "SettingsText.h"

ServerTestPopWidget::ServerTestPopWidget(int mode, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Cancel, parent), m_mode(mode) {
    setObjectName(QStringLiteral("server-test-pop"));
    // Content reads m_mode, which the initializer list has already set.
    setWidget(Content());
}

// Item 1 opens the list of each known mode. An unknown mode has no items, so its window has no
// rows.
QList<int> ServerTestPopWidget::TypesOf(int mode) {
    switch (mode) {
        case 0: return {1, 2, 3};
        case 1: return {1, 4};
        case 2: return {1, 5, 6};
        case 3: return {1, 7};
        default: return {};
    }
}

QWidget* ServerTestPopWidget::Content() {
    if (m_content) return m_content;
    m_rows.clear();
    for (int type : TypesOf(m_mode)) m_rows.append(new ServerTestCellWidget(type));
    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (ServerTestCellWidget* row : m_rows) {
        row->setParent(m_content);
        row->setStyleSheet(QStringLiteral("ServerTestCellWidget{min-height:30px;max-height:30px;}"));
        // The row gives up one pixel to the line below it: 30 + 1 make kRowHeight, so three rows
        // take 93 pixels.
        row->setFixedHeight(kRowHeight - 1);
        layout->addWidget(row);
        auto* line = new QFrame(m_content);
        line->setStyleSheet(QStringLiteral("QFrame{min-height:1px;max-height:1px;border: none;background-color:#DDDDDD;}"));
        layout->addWidget(line);
    }
    return m_content;
}

// Code comes before type; both are int, so swapped arguments would still compile. The types within
// a mode differ, so the first match is the only one.
void ServerTestPopWidget::UpdateStatus(int code, int type, const QString& message) {
    qDebug("on receive code:%d type:%d\n", code, type);
    for (ServerTestCellWidget* row : m_rows) {
        if (row->Type() == type) {
            row->SetStatus(code, message);
            return;
        }
    }
}

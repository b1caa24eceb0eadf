#pragma once

#include <QList>

#include "KRMessageBox.h"

class ServerTestCellWidget;
class QVBoxLayout;

// The server test's window: one row per item of its mode, each showing the box's answers.
class ServerTestPopWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kRowHeight = 31;
    static constexpr int kFrameHeight = 130;

    ServerTestPopWidget(int mode, QWidget* parent = nullptr);

    // The items a mode tests, in the order of its rows.
    static QList<int> TypesOf(int mode);

    int Mode() const { return m_mode; }
    QList<ServerTestCellWidget*> Rows() const { return m_rows; }
    // A type with no row changes nothing.
    void UpdateStatus(int code, int type, const QString& message);

private:
    QWidget* Content();

    int m_mode = -1;
    QList<ServerTestCellWidget*> m_rows;
    QWidget* m_content = nullptr;
};

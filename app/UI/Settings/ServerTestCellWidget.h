#pragma once

#include <QPointer>

#include "KRWidget.h"

#include <QMovie>

class QLabel;

// One item of the server test: its title, the box's status text in the colour of its code and a
// spinner while the item is still being tested.
class ServerTestCellWidget : public KRWidget {
    Q_OBJECT
public:
    explicit ServerTestCellWidget(int type, QWidget* parent = nullptr);

    int Type() const { return m_type; }
    // Codes 0 and 8 show the spinner; every other code ends it.
    void SetStatus(int code, const QString& text);

    QLabel* TitleLabel() const { return m_title; }
    QLabel* StatusLabel() const { return m_status; }
    QLabel* LoadingLabel() const { return m_loading; }
    QMovie* Movie() const { return m_movie; }

    // The title of an item type (empty for a type we do not know).
    static QString TitleOf(int type);

private:
    QMovie* MakeMovie();

    int m_type = 0;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_loading = nullptr;
    QPointer<QMovie> m_movie;
};

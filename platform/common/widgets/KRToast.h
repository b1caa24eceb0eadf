#pragma once

#include <QPixmap>
#include <QString>

#include "KRWidget.h"
#include "common_export.h"

// A short notice over a widget (or, without one, over the active window or the screen) that goes
// away by itself. One toast per widget: a new one replaces the one still shown.
class COMMON_EXPORT KRToast : public KRWidget {
    Q_OBJECT
public:
    // seconds 0 means 2 seconds. An empty text shows nothing and returns null.
    static KRToast* showToastInWidget(QWidget* widget, const QString& text, const QPixmap& icon = QPixmap(),
                                      unsigned seconds = 3);

    QString Text() const;
    QWidget* Target() const { return m_target; }

private:
    KRToast(QWidget* target, const QString& text, const QPixmap& icon);
    void Place();

    QWidget* m_target = nullptr;
    class QLabel* m_text = nullptr;
};

// The program's toast call: text and picture over the widget for the given seconds. An empty text
// shows nothing.
COMMON_EXPORT void showOVToastInWidget(QWidget* widget, QString text, QPixmap icon = QPixmap(), unsigned seconds = 3);

// What a toast reports, and the picture that goes with it.
enum class ToastKind { Success, Warning };
COMMON_EXPORT QPixmap ToastIcon(ToastKind kind);

#include "WarningToastHost.h"

#include <QPixmap>
#include <QWidget>

#include "KRToast.h"

namespace {
constexpr unsigned kWarningSeconds = 3;
}

void WarningToastHost::ShowWarningToastIfNeeded(QString text) {
    if (text.isEmpty()) return;
    // Every host is a widget: the toast stands over that widget.
    showOVToastInWidget(dynamic_cast<QWidget*>(this), text, QPixmap(QStringLiteral(":/icon_warning.png")), kWarningSeconds);
}

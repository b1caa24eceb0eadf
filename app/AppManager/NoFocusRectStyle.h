#pragma once

#include <QProxyStyle>

// The application style without focus frames.
class NoFocusRectStyle : public QProxyStyle {
public:
    explicit NoFocusRectStyle(QStyle* style = nullptr) : QProxyStyle(style) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override {
        if (element == QStyle::PE_FrameFocusRect) {
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

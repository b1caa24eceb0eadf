#pragma once

#include <QIcon>
#include <QProxyStyle>

// The application style without focus frames, and with Qt's own clear button in line edits: the
// icon theme is not searched on disk for it while the first window is built.
class NoFocusRectStyle : public QProxyStyle {
public:
    explicit NoFocusRectStyle(QStyle* style = nullptr) : QProxyStyle(style) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override {
        if (icon != SP_LineEditClearButton) {
            return QProxyStyle::standardIcon(icon, option, widget);
        }
        if (m_clear.isNull()) {
            for (const char* size : {"16", "32"}) {
                m_clear.addPixmap(QPixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/cleartext-%1.png")
                                              .arg(QLatin1String(size)),
                                          "PNG"));
            }
        }
        return m_clear;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override {
        if (element == QStyle::PE_FrameFocusRect) {
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    mutable QIcon m_clear;
};

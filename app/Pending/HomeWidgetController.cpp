/*
 * Creates the main window and its player together on the first call to Widget(), then starts and
 * stops the picture decoding as the window is shown and hidden. Until that call m_player is null,
 * which is why HideHome and the destructor test it.
 */
#include "HomeWidgetController.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "PlayerContainer.h"
#include "PlayerWidgetController.h"

HomeWidgetController::HomeWidgetController(QObject* parent) : KRWidgetController(parent) {}

HomeWidgetController::~HomeWidgetController() {
    if (m_player) {
        m_player->StopHomeDecode();
    }
    delete m_player;  // its picture widget leaves the window first; the base deletes the window
}

QWidget* HomeWidgetController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* window = new QWidget();
        window->setObjectName("home-widget");
        window->setStyleSheet("#home-widget{background-color:#1b1f27;}");
        window->resize(912, 640);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // On a 1920x1040 area at the origin, the centre (959,519) minus the window's own
            // (455,319) puts the corner at (504,200).
            window->move(screen->availableGeometry().center() - window->rect().center());
        }
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* container = new PlayerContainer(window);
        m_player = new PlayerWidgetController();
        container->AddPlayerWidget(m_player->Widget());
        layout->addWidget(container);
        SetWidget(window);
    }
    return KRWidgetController::Widget();
}

void HomeWidgetController::ShowHome() {
    qDebug() << "[HomeWidgetController::ShowHome]";
    // Must come first: it creates m_player, which is used below without a null test.
    Widget();
    Show();
    m_player->StartHomeDecode();
}

void HomeWidgetController::HideHome() {
    if (m_player) {
        m_player->StopHomeDecode();
    }
    Hide();
}

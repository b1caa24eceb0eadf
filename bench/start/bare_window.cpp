// A bare Qt window of the login window's size: what any Qt Widgets program pays to show a window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(912, 640);
    window.show();
    return app.exec();
}

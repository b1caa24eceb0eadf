// A bare Qt window of the login window's size: what any Qt Widgets program pays to show a window.
// With --share-gl, the application first makes the global OpenGL share context, as a program
// that uses Qt WebEngine must (Qt::AA_ShareOpenGLContexts): what that alone costs. With --raster,
// the window is made without OpenGL (Qt::AA_ForceRasterWidgets), as the program makes its first one.
#include <QApplication>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && !strcmp(argv[1], "--share-gl")) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (argc > 1 && !strcmp(argv[1], "--raster")) QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(912, 640);
    window.show();
    return app.exec();
}

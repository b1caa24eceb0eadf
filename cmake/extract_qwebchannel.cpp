// Writes Qt's own qwebchannel.js, which QtWebChannel carries as a resource, to the file named by
// the first argument (a build step of the web pages' bridge script).
#include <QFile>
#include <QWebChannel>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    QWebChannel keepLinked;  // the resource lives in QtWebChannel's library
    QFile in(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "QtWebChannel has no :/qtwebchannel/qwebchannel.js\n");
        return 1;
    }
    const QByteArray script = in.readAll();
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (script.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(script) != script.size())
        return 1;
    return 0;
}

// orvanta-cloudsim: a simulated cloud on a loopback address.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

#include "CloudSimulator.h"
#include "EndWithParent.h"

namespace {
const char kPasswordVariable[] = "ORVANTA_CLOUD_PASSWORD";
const char kTeacherPasswordVariable[] = "ORVANTA_TEACHER_PASSWORD";

void Quit(int) { QCoreApplication::quit(); }
}  // namespace

// Exit status: 0 after a normal end, 1 when the server cannot start, 2 for a bad port, a missing
// sandbox or an account without its password, 3 when the parent named in the environment has gone.
int main(int argc, char** argv) {
    if (!simlife::EndWithParent()) return 3;  // the test that started it has gone
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-cloudsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated cloud for Orvanta: accounts, tokens and a file store per account in a sandbox folder, "
        "HTTP with JSON answers under /api. Loopback addresses only.\n"
        "The demo account's password comes from the environment variable %1, never from the command line.")
                                         .arg(QLatin1String(kPasswordVariable)));
    parser.addHelpOption();
    QCommandLineOption address({QStringLiteral("a"), QStringLiteral("address")},
                               QStringLiteral("Loopback address to bind. Default 127.0.0.1."), QStringLiteral("ip"),
                               QStringLiteral("127.0.0.1"));
    QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")},
                            QStringLiteral("Port. 0 picks a free one and prints it. Default 0."), QStringLiteral("port"),
                            QStringLiteral("0"));
    QCommandLineOption sandbox(QStringLiteral("sandbox"), QStringLiteral("Folder that holds the stored files (required)."),
                               QStringLiteral("dir"));
    QCommandLineOption account(QStringLiteral("account"),
                               QStringLiteral("Demo account to create, with a seeded tree of a few files of each kind "
                                              "and a fixed folder. Needs %1.")
                                   .arg(QLatin1String(kPasswordVariable)),
                               QStringLiteral("name"));
    QCommandLineOption log(QStringLiteral("request-log"), QStringLiteral("Append the request log to this file."),
                           QStringLiteral("file"));
    QCommandLineOption teacher(QStringLiteral("teacher"),
                               QStringLiteral("Teacher account for the program's cloud login (a school and a name "
                                              "of its own). Needs %1.")
                                   .arg(QLatin1String(kTeacherPasswordVariable)),
                               QStringLiteral("name"));
    parser.addOptions({address, port, sandbox, account, log, teacher});
    // process() deals with --help and unknown options itself and ends the program there, so the
    // code below sees only a command line that parsed.
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    CloudSimulator::Options options;
    options.address = parser.value(address);
    bool portOk = false;
    const uint portValue = parser.value(port).toUInt(&portOk);
    // Text that is no number, a negative number and an empty value all leave portOk false. The
    // upper bound matters because of the cast below: 65536 would wrap to 0 there and quietly mean
    // "any free port".
    if (!portOk || portValue > 65535) {
        err << "orvanta-cloudsim: bad port\n";
        return 2;
    }
    options.port = quint16(portValue);
    options.sandbox = parser.value(sandbox);
    options.requestLogPath = parser.value(log);
    if (options.sandbox.isEmpty()) {
        err << "orvanta-cloudsim: --sandbox is required\n";
        return 2;
    }
    CloudSimulator cloud(options);
    QString error;
    // The server answers from its own thread from here on, while the accounts are still being
    // added below. A client should therefore wait for the lines printed at the end and not merely
    // for an open port.
    if (!cloud.Start(&error)) {
        err << "orvanta-cloudsim: " << error << "\n";
        return 1;
    }
    if (parser.isSet(account)) {
        const QString password = qEnvironmentVariable(kPasswordVariable);
        // An unset variable and an empty one both read as an empty string, and the test stops
        // there without calling AddAccount.
        if (password.isEmpty() || !cloud.AddAccount(parser.value(account), password)) {
            err << "orvanta-cloudsim: --account needs " << kPasswordVariable << "\n";
            return 2;
        }
        cloud.SeedDemoTree(parser.value(account));
    }
    if (parser.isSet(teacher)) {
        const QString password = qEnvironmentVariable(kTeacherPasswordVariable);
        if (password.isEmpty() || !cloud.AddAccount(parser.value(teacher), password)) {
            err << "orvanta-cloudsim: --teacher needs " << kTeacherPasswordVariable << "\n";
            return 2;
        }
        // The account must exist before SetProfile. The id stays empty, so the default derived
        // from the account applies, and with no children listed the login has nothing to choose
        // from.
        CloudSimulator::Profile profile;
        profile.name = QStringLiteral("Demo Teacher");
        profile.school = QStringLiteral("Demo School");
        cloud.SetProfile(parser.value(teacher), profile);
        cloud.SeedDemoTree(parser.value(teacher));
    }
    out << "orvanta-cloudsim: serving " << cloud.BaseUrl() << "\n";
    // Port() gives the port really bound, which with --port 0 is known only after Start().
    out << "port " << cloud.Port() << "\n";
    // Without the flush these lines could stay in the stream's buffer for as long as exec() runs,
    // and a program reading them through a pipe would wait in vain.
    out.flush();
    // Until this point both signals keep their default action and end the process at once, even in
    // the middle of seeding.
    std::signal(SIGINT, Quit);
    std::signal(SIGTERM, Quit);
    // This loop only keeps the main thread waiting; requests are served on the cloud's thread,
    // which Stop() ends afterwards.
    const int code = app.exec();
    cloud.Stop();
    return code;
}
